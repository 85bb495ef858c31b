#include "Physics/CollisionLayers.h"

#include <array>
#include <initializer_list>

namespace CollisionLayers
{
namespace
{
constexpr std::uint16_t Bits(std::initializer_list<CollisionLayer> layers)
{
    std::uint16_t bits = 0;
    for (const CollisionLayer layer : layers)
        bits = static_cast<std::uint16_t>(bits | (1u << layer));
    return bits;
}

struct Row
{
    CollisionLayer layer;
    std::uint16_t touches;
};

// Players, enemies and the world collide. The players' shots and hit boxes hit enemies and the
// world, never players; the enemies' shots hit players and the world; triggers notice players
// only. The scanners of the player and enemy shots therefore find enemies and players.
constexpr std::array<Row, kCount> kTable{{
    {e_playerLayer, Bits({e_playerLayer, e_worldLayer, e_enemyLayer, e_enemyBulletLayer, e_triggerLayer,
                          e_worldColliderLayer})},
    {e_playerBulletLayer, Bits({e_worldLayer, e_enemyLayer, e_enemy_nonCollideLayer, e_enemyGhostLayer})},
    {e_worldLayer, Bits({e_playerLayer, e_playerBulletLayer, e_enemyLayer, e_enemyBulletLayer,
                         e_enemy_nonCollideLayer, e_enemyGhostLayer})},
    {e_enemyLayer,
     Bits({e_playerLayer, e_playerBulletLayer, e_worldLayer, e_enemyLayer, e_worldColliderLayer})},
    {e_enemyBulletLayer, Bits({e_playerLayer, e_worldLayer})},
    {e_triggerLayer, Bits({e_playerLayer})},
    // An enemy that walks through the characters but stands on the world and can be hit.
    {e_enemy_nonCollideLayer, Bits({e_playerBulletLayer, e_worldLayer})},
    // Walls for the characters that shots fly through.
    {e_worldColliderLayer, Bits({e_playerLayer, e_enemyLayer})},
    // An enemy that only the players' shots touch, on the ground like any other.
    {e_enemyGhostLayer, Bits({e_playerBulletLayer, e_worldLayer})},
}};

constexpr bool RowsInLayerOrder()
{
    for (int i = 0; i < kCount; ++i)
        if (kTable[i].layer != i)
            return false;
    return true;
}
static_assert(RowsInLayerOrder(), "one row per layer, in the order of CollisionLayer");

// The library tests the filter both ways, so a one-sided entry would never take effect.
constexpr bool Symmetric()
{
    for (int a = 0; a < kCount; ++a)
        for (int b = 0; b < kCount; ++b)
            if (((kTable[a].touches >> b) & 1) != ((kTable[b].touches >> a) & 1))
                return false;
    return true;
}
static_assert(Symmetric(), "a layer touches another exactly when that one touches it");

} // namespace

std::optional<Filter> FilterOf(int gameLayer)
{
    if (gameLayer < 0 || gameLayer >= kCount)
        return std::nullopt;
    return Filter{static_cast<std::uint16_t>(1u << gameLayer), kTable[gameLayer].touches};
}

bool Touch(CollisionLayer a, CollisionLayer b)
{
    const auto fa = FilterOf(a);
    const auto fb = FilterOf(b);
    return fa && fb && (fa->layer & fb->mask) != 0 && (fb->layer & fa->mask) != 0;
}

} // namespace CollisionLayers
