/*
 * Checks which collision layers meet, by asking Touch about pairs of layers and FilterOf about
 * single ones. Pairs are asked in both orders, because the answer must not depend on which
 * collider is named first.
 */
#include "Physics/CollisionLayers.h"

#include <gtest/gtest.h>

namespace
{
using CollisionLayers::Touch;

TEST(CollisionLayers, CharactersAndTheWorldCollide)
{
    // Nine ordered pairs, a layer with itself included; world against world is the one pair that
    // must not touch.
    for (CollisionLayer a : {e_playerLayer, e_enemyLayer, e_worldLayer})
        for (CollisionLayer b : {e_playerLayer, e_enemyLayer, e_worldLayer})
            EXPECT_EQ(Touch(a, b), !(a == e_worldLayer && b == e_worldLayer)) << a << " " << b;
}

TEST(CollisionLayers, ShotsAndTriggersTouchOnlyTheirTargets)
{
    struct Case
    {
        CollisionLayer layer;
        CollisionLayer other;
        bool touches;
    };
    // Bullets pass through their own side and through player bullets, and a trigger answers to the
    // player but not to the world.
    const Case cases[] = {
        {e_playerBulletLayer, e_enemyLayer, true},   {e_playerBulletLayer, e_worldLayer, true},
        {e_playerBulletLayer, e_playerLayer, false}, {e_playerBulletLayer, e_playerBulletLayer, false},
        {e_enemyBulletLayer, e_playerLayer, true},   {e_enemyBulletLayer, e_worldLayer, true},
        {e_enemyBulletLayer, e_enemyLayer, false},   {e_enemyBulletLayer, e_playerBulletLayer, false},
        {e_triggerLayer, e_playerLayer, true},       {e_triggerLayer, e_enemyLayer, false},
        {e_triggerLayer, e_worldLayer, false},       {e_triggerLayer, e_enemyBulletLayer, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Touch(c.layer, c.other), c.touches) << c.layer << " " << c.other;
        EXPECT_EQ(Touch(c.other, c.layer), c.touches) << c.other << " " << c.layer;
    }
}

TEST(CollisionLayers, EachLayerIsItsOwnBitAndUnknownLayersHaveNoFilter)
{
    // Layer 3, for example, must give bit 8.
    for (int layer = 0; layer < CollisionLayers::kCount; ++layer)
        EXPECT_EQ(CollisionLayers::FilterOf(layer)->layer, 1u << layer);
    // The nearest numbers outside the valid range, one at each end.
    EXPECT_FALSE(CollisionLayers::FilterOf(-1));
    EXPECT_FALSE(CollisionLayers::FilterOf(CollisionLayers::kCount));
}
} // namespace
