// Islanding: which bodies and constraints the solver iterates together in a step.

#include "FractylPhysics/ConstraintSolver.h"
#include "FractylPhysics/IConstraint.h"
#include "Tests/FractylPhysics/StepTestSupport.h"

#include <algorithm>

using namespace StepTesting;

namespace
{
// Steps small scenes once and then inspects the islands the solver leaves behind. Membership is
// checked by body address, and the visited marks on bodies and constraints must be clear again
// after the step. Together the tests show that a static body belongs to an island only through a
// contact, and that sharing one does not merge the islands of the bodies touching it.
bool Holds(const ConstraintIsland& island, const RigidBody* body)
{
    return std::find(island.bodies.begin(), island.bodies.end(), body) != island.bodies.end();
}
} // namespace

TEST_F(StepTest, BodiesWithoutConstraintsFormAnIslandEach)
{
    RigidBody* a = Body(Make("sphere", {0.5f, 0.5f, 0.5f}, {0, 0, 5}));
    RigidBody* b = Body(Make("box", {0.5f, 0.5f, 0.5f}, {3, 0, 5}));
    // Static and touching nothing, so it must not add a third island.
    Make("box", {1, 1, 1}, {9, 0, 0}, "dead", true);
    Steps(1);
    const ConstraintSolver& solver = *World().Solver();
    ASSERT_EQ(2u, solver.IslandCount());
    EXPECT_EQ(std::vector<RigidBody*>{a}, solver.Island(0).bodies);
    EXPECT_EQ(std::vector<RigidBody*>{b}, solver.Island(1).bodies);
    EXPECT_TRUE(solver.Island(0).constraints.empty());
    EXPECT_FALSE(a->islandVisited || b->islandVisited);
}

TEST_F(StepTest, TwoBoxesOnOneGroundMakeTwoIslandsThatBothListTheGround)
{
    RigidBody* ground = Body(Ground());
    // The half size is 0.5 and the centre is at 0.48, so each box starts 0.02 deep in the ground
    // and has a contact in the first step.
    RigidBody* left = Body(Make("box", {0.5f, 0.5f, 0.5f}, {-3, 0, 0.48f}));
    RigidBody* right = Body(Make("box", {0.5f, 0.5f, 0.5f}, {3, 0, 0.48f}));
    Steps(1);
    const ConstraintSolver& solver = *World().Solver();
    ASSERT_EQ(2u, solver.IslandCount());
    for (size_t i = 0; i < 2; ++i)
    {
        const ConstraintIsland& island = solver.Island(i);
        EXPECT_EQ(2u, island.bodies.size()) << i;
        EXPECT_TRUE(Holds(island, ground)) << i;
        EXPECT_EQ(1u, island.constraints.size()) << i;
        EXPECT_FALSE(island.constraints[0]->visited);
    }
    // The island order is part of the check: the box made first is in island 0.
    EXPECT_TRUE(Holds(solver.Island(0), left));
    EXPECT_TRUE(Holds(solver.Island(1), right));
    EXPECT_FALSE(ground->islandVisited);
}
