/*
 * Gathers the component classes into one include, so that code expanding PT_COMPONENT_TYPES finds
 * a complete class behind each row. Design.cpp relies on this: its constructor names s_pool for
 * all rows, even those whose singleton flag is false, so a row without its class here does not
 * compile. The classes defined below carry only PT_COMPONENT_BODY and stand in the order of their
 * ids, 23 to 58. Each name must match its table row exactly, because the table builds both the
 * e_ct constants and the class references from it.
 */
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
// Id 23 is a singleton row, so the Design's constructor switches this pool to one object per page.
class CORE_API PlayerDataComponent : public Component
{
    PT_COMPONENT_BODY(PlayerDataComponent)
};
class CORE_API GlobalBlackboardComponent : public Component
{
    PT_COMPONENT_BODY(GlobalBlackboardComponent)
};
// The first ordinary class defined here: id 25 gives it mask bit 1 << 25, and the Design's
// constructor leaves its pool alone because the row says false.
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
// A singleton between ordinary classes: the table's flag decides, not the position, so ids 42 and
// 43 set singleton bits while 41 and 44 leave them clear.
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
class CORE_API AIComponent : public Component
{
    PT_COMPONENT_BODY(AIComponent)
};
class CORE_API AILink : public Component
{
    PT_COMPONENT_BODY(AILink)
};
class CORE_API Transform : public Component
{
    PT_COMPONENT_BODY(Transform)
};
class CORE_API Render : public Component
{
    PT_COMPONENT_BODY(Render)
};
class CORE_API Light : public Component
{
    PT_COMPONENT_BODY(Light)
};
class CORE_API ParticleComponent : public Component
{
    PT_COMPONENT_BODY(ParticleComponent)
};
class CORE_API Effect : public Component
{
    PT_COMPONENT_BODY(Effect)
};
class CORE_API Decal : public Component
{
    PT_COMPONENT_BODY(Decal)
};
class CORE_API AnimationComponent : public Component
{
    PT_COMPONENT_BODY(AnimationComponent)
};
class CORE_API Body : public Component
{
    PT_COMPONENT_BODY(Body)
};
class CORE_API Collider : public Component
{
    PT_COMPONENT_BODY(Collider)
};
class CORE_API FtEntity : public Component
{
    PT_COMPONENT_BODY(FtEntity)
};
class CORE_API SelectedEntity : public Component
{
    PT_COMPONENT_BODY(SelectedEntity)
};
// Id 58 is the last row, which makes e_ctCount 59; the 64-bit masks leave ids 59 to 63 for five
// more classes before the static_assert fails.
class CORE_API EditorWindows : public Component
{
    PT_COMPONENT_BODY(EditorWindows)
};
