#pragma once
// The ids of the component classes, all from the one table below. Adding a component takes: a row
// X(Class, next id, singleton) at the end of the table (the id is the class's bit in the masks of
// entities and routines); the class in its group header with PT_COMPONENT_BODY, its PT_FIELDS_
// table and a COMPONENT row in the group's PT_REGISTRATION_ list; that header in Core/Components.h
// and, from another folder, in Core's CMakeLists.txt; its rows in the load-order and golden tests.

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
    /// The number of classes: the rows of the table, whose ids run from 0 without a gap.
    e_ctCount = 0
#define PT_COMPONENT_COUNT(name, id, singleton) +1
    PT_COMPONENT_TYPES(PT_COMPONENT_COUNT)
#undef PT_COMPONENT_COUNT
    ,
    e_ctUnknown = 255,
};

/// The width of the component masks of entities and routines.
inline constexpr unsigned kComponentMaskBits = 64;
static_assert(e_ctCount <= kComponentMaskBits, "every class must fit the masks");

/// Bit t is set when type t exists once, on the entity "Singleton"; their pools hold one object per page.
inline constexpr std::uint64_t kSingletonComponentMask =
    0
#define PT_COMPONENT_SINGLETON_BIT(name, id, singleton) | ((singleton) ? std::uint64_t{1} << (id) : 0)
    PT_COMPONENT_TYPES(PT_COMPONENT_SINGLETON_BIT)
#undef PT_COMPONENT_SINGLETON_BIT
    ;
/// How many classes are singletons, all held by the entity "Singleton".
inline constexpr int kSingletonComponentCount = std::popcount(kSingletonComponentMask);

/// Whether the type is one of the singleton types; false for ids past the masks.
constexpr bool IsSingletonComponent(ComponentType type)
{
    return type < kComponentMaskBits && ((kSingletonComponentMask >> type) & 1) != 0;
}

/// The id of the class called `name`, "name const" or "const name" (exact, case-sensitive);
/// e_ctUnknown for any other text. Safe from any thread once the first call returned.
CORE_API ComponentType GetComponentType(const std::string& name);

/// The class name of the type; an empty text for an id that names no class.
CORE_API const char* GetComponentTypeName(ComponentType type);
