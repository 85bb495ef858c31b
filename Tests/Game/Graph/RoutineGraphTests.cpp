/*
 * Starts a game from three player prototypes and checks the order that RoutineManager has worked
 * out for its routines. Node finds a routine's graph node by name, and Before widens that node's
 * requirement bits to all that must come earlier, so a test can ask whether one routine's index
 * lies in another's set. The tests run no frames; they read the finished graph and the log left by
 * the start.
 */
#include "Core/RoutineManager.h"
#include "Tests/Support/GameFixture.h"

#include <bitset>
#include <string>
#include <vector>

namespace
{
// Every library of the program is linked here, so the graph is the program's own.
class ProgramGraphTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        const std::vector<std::string> player = {"Transform", "Render", "PlayerController",
                                                 "CharacterController"};
        StartGame(Testing::Prototype("PLAYER_KNIGHT", player) + Testing::Prototype("PLAYER_ARCHER", player) +
                      Testing::Prototype("PLAYER_NINJA", player),
                  {}, true);
    }

    /// The node of the routine of that name.
    static const RoutineNode& Node(const std::string& name)
    {
        for (int i = 0; i < RoutineManager::GetRoutineNodeCount(); ++i)
            if (RoutineManager::GetRoutineNodes()[i].routine->GetName() == name)
                return RoutineManager::GetRoutineNodes()[i];
        ADD_FAILURE() << "no routine " << name;
        // A failure added by ADD_FAILURE does not end the function, and a reference must be
        // returned, so node 0 stands in while the test goes on, already failed.
        return RoutineManager::GetRoutineNodes()[0];
    }

    /// The nodes that must have finished before this one, directly or through others.
    static std::bitset<64> Before(const RoutineNode& node)
    {
        std::bitset<64> before = node.requirements;
        // Repeats until a pass adds no bit. If 2 requires 1 and 1 requires 0, {1} grows to {0, 1}
        // and one more pass confirms it. Bits are only ever added, so even a cycle ends the loop.
        for (std::bitset<64> seen; seen != before;)
        {
            seen = before;
            for (int i = 0; i < RoutineManager::GetRoutineNodeCount(); ++i)
                if (seen.test(i))
                    before |= RoutineManager::GetRoutineNodes()[i].requirements;
        }
        return before;
    }
};

TEST_F(ProgramGraphTest, OrdersEveryRoutineWithoutATieOrACycle)
{
    ASSERT_TRUE(RoutineManager::Get().IsInitialized());
    EXPECT_GE(RoutineManager::GetRoutineNodeCount(), 22);
    EXPECT_EQ(LogCount("same priority level"), 0);
    EXPECT_EQ(LogCount("Unsatisfied routine"), 0);
}

TEST_F(ProgramGraphTest, TheTreeRoutinesRunOneAfterAnother)
{
    const RoutineNode& weapons = Node("WeaponManager");
    const RoutineNode& projectiles = Node("ProjectileManager");
    const RoutineNode& bosses = Node("BossAIRoutine");
    EXPECT_TRUE(Before(projectiles).test(weapons.index));
    EXPECT_TRUE(Before(bosses).test(projectiles.index));
    // The AI library's routine ticks trees on the same Lua state, after all three
    EXPECT_TRUE(Before(Node("AIRoutine")).test(bosses.index));
}

TEST_F(ProgramGraphTest, ThePhysicsRoutineComesFirstOnItsTypes)
{
    const RoutineNode& physics = Node("PhysicsRoutine");
    for (const ComponentType type : {e_ctTransform, e_ctBody, e_ctCollider, e_ctFtEntity})
        for (int i = 0; i < RoutineManager::GetRoutineNodeCount(); ++i)
        {
            const RoutineNode& node = RoutineManager::GetRoutineNodes()[i];
            // Node returns a reference into this same array, so comparing addresses is enough to
            // skip the physics routine, which need not precede itself.
            if (&node == &physics || !node.routine->GetAccessMask().test(type))
                continue;
            EXPECT_TRUE(Before(node).test(physics.index)) << node.routine->GetName() << " on " << int(type);
        }
}
} // namespace
