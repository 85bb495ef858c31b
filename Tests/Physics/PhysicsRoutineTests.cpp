/*
 * Runs the physics routine through whole frames and checks how entities gain, share out and lose
 * their physics objects. The tests place or clone entities of the prototypes in Design, step
 * frames, and then read transforms, bodies and contact records. The first fixture starts the game
 * in SetUp; the second leaves that to its tests, because the material files must be in place
 * before the start. Contacts are delivered per collider, so they are looked up from both sides.
 */
#include "Physics/CollisionLayers.h"
#include "Physics/PhysicsRoutine.h"
#include "Tests/Physics/PhysicsTest.h"

#include <cstring>

namespace
{
using Testing::Prototype;
using Testing::Solid;

// Shared by the ball-like prototypes, which therefore differ in gravity and material alone. Layer
// 3 is the enemy layer the first ball test checks for.
const std::string kBall = "gameLayer = 3\nscale = 0.5,0.5,0.5\nphysShape = 0";

// FLOATER has no gravity and stays where it is put, so tests of contact and copying need not allow
// for a fall. The ODD prototypes each carry one number with no meaning to the physics, to show
// that it is refused.
std::string Design()
{
    return Testing::PlayerClasses() +
           Solid("FLOOR", "isStatic = 1", "gameLayer = 2\nscale = 20,20,1\nphysShape = 1",
                 "physMaterial = 2") +
           Solid("BALL", "", kBall, "physMaterial = 4") +
           Solid("HEAVY", "gravityFactor = 20", kBall, "physMaterial = 4") +
           Solid("FLOATER", "gravityFactor = 0", kBall, "physMaterial = 4") +
           Solid("SLIDER", "", "gameLayer = 3\nscale = 0.5,0.5,0.5\nphysShape = 1", "physMaterial = 0") +
           Solid("CORK", "", kBall, "physMaterial = 5") +
           Prototype("GHOST", {"Transform", "Collider", "FtEntity"},
                     {{"Collider", "gameLayer = 1\nphysShape = 0"}}) +
           Solid("ODD_SHAPE", "", "physShape = 7", "") + Solid("ODD_MATERIAL", "", "", "physMaterial = 9") +
           Solid("ODD_LAYER", "", "gameLayer = 12", "");
}

// Null for an entity that was refused physics. The entity must have a Body component, so GHOST
// cannot be asked about here.
IFtBody* BodyOf(const Entity* e)
{
    return e->GetComponent<Body>()->physicsBody;
}
IFtEntity* PhysicsOf(const Entity* e)
{
    return e->GetComponent<FtEntity>()->physicsEntity;
}

class PhysicsRoutineTest : public Testing::PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        Start(Design());
    }

    static float Z(const Entity* e) { return e->GetComponent<Transform>()->pos.z; }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
};

TEST_F(PhysicsRoutineTest, ItIsTheFirstWriterOfItsFourTypes)
{
    const auto* routine = Testing::FindRoutine<PhysicsRoutine>("PhysicsRoutine");
    ASSERT_NE(routine, nullptr);
    EXPECT_STREQ(routine->GetLibraryName(), "Physics");
    EXPECT_FALSE(routine->IsMainThread());
    const auto& entries = routine->GetAllEntries();
    // Asserted, because the loop below indexes four entries.
    ASSERT_EQ(entries.size(), 4u);
    const ComponentType types[] = {e_ctTransform, e_ctCollider, e_ctFtEntity, e_ctBody};
    // Body is optional so that colliders without one, such as GHOST, are still handled.
    const int flags[] = {e_caWrite, e_caWrite, e_caWrite, e_caWrite | e_caOptional};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(entries[i].type, types[i]);
        EXPECT_EQ(entries[i].accessFlags, flags[i]);
        EXPECT_EQ(entries[i].priority, 0);
    }
}

TEST_F(PhysicsRoutineTest, ABallGetsItsPhysicsAndFallsUnderGravity)
{
    Entity* ball = Place("BALL", glm::vec3(0.0f, 0.0f, 5.0f));
    ASSERT_NE(BodyOf(ball), nullptr);
    ASSERT_NE(PhysicsOf(ball), nullptr);
    const Collider& collider = *ball->GetComponent<Collider>();
    EXPECT_EQ(collider.entityID, ball->GetId());
    // The layer number becomes a single bit: layer 3 gives 8.
    EXPECT_EQ(collider.collisionLayer, 1u << e_enemyLayer);
    EXPECT_EQ(collider.collisionMask, CollisionLayers::FilterOf(e_enemyLayer)->mask);

    // Half a second of free fall from rest: 9.8 / 2 x 0.5^2.
    Frames(30);
    // The expected height is 3.775; the tolerance covers motion computed in steps instead of by
    // the exact formula.
    EXPECT_NEAR(Z(ball), 5.0f - 1.225f, 0.05f);
    EXPECT_EQ(ball->GetComponent<Transform>()->pos.x, 0.0f);
}

TEST_F(PhysicsRoutineTest, AGravityFactorOfTenIsOrdinaryGravity)
{
    // Announced together, so that they fall for the same time.
    Entity* ball = D().CloneEntity("BALL");
    Entity* heavy = D().CloneEntity("HEAVY");
    Entity* floater = D().CloneEntity("FLOATER");
    ball->GetComponent<Transform>()->pos = glm::vec3(0.0f, 0.0f, 50.0f);
    // Ten units apart, so the three cannot touch and disturb each other's fall.
    heavy->GetComponent<Transform>()->pos = glm::vec3(10.0f, 0.0f, 50.0f);
    floater->GetComponent<Transform>()->pos = glm::vec3(20.0f, 0.0f, 50.0f);
    Frames(31);
    // HEAVY has factor 20 and falls twice as far as BALL, which sets none, so 10 stands for
    // ordinary gravity. Comparing two falls of equal length keeps the exact time out of the
    // result.
    EXPECT_NEAR(50.0f - Z(heavy), 2.0f * (50.0f - Z(ball)), 1e-3f);
    EXPECT_EQ(Z(floater), 50.0f);
}

TEST_F(PhysicsRoutineTest, EveryRecordReachesBothOfItsSidesUnchanged)
{
    Entity* floor = Place("FLOOR", glm::vec3(0.0f, 0.0f, -1.0f));
    // The floor's top is at z 0 and the ball reaches 0.5 down from its centre, so it starts 0.05
    // deep and touches on the next step.
    Entity* ball = Place("BALL", glm::vec3(0.0f, 0.0f, 0.45f));
    Frame();
    unsigned count = 0;
    const FtCollisionRecord* records = GetFtCollisionRecords(count);
    ASSERT_GT(count, 0u);
    // With two colliders in the scene, each record concerns both, so each side must hold the full
    // count.
    ASSERT_EQ(Contacts(ball).size(), count);
    ASSERT_EQ(Contacts(floor).size(), count);
    for (unsigned i = 0; i < count; ++i)
    {
        // A byte comparison: the A and B sides must not be swapped to suit the receiver.
        EXPECT_EQ(std::memcmp(&Contacts(ball)[i], &records[i], sizeof(FtCollisionRecord)), 0);
        EXPECT_EQ(std::memcmp(&Contacts(floor)[i], &records[i], sizeof(FtCollisionRecord)), 0);
    }
    EXPECT_TRUE(Touches(ball, floor));
    EXPECT_NE(records[0].contactNormal, glm::vec3(0.0f));
}

TEST_F(PhysicsRoutineTest, ABodylessColliderStandsWhereItsTransformIs)
{
    Entity* ball = Place("FLOATER", glm::vec3(0.0f, 0.0f, 3.0f));
    Entity* ghost = Place("GHOST", glm::vec3(10.0f, 0.0f, 3.0f));
    Frame();
    EXPECT_FALSE(Touches(ghost, ball));

    // With no body to move it, the collider has to follow a plain write to the transform. From 10
    // units away it now overlaps the ball.
    ghost->GetComponent<Transform>()->pos = glm::vec3(0.5f, 0.0f, 3.0f);
    Frame();
    EXPECT_TRUE(Touches(ghost, ball));
    EXPECT_TRUE(Touches(ball, ghost));
}

TEST_F(PhysicsRoutineTest, ARecordNeverNamesAColliderReleasedSinceTheLastStep)
{
    Entity* floor = Place("FLOOR", glm::vec3(0.0f, 0.0f, -1.0f));
    Entity* gone = Place("BALL", glm::vec3(-2.0f, 0.0f, 0.45f));
    Entity* kept = Place("BALL", glm::vec3(2.0f, 0.0f, 0.45f));
    Frame();
    ASSERT_TRUE(Touches(floor, gone));
    // Records identify a collider by the address of its entityID. It is kept for comparison and
    // not read through after the release.
    const void* goneSide = &gone->GetComponent<Collider>()->entityID;
    D().MarkEntityDestroy(gone);
    // Releases the marked ball now, before another frame can run a step and replace the records.
    ReleaseFlaggedGameObjs();

    // The pools hand the released collider out again, to a ball high in the air; frames too short
    // for a step leave the library answering the records of the last one, which name that place.
    Entity* newcomer = D().CloneEntity("BALL");
    newcomer->GetComponent<Transform>()->pos = glm::vec3(30.0f, 0.0f, 10.0f);
    // If the newcomer got another address, the old records could not be mistaken for its own and
    // the checks below would prove nothing.
    ASSERT_EQ(&newcomer->GetComponent<Collider>()->entityID, goneSide)
        << "the test relies on the pool's reuse";
    Frame(0.001f);
    Frame(0.001f);
    // The contact of the surviving ball must remain, so dropping the old records wholesale would
    // fail here.
    EXPECT_TRUE(Touches(floor, kept));
    EXPECT_TRUE(Contacts(newcomer).empty());
    for (const FtCollisionRecord& r : Contacts(floor))
        EXPECT_TRUE(r.userDataA != goneSide && r.userDataB != goneSide);
}

// A copy that kept the source's physics pointers would take the source's body away when released,
// so the pointers are compared first and the source is moved after the copy is gone.
TEST_F(PhysicsRoutineTest, ACopyGetsPhysicsOfItsOwnAndGoesAlone)
{
    Entity* ball = Place("FLOATER", glm::vec3(0.0f, 0.0f, 3.0f));
    Entity* copy = D().CopyEntity(ball);
    copy->GetComponent<Transform>()->pos.x = 5.0f;
    Frame();
    ASSERT_NE(BodyOf(copy), nullptr);
    EXPECT_NE(BodyOf(copy), BodyOf(ball));
    EXPECT_NE(PhysicsOf(copy), PhysicsOf(ball));

    D().MarkEntityDestroy(copy);
    ReleaseFlaggedGameObjs();
    // The ball has no gravity, so any rise in the next frame comes from this velocity: 6 / 60 =
    // 0.1 units.
    BodyOf(ball)->SetLinearVelocity(glm::vec3(0.0f, 0.0f, 6.0f));
    Frame();
    EXPECT_GT(Z(ball), 3.0f) << "the source's body still moves it";
}

TEST_F(PhysicsRoutineTest, FleshSlidesOverStoneWithoutFriction)
{
    Place("FLOOR", glm::vec3(0.0f, 0.0f, -1.0f));
    Entity* slider = Place("SLIDER", glm::vec3(0.0f, 0.0f, 0.5f));
    // Lets the box come to rest on the floor before it is pushed, so the landing does not disturb
    // the measured slide.
    Frames(30);
    BodyOf(slider)->SetLinearVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
    const float start = slider->GetComponent<Transform>()->pos.x;
    Frames(60);
    EXPECT_NEAR(BodyOf(slider)->GetLinearVelocity()->x, 4.0f, 1e-3f);
    // One second at 4 units a second, which also keeps the box well within the floor.
    EXPECT_NEAR(slider->GetComponent<Transform>()->pos.x - start, 4.0f, 0.02f);
}

TEST_F(PhysicsRoutineTest, UnknownShapesMaterialsAndLayersAreReportedOncePerNameAndGetNoPhysics)
{
    Entity* shape = Place("ODD_SHAPE", glm::vec3(0.0f));
    // A second entity of the same prototype, for which the report must not be repeated.
    Place("ODD_SHAPE", glm::vec3(3.0f, 0.0f, 0.0f));
    Entity* material = Place("ODD_MATERIAL", glm::vec3(6.0f, 0.0f, 0.0f));
    Entity* layer = Place("ODD_LAYER", glm::vec3(9.0f, 0.0f, 0.0f));
    EXPECT_EQ(LogCount("unknown collider shape 7; it gets no physics"), 1);
    EXPECT_EQ(LogCount("unknown material 9; it gets no physics"), 1);
    EXPECT_EQ(LogCount("unknown collision layer 12; it gets no physics"), 1);
    for (Entity* odd : {shape, material, layer})
    {
        EXPECT_EQ(BodyOf(odd), nullptr);
        EXPECT_EQ(PhysicsOf(odd), nullptr);
    }
}

// Has no SetUp of its own, so each test can write its files before it starts the game.
class PhysicsResourcesTest : public Testing::PhysicsTest
{
};

TEST_F(PhysicsResourcesTest, TheShippedListDefinesEveryMaterial)
{
    Start(Design());
    // Any message that names the list would count, so this rules out trouble with the file as a
    // whole.
    EXPECT_EQ(LogCount("Physics/Resources.xml"), 0);
    Entity* cork = Place("CORK", glm::vec3(0.0f));
    EXPECT_NE(PhysicsOf(cork), nullptr);
}

TEST_F(PhysicsResourcesTest, MissingMaterialsAreReportedAtStartUpAndTheirEntitiesGetNoPhysics)
{
    // Stands in the test directory before the start and points to one material file, which defines
    // flesh and stone but not the other four.
    m_dir.Write("Physics/Resources.xml", R"(<Resources>
  <Resource type="MaterialFile"><string name="file">Physics/Some.xml</string></Resource>
</Resources>)");
    m_dir.Write("Physics/Some.xml", R"(<Materials>
  <Material><float name="density">1000</float><string name="materialtype">flesh</string></Material>
  <Material><float name="density">2500</float><string name="materialtype">stone</string></Material>
</Materials>)");
    Start(Design());
    for (const char* missing : {"aluminum", "steel", "rubber", "cork"})
        EXPECT_EQ(LogCount(std::string("no material \"") + missing + "\" is defined"), 1) << missing;
    // A defined material must not be named, or the four reports above could come from listing them
    // all.
    EXPECT_EQ(LogCount("no material \"flesh\""), 0);

    Entity* cork = Place("CORK", glm::vec3(0.0f));
    Place("CORK", glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(PhysicsOf(cork), nullptr);
    // Using the material has a message of its own, apart from the one at start-up, and two corks
    // give it once.
    EXPECT_EQ(LogCount("material \"cork\" is not defined in Physics/Resources.xml"), 1);
}

TEST_F(PhysicsResourcesTest, AMissingListIsReportedOnce)
{
    // Starts in two steps by hand instead of through Start, with no list written beforehand.
    InitPhysics();
    StartGame(Design());
    EXPECT_EQ(LogCount("Physics/Resources.xml: the physics resource list cannot be read"), 1);
    EXPECT_EQ(LogCount("no material"), 0) << "one report, not one per material";
}
} // namespace
