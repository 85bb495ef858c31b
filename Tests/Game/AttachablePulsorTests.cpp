// Attached entities riding on their parents, and pulsing tints.

#include "Game/AttachableRoutine.h"
#include "Game/PulsorRoutine.h"
#include "Tests/Game/GameTest.h"

#include <cmath>

namespace
{
// Two fixtures drive the attachment and pulse routines by hand on cloned entities. Component
// fields are filled in first, OnEntityCreated then announces the entity, and each Update call
// stands for one frame of a chosen length. What comes out is read from positions, tints, reference
// counts and the shared DestroyEntity id list, which Update only adds to, so a test that needs an
// empty list clears it itself. Deletion takes two steps here: MarkEntityDestroy, then
// ReleaseFlaggedGameObjs.
class AttachableTest : public Testing::GameTest
{
protected:
    AttachableRoutine& Routine() { return Get<AttachableRoutine>("AttachableRoutine"); }
    std::list<unsigned>& Destroyed() { return Singleton<DestroyEntity>()->entityIds; }

    /// A parent at (1, 2, 3), and an entity attached to it at (1, 2, 5), announced.
    void SetUp() override
    {
        GameTest::SetUp();
        m_parent = Clone("EFFECT");
        Position(m_parent) = glm::vec3(1, 2, 3);
        m_attached = Attached(m_parent, glm::vec3(1, 2, 5));
    }
    // The position and both fields must be set before OnEntityCreated, because that call measures
    // the offset and takes the reference on the parent. The parent may be null.
    Entity* Attached(Entity* parent, const glm::vec3& position, bool destroyWithParent = true)
    {
        Entity* attached = Clone("ATTACHED");
        Position(attached) = position;
        Attachable& attachable = *attached->GetComponent<Attachable>();
        attachable.pOtherEntity = parent;
        attachable.destroyWithParent = destroyWithParent;
        Routine().OnEntityCreated(attached);
        return attached;
    }
    static glm::vec3& Position(Entity* e) { return e->GetComponent<Transform>()->pos; }

    Entity* m_parent = nullptr;
    Entity* m_attached = nullptr;
};

TEST_F(AttachableTest, AnAttachedEntityKeepsItsOffsetFromItsParentButNotItsTurn)
{
    EXPECT_EQ(m_attached->GetComponent<Attachable>()->offset, glm::vec3(0, 0, 2));
    const glm::quat turn = m_attached->GetComponent<Transform>()->rotation;
    Position(m_parent) += glm::vec3(1, 0, 0);
    // This turn would carry the offset (0,0,2) to (2,0,0) and put the child at (4,2,3). With only
    // the move applied, (2,2,3) plus (0,0,2) gives (2,2,5).
    m_parent->GetComponent<Transform>()->rotation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    Routine().Update(0.1f);
    EXPECT_EQ(Position(m_attached), glm::vec3(2, 2, 5));
    EXPECT_EQ(m_attached->GetComponent<Transform>()->rotation, turn);
    EXPECT_TRUE(Destroyed().empty());
}

TEST_F(AttachableTest, ItGoesWithItsParentAndItsReferenceIsGivenBack)
{
    // One reference is the parent's own, the other was taken when the attachment was announced.
    EXPECT_EQ(m_parent->GetRefCount(), 2) << "the attachment holds the parent";
    const int liveBefore = GameObj::GetLiveObjectCount();
    D().MarkEntityDestroy(m_parent);
    ReleaseFlaggedGameObjs();
    EXPECT_EQ(GameObj::GetLiveObjectCount(), liveBefore) << "still held, so not deleted";

    Routine().Update(0.1f);
    Routine().Update(0.1f);
    EXPECT_EQ(Destroyed(), (std::list<unsigned>{m_attached->GetId(), m_attached->GetId()}))
        << "queued every frame until it is gone";
    D().MarkEntityDestroy(m_attached);
    ReleaseFlaggedGameObjs();
    // Two objects go: the attached entity and the parent it was keeping alive.
    EXPECT_EQ(GameObj::GetLiveObjectCount(), liveBefore - 2) << "the parent went with the last reference";
}

TEST_F(AttachableTest, WithoutAParentItIsQueuedAtOnceAndNotFollowingItStaysPut)
{
    Entity* orphan = Attached(nullptr, glm::vec3(0.0f), false);
    EXPECT_EQ(Destroyed(), std::list<unsigned>{orphan->GetId()}) << "whatever destroyWithParent says";
    Destroyed().clear();

    // Its offset is (8,7,6). Once the parent is marked, Update neither moves this entity nor
    // queues it.
    Entity* stay = Attached(m_parent, glm::vec3(9, 9, 9), false);
    D().MarkEntityDestroy(m_parent);
    Routine().Update(0.1f);
    EXPECT_EQ(Position(stay), glm::vec3(9, 9, 9));
    EXPECT_EQ(Destroyed(), std::list<unsigned>{m_attached->GetId()}) << "only the one that goes with it";
}

TEST_F(AttachableTest, TheParentReferencedIsTheOneReleasedWhenAScriptChangesIt)
{
    Entity* other = Clone("EFFECT");
    Position(other) = glm::vec3(50, 0, 0);
    // If the routine read this field again each frame, the entity would jump to (50,0,2).
    m_attached->GetComponent<Attachable>()->pOtherEntity = other;
    Routine().Update(0.1f);
    EXPECT_EQ(Position(m_attached), glm::vec3(1, 2, 5)) << "it rides on the parent it was announced with";
    D().MarkEntityDestroy(m_attached);
    // Releasing through the changed field would leave the parent at 2 and take a reference from
    // the other entity that was never added. Marking alone gives the reference back, before any
    // flagged object is released.
    EXPECT_EQ(m_parent->GetRefCount(), 1);
    EXPECT_EQ(other->GetRefCount(), 1);

    // A parent without a Transform gives no offset and no ride.
    Entity* bare = Clone("SCRIPT");
    Entity* rider = Attached(bare, glm::vec3(4, 4, 4));
    Routine().Update(0.1f);
    EXPECT_EQ(Position(rider), glm::vec3(4, 4, 4));
    EXPECT_EQ(rider->GetComponent<Attachable>()->offset, glm::vec3(0.0f));
}

class PulsorTest : public Testing::GameTest
{
protected:
    PulsorRoutine& Routine() { return Get<PulsorRoutine>("PulsorRoutine"); }

    // A pulse lasts twice pulseTime: one pulseTime up, one down.
    Entity* Pulsor(float pulseTime, int pulses)
    {
        Entity* pulsor = Clone("PULSOR");
        PulsorComponent& p = *pulsor->GetComponent<PulsorComponent>();
        p.finalColor = glm::vec3(0.8f, 0.4f, 0.2f);
        p.pulseTime = pulseTime;
        p.pulses = pulses;
        Routine().OnEntityCreated(pulsor);
        return pulsor;
    }
    static glm::vec3 Tint(Entity* e) { return e->GetComponent<Render>()->TintColor; }
    static PulsorComponent& P(Entity* e) { return *e->GetComponent<PulsorComponent>(); }
};

TEST_F(PulsorTest, APulseRampsUpToTheFinalColourAndBackDown)
{
    Entity* pulsor = Pulsor(0.25f, 1);
    const glm::vec3 full(0.8f, 0.4f, 0.2f);
    // The countdown starts at 0.5 and passes 0.375, 0.25, 0.125 and 0, so the tint peaks halfway.
    // These steps are exact in binary, which allows EXPECT_EQ.
    const float shares[] = {0.5f, 1.0f, 0.5f, 0.0f};
    for (float share : shares)
    {
        Routine().Update(0.125f);
        EXPECT_EQ(Tint(pulsor), full * share) << share;
    }
    // A countdown of exactly 0 still belongs to the pulse; the next step takes it to -0.125 and
    // ends it.
    EXPECT_EQ(P(pulsor).pulses, 1);
    Routine().Update(0.125f);
    EXPECT_EQ(P(pulsor).pulses, 0) << "the pulse ends below 0";
    EXPECT_EQ(Tint(pulsor), glm::vec3(0.0f));
    Routine().Update(0.125f);
    EXPECT_EQ(P(pulsor).currTime, 0.5f) << "nothing more happens";
}

TEST_F(PulsorTest, TwoPulsesSetLaterPlayInFullAndEndDark)
{
    Entity* pulsor = Pulsor(0.25f, 0);
    P(pulsor).pulses = 2;
    int frames = 0;
    float brightest = 0.0f;
    // The frame limit keeps a pulse that never ends from hanging the test.
    while (P(pulsor).pulses > 0 && frames < 100)
    {
        Routine().Update(0.0625f);
        brightest = std::max(brightest, Tint(pulsor).x);
        ++frames;
    }
    // Each pulse needs 8 frames of 0.0625 to reach 0 and a ninth to go below it, so 2 * 9 = 18.
    EXPECT_EQ(frames, 18) << "two pulses of 0.5 s, each ending in the frame below 0";
    EXPECT_FLOAT_EQ(brightest, 0.8f);
    EXPECT_EQ(Tint(pulsor), glm::vec3(0.0f));

    // A countdown at 0 ends a pulse in the first frame; a pulse of no length shows nothing.
    P(pulsor).currTime = 0.0f;
    P(pulsor).pulses = 1;
    Routine().Update(0.05f);
    EXPECT_EQ(P(pulsor).pulses, 0);
    Entity* flat = Pulsor(0.0f, 1);
    // A step of 0 leaves the countdown at 0. Dividing by the zero length would give NaN, which
    // fails the comparison below.
    Routine().Update(0.0f);
    EXPECT_EQ(Tint(flat), glm::vec3(0.0f));
}
} // namespace
