#pragma once
// The 59 component classes. Until each group header carries its class with its fields, every
// class stands here with its id, name and pool only.

#include "Component.h"

#include "GameSettings.h"
#include "CreateEntity.h"
#include "DestroyEntity.h"
#include "Windows/InputData.h"
#include "Windows/WindowEventData.h"
#include "Graphics/FontComponent.h"
#include "Graphics/DebugDrawerHandles.h"
#include "Graphics/RendererComponent.h"
#include "Graphics/CameraComponent.h"
#include "Graphics/GBufferComponent.h"
#include "Graphics/ShadowBufferComponent.h"
#include "Graphics/DebugToggle.h"
#include "Graphics/BatcherComponent.h"
#include "Graphics/SkyDomeComponent.h"
#include "Graphics/RayCastComponent.h"
#include "Audio/AudioComponent.h"
class CORE_API PlayerDataComponent : public Component
{
    PT_COMPONENT_BODY(PlayerDataComponent)
};
class CORE_API GlobalBlackboardComponent : public Component
{
    PT_COMPONENT_BODY(GlobalBlackboardComponent)
};
class CORE_API Move : public Component
{
    PT_COMPONENT_BODY(Move)
};
class CORE_API CharacterController : public Component
{
    PT_COMPONENT_BODY(CharacterController)
};
class CORE_API PlayerController : public Component
{
    PT_COMPONENT_BODY(PlayerController)
};
class CORE_API Weapon : public Component
{
    PT_COMPONENT_BODY(Weapon)
};
class CORE_API ResourceStore : public Component
{
    PT_COMPONENT_BODY(ResourceStore)
};
class CORE_API Inventory : public Component
{
    PT_COMPONENT_BODY(Inventory)
};
class CORE_API Explode : public Component
{
    PT_COMPONENT_BODY(Explode)
};
class CORE_API Projectile : public Component
{
    PT_COMPONENT_BODY(Projectile)
};
class CORE_API Attachable : public Component
{
    PT_COMPONENT_BODY(Attachable)
};
class CORE_API ScriptComponent : public Component
{
    PT_COMPONENT_BODY(ScriptComponent)
};
class CORE_API PassiveTrigger : public Component
{
    PT_COMPONENT_BODY(PassiveTrigger)
};
class CORE_API AnimationController : public Component
{
    PT_COMPONENT_BODY(AnimationController)
};
class CORE_API Death : public Component
{
    PT_COMPONENT_BODY(Death)
};
class CORE_API TranslatorComponent : public Component
{
    PT_COMPONENT_BODY(TranslatorComponent)
};
class CORE_API RotatorComponent : public Component
{
    PT_COMPONENT_BODY(RotatorComponent)
};
class CORE_API PulsorComponent : public Component
{
    PT_COMPONENT_BODY(PulsorComponent)
};
class CORE_API Scanner : public Component
{
    PT_COMPONENT_BODY(Scanner)
};
class CORE_API CameraShakeComponent : public Component
{
    PT_COMPONENT_BODY(CameraShakeComponent)
};
class CORE_API BossUIComponent : public Component
{
    PT_COMPONENT_BODY(BossUIComponent)
};
class CORE_API BossComponent : public Component
{
    PT_COMPONENT_BODY(BossComponent)
};
#include "AI/AIComponent.h"
#include "AI/AILink.h"
#include "Graphics/Decal.h"
#include "Graphics/Effect.h"
#include "Graphics/Light.h"
#include "Graphics/ParticleComponent.h"
#include "Graphics/Render.h"
#include "LevelEditor/EditorWindows.h"
#include "LevelEditor/SelectedEntity.h"
#include "Meshvault/AnimationComponent.h"
#include "Physics/Body.h"
#include "Physics/Collider.h"
#include "Physics/FtEntity.h"
#include "Transform.h"
