#pragma once
// The ids of the 59 component classes. The id is the bit of the class in the 64-bit component
// masks of entities and routines, so every id stays below 64.

#include "Core/CoreAPI.h"

#include <bit>
#include <cstdint>
#include <string>

// The one table of component classes: X(class, id, singleton). Everything that walks the
// classes by id (the enum, the name tables, the pools, the registration) expands it.
#define PT_COMPONENT_TYPES(X)                                                                          \
    X(GameSettings, 0, true)                                                                           \
    X(TransitionSettings, 1, true)                                                                     \
    X(CreateEntity, 2, true)                                                                           \
    X(DestroyEntity, 3, true)                                                                          \
    X(InputData, 4, true)                                                                              \
    X(WindowEventData, 5, true)                                                                        \
    X(FontComponent, 6, true)                                                                          \
    X(GameDebugInfo, 7, true)                                                                          \
    X(PhysicsDebugInfo, 8, true)                                                                       \
    X(GraphicsDebugInfo, 9, true)                                                                      \
    X(AnimationDebugInfo, 10, true)                                                                    \
    X(AIDebugInfo, 11, true)                                                                           \
    X(LevelEditorDebugInfo, 12, true)                                                                  \
    X(RendererComponent, 13, true)                                                                     \
    X(CameraComponent, 14, true)                                                                       \
    X(GBufferComponent, 15, true)                                                                      \
    X(ShadowBufferComponent, 16, true)                                                                 \
    X(DebugToggleComponent, 17, true)                                                                  \
    X(BatcherComponent, 18, true)                                                                      \
    X(SkyDomeComponent, 19, true)                                                                      \
    X(RayCastComponent, 20, true)                                                                      \
    X(GlobalAudio, 21, true)                                                                           \
    X(AudioComponent, 22, false)                                                                       \
    X(PlayerDataComponent, 23, true)                                                                   \
    X(GlobalBlackboardComponent, 24, true)                                                             \
    X(Move, 25, false)                                                                                 \
    X(CharacterController, 26, false)                                                                  \
    X(PlayerController, 27, false)                                                                     \
    X(Weapon, 28, false)                                                                               \
    X(ResourceStore, 29, false)                                                                        \
    X(Inventory, 30, false)                                                                            \
    X(Explode, 31, false)                                                                              \
    X(Projectile, 32, false)                                                                           \
    X(Attachable, 33, false)                                                                           \
    X(ScriptComponent, 34, false)                                                                      \
    X(PassiveTrigger, 35, false)                                                                       \
    X(AnimationController, 36, false)                                                                  \
    X(Death, 37, false)                                                                                \
    X(TranslatorComponent, 38, false)                                                                  \
    X(RotatorComponent, 39, false)                                                                     \
    X(PulsorComponent, 40, false)                                                                      \
    X(Scanner, 41, false)                                                                              \
    X(CameraShakeComponent, 42, true)                                                                  \
    X(BossUIComponent, 43, true)                                                                       \
    X(BossComponent, 44, false)                                                                        \
    X(AIComponent, 45, false)                                                                          \
    X(AILink, 46, false)                                                                               \
    X(Transform, 47, false)                                                                            \
    X(Render, 48, false)                                                                               \
    X(Light, 49, false)                                                                                \
    X(ParticleComponent, 50, false)                                                                    \
    X(Effect, 51, false)                                                                               \
    X(Decal, 52, false)                                                                                \
    X(AnimationComponent, 53, false)                                                                   \
    X(Body, 54, false)                                                                                 \
    X(Collider, 55, false)                                                                             \
    X(FtEntity, 56, false)                                                                             \
    X(SelectedEntity, 57, true)                                                                        \
    X(EditorWindows, 58, true)

enum ComponentType : std::uint8_t
{
#define PT_COMPONENT_ENUM(name, id, singleton) e_ct##name = id,
    PT_COMPONENT_TYPES(PT_COMPONENT_ENUM)
#undef PT_COMPONENT_ENUM
    e_ctCount = 59,
    e_ctUnknown = 255,
};

#define PT_COMPONENT_CHECK_ID(name, id, singleton) static_assert(e_ct##name < 64, #name " must fit the masks");
PT_COMPONENT_TYPES(PT_COMPONENT_CHECK_ID)
#undef PT_COMPONENT_CHECK_ID

/// Bit t is set when type t exists once, on the entity "Singleton"; their pools hold one object per page.
inline constexpr std::uint64_t kSingletonComponentMask =
    0
#define PT_COMPONENT_SINGLETON_BIT(name, id, singleton) | ((singleton) ? std::uint64_t{1} << (id) : 0)
    PT_COMPONENT_TYPES(PT_COMPONENT_SINGLETON_BIT)
#undef PT_COMPONENT_SINGLETON_BIT
    ;
static_assert(std::popcount(kSingletonComponentMask) == 28);

/// Whether the type is one of the 28 singleton types; false for ids of 64 and above.
constexpr bool IsSingletonComponent(ComponentType type)
{
    return type < 64 && ((kSingletonComponentMask >> type) & 1) != 0;
}

/// The id of the class called `name`, "name const" or "const name" (exact, case-sensitive);
/// e_ctUnknown for any other text. Safe from any thread once the first call returned.
CORE_API ComponentType GetComponentType(const std::string& name);

/// The class name of the type; an empty text for an id that names no class.
CORE_API const char* GetComponentTypeName(ComponentType type);
