// A faster step gives the same results: 600 steps of a mixed scene hash to the bits recorded
// when the contacts last changed how they behave.

#include "Tests/FractylPhysics/StepTestSupport.h"

#include <cinttypes>

using namespace StepTesting;

TEST_F(HashedScene, SixHundredStepsGiveTheRecordedBits)
{
    Build();
    const std::uint64_t bits = Hash(600);
    for (const RigidBody* body : m_bodies)
        ASSERT_TRUE(Finite(body->position) && Finite(body->linearVelocity));
    EXPECT_EQ(kHashedSceneBits, bits) << "0x" << std::hex << bits;
}
