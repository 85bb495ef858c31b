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
#include "Game/PlayerData.h"
#include "Game/GlobalBlackboardComponent.h"
#include "Game/GameplayComponents.h"
#include "Game/RotatorComponent.h"
#include "Game/PulsorComponent.h"
#include "Game/Scanner.h"
#include "Game/CameraShakeComponent.h"
#include "Game/BossComponent.h"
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
class CORE_API EditorWindows : public Component
{
    PT_COMPONENT_BODY(EditorWindows)
};
