// The gameplay library's load order: its routine objects and the registrars of the types and
// script functions it uses, defined in this one file so that they are built in the order of the
// file. The position of a routine here is its position in the routine manager's list.
//   1. eight routines, AnimationControlRoutine to ExplodeManager;
//   2. the head's basic types, "int" to "vector<EntityDef*>";
//   3. ten routines, GroundingRoutine to ScanRoutine;
//   4. the types of the routines' components, "Transform *" to "PassiveTrigger";
//   5. the gameplay script functions, each its function type and then its record;
//   6. ScriptRoutine, PassiveTriggerRoutine and WeaponManager.

#include "Game/GameplayLoadOrder.h"
#include "Core/MetaRegistration.h"
#include "Core/ScriptFunction.h"
#include "Game/AnimationControlRoutine.h"
#include "Game/AttachableRoutine.h"
#include "Game/BossAIRoutine.h"
#include "Game/CameraControlRoutine.h"
#include "Game/CharacterControllerRoutine.h"
#include "Game/CreatePlayerRoutine.h"
#include "Game/DeathRoutine.h"
#include "Game/ExplodeManager.h"
#include "Game/GameplayScriptFunctions.h"
#include "Game/GroundingRoutine.h"
#include "Game/InventoryManager.h"
#include "Game/MoveRoutine.h"
#include "Game/PassiveTriggerRoutine.h"
#include "Game/PlayerControllerRoutine.h"
#include "Game/ProjectileManager.h"
#include "Game/PulsorRoutine.h"
#include "Game/ResourceManager.h"
#include "Game/RotatorRoutine.h"
#include "Game/ScanRoutine.h"
#include "Game/ScriptRoutine.h"
#include "Game/TranslatorRoutine.h"
#include "Game/WeaponManager.h"

namespace
{
AnimationControlRoutine s_animationControlRoutine;
AttachableRoutine s_attachableRoutine;
BossAIRoutine s_bossAIRoutine;
CameraControlRoutine s_cameraControlRoutine;
CharacterControllerRoutine s_characterControllerRoutine;
CreatePlayerRoutine s_createPlayerRoutine;
DeathRoutine s_deathRoutine;
ExplodeManager s_explodeManager;

PT_REGISTER_GROUP(PT_REGISTRATION_HEAD)

GroundingRoutine s_groundingRoutine;
InventoryManager s_inventoryManager;
MoveRoutine s_moveRoutine;
PlayerControllerRoutine s_playerControllerRoutine;
ProjectileManager s_projectileManager;
PulsorRoutine s_pulsorRoutine;
Gameplay::ResourceManager s_resourceManager;
RotatorRoutine s_rotatorRoutine;
TranslatorRoutine s_translatorRoutine;
ScanRoutine s_scanRoutine;

PT_REGISTER_GROUP(PT_REGISTRATION_GAMEPLAY_ENSURED)

PT_GAMEPLAY_SCRIPT_FUNCTIONS(PT_SCRIPT_FUNCTION_REGISTRAR)

ScriptRoutine s_scriptRoutine;
PassiveTriggerRoutine s_passiveTriggerRoutine;
WeaponManager s_weaponManager;
} // namespace
