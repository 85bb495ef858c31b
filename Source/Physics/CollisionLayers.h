#pragma once
// Which game layers touch which: the one table of the collision filter of the game world. A
// collider's library layer is the bit of its game layer, its mask the bits of the layers it
// touches; two colliders meet when each one's layer is in the other's mask.

#include "Physics/Collider.h"
#include "Physics/PhysicsAPI.h"

#include <cstdint>
#include <optional>

namespace CollisionLayers
{
/// The number of game layers, CollisionLayer 0 and up.
inline constexpr int kCount = 0
#define PT_COLLISION_LAYER_COUNT(name, value) +1
    PT_VALUES_CollisionLayer(PT_COLLISION_LAYER_COUNT)
#undef PT_COLLISION_LAYER_COUNT
    ;

/// What the physics library is given for a collider.
struct Filter
{
    std::uint16_t layer;
    std::uint16_t mask;
};

/// The filter of a game layer; none for a value that names no layer.
PHYSICS_API std::optional<Filter> FilterOf(int gameLayer);
/// Whether colliders of the two game layers meet.
PHYSICS_API bool Touch(CollisionLayer a, CollisionLayer b);
} // namespace CollisionLayers
