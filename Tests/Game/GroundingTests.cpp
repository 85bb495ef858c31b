/*
 * Drives GroundingRoutine by hand over one character with a fake body and one floor, to pin down
 * when a contact counts as ground. Each test puts contact records on the character's collider,
 * calls Update and reads the controller's flags. The colliders get their ids in SetUp because the
 * records point at those ids.
 */
#include "Game/GroundingRoutine.h"
#include "Tests/Game/GameTest.h"

namespace
{
class GroundingTest : public Testing::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_character = Clone("CHARACTER");
        m_floor = Clone("WALL");
        IdCollider(m_character);
        IdCollider(m_floor);
        m_body = &NewBody(m_character);
        Routine().OnEntityCreated(m_character);
        m_c = m_character->GetComponent<CharacterController>();
    }

    GroundingRoutine& Routine() { return Get<GroundingRoutine>("GroundingRoutine"); }
    void Touch(glm::vec3 normal)
    {
        m_character->GetComponent<Collider>()->contacts.push_back(Contact(m_character, m_floor, normal));
    }

    Entity* m_character = nullptr;
    Entity* m_floor = nullptr;
    Testing::FakeBody* m_body = nullptr;
    CharacterController* m_c = nullptr;
};

// The limits sit between neighbouring rows: a normal z of 0.59 fails and 0.6 passes, by size and
// not by sign, since -0.6 passes too. A rise speed of 5.49 still grounds and 5.5 does not, while
// falling has no such limit at 30.
struct GroundCase
{
    const char* what;
    float normalZ;
    float riseSpeed;
    bool grounded;
};

class Grounding : public GroundingTest, public ::testing::WithParamInterface<GroundCase>
{
};

TEST_P(Grounding, ASteepEnoughNormalGroundsUnlessTheCharacterRisesFast)
{
    // Both flags start as the opposite of a landing, so a grounded case has to change both.
    m_c->grounded = false;
    m_c->jumping = true;
    m_body->velocity.z = GetParam().riseSpeed;
    // The y part brings the normal to length 1: for z = 0.6 it is 0.8.
    Touch(glm::vec3(0.0f, std::sqrt(1.0f - GetParam().normalZ * GetParam().normalZ), GetParam().normalZ));
    Routine().Update(0.0f);
    EXPECT_EQ(m_c->grounded, GetParam().grounded);
    EXPECT_EQ(m_c->jumping, !GetParam().grounded) << "landing ends the jump in the same frame";
}

INSTANTIATE_TEST_SUITE_P(Grounding, Grounding,
                         ::testing::Values(GroundCase{"normal 0.59", 0.59f, 0.0f, false},
                                           GroundCase{"normal 0.6", 0.6f, 0.0f, true},
                                           GroundCase{"ceiling normal -0.6", -0.6f, 0.0f, true},
                                           GroundCase{"rising at 5.49", 1.0f, 5.49f, true},
                                           GroundCase{"rising at 5.5", 1.0f, 5.5f, false},
                                           GroundCase{"falling fast", 1.0f, -30.0f, true}),
                         Testing::CaseName<GroundCase>);

TEST_F(GroundingTest, WithoutLiveContactsACharacterIsNotGroundedAndItsFlagsAreNeutral)
{
    m_c->xCollisionFlag = e_posCFlag;
    m_c->yCollisionFlag = e_negCFlag;
    Routine().Update(0.0f);
    EXPECT_FALSE(m_c->grounded);
    EXPECT_EQ(m_c->xCollisionFlag, e_neutralCFlag);
    EXPECT_EQ(m_c->yCollisionFlag, e_neutralCFlag);

    // A contact with an entity that is gone counts for nothing.
    Touch(glm::vec3(0.0f, 0.0f, 1.0f));
    // The record stays in the list and its upright normal would ground the character, so only the
    // floor's destruction can make the difference.
    D().MarkEntityDestroy(m_floor);
    Routine().Update(0.0f);
    EXPECT_FALSE(m_c->grounded);
}
} // namespace
