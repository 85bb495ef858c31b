/*
 * Checks how the physics world is created, initialised and torn down, and what the exported
 * functions answer with and without one. The world and its helpers are reached through global
 * pointers, so the plain tests create and destroy it themselves and check that those pointers are
 * cleared. Init has to come between creating the world and creating the first entity. The fixture
 * tests start from a ready world, put entities, records or debug geometry into it and read them
 * back, mostly through the exports. The last test opens the built shared library and looks up its
 * symbols.
 */
#include "Tests/FractylPhysics/PhysicsTestSupport.h"

#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtPhysics.h"

#include <dlfcn.h>
#include <filesystem>

using namespace PhysicsTesting;

namespace
{
TEST(World, CreateInitAndDestroyThroughTheExports)
{
    Testing::ScratchDir dir;
    // Also fails if an earlier test in the same process left its world behind.
    EXPECT_EQ(GetFractylPhysics(), nullptr);
    IFtPhysics* world = CreateFractylPhysics();
    EXPECT_EQ(GetFractylPhysics(), world);
    EXPECT_EQ(CreateFractylEntity(), nullptr) << "no entity before Init";

    world->Init();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "FtPhys.txt"));
    EXPECT_NE(EntityManager::Instance(), nullptr);
    // Has to stop the test on failure, since the next line dereferences the pointer.
    ASSERT_NE(FtDebugDrawer::Current(), nullptr);
    EXPECT_EQ(FtDebugDrawer::Current()->GetName(), "DebugDrawer");

    DestroyFractylPhysics();
    EXPECT_EQ(GetFractylPhysics(), nullptr);
    EXPECT_EQ(FtPhysics::Current(), nullptr);
    EXPECT_EQ(EntityManager::Instance(), nullptr);
    EXPECT_EQ(FtDebugDrawer::Current(), nullptr);
}

TEST(World, Defaults)
{
    // Built directly, without the exports or Init, so these are the constructor's values alone.
    FtPhysics world;
    EXPECT_EQ(world.gravity, glm::vec3(0, 0, -9.8f));
    EXPECT_EQ(world.wind, glm::vec3(0.05f, 0.01f, 0));
    EXPECT_FLOAT_EQ(world.timeStep, 0.008333334f);
    EXPECT_EQ(world.maxSubSteps, 1u);
    // The limit is sub-steps times step, so with one sub-step it equals a single step; with four,
    // as set below, it is about 0.0333 s.
    EXPECT_FLOAT_EQ(world.maxAccumulated, world.timeStep);
    EXPECT_EQ(world.logFileName, "FtPhys.txt");
    EXPECT_FALSE(world.IsPaused());
    EXPECT_TRUE(world.TogglePause());
    EXPECT_FALSE(world.TogglePause());
    // Zero is raised to one; otherwise the accumulated time would be limited to nothing and no
    // step could run.
    world.SetMaxSubSteps(0);
    EXPECT_EQ(world.maxSubSteps, 1u);
    world.SetMaxSubSteps(4);
    EXPECT_FLOAT_EQ(world.maxAccumulated, 4 * world.timeStep);
}

TEST(World, DestroyedBeforeInitOwnsNothing)
{
    Testing::ScratchDir dir;
    CreateFractylPhysics();
    DestroyFractylPhysics();
    // The log file and the entity manager both come from Init, so a world that never got that far
    // leaves neither.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "FtPhys.txt"));
    EXPECT_EQ(EntityManager::Instance(), nullptr);
}

TEST(World, ExportsWithoutAWorldAnswerEmpty)
{
    // Also after a world was destroyed: its destructor clears every pointer to it.
    Testing::ScratchDir dir;
    CreateFractylPhysics()->Init();
    DestroyFractylPhysics();

    // A non-zero start shows that the call resets the count instead of leaving it untouched.
    unsigned count = 7;
    EXPECT_EQ(GetFtCollisionRecords(count), nullptr);
    EXPECT_EQ(count, 0u);
    const IFtDebugData data = GetFtDebugData();
    EXPECT_EQ(data.points, nullptr);
    EXPECT_EQ(data.lines, nullptr);
    EXPECT_EQ(data.pointCount + data.lineCount, 0u);
    EXPECT_EQ(FtRayCast({0, 0, 0}, {1, 0, 0}), nullptr);
    EXPECT_EQ(CreateFractylEntity(), nullptr);
    DestroyFractylEntity(nullptr);
    // A second destroy, with no world left, has to do nothing.
    DestroyFractylPhysics();
}

TEST(World, DeletingTheWorldThroughItsInterfaceClearsThePointers)
{
    Testing::ScratchDir dir;
    IFtPhysics* world = CreateFractylPhysics();
    world->Init();
    // Goes round DestroyFractylPhysics, so the pointers can only be cleared by the destructor. If
    // one stayed set, the destroy call at the end would delete the world twice.
    delete world;
    EXPECT_EQ(GetFractylPhysics(), nullptr);
    EXPECT_EQ(FtPhysics::Current(), nullptr);
    DestroyFractylPhysics();
}

class WorldContentsTest : public WorldTest
{
};

TEST_F(WorldContentsTest, DestroyingTheWorldDeletesWhatIsLeft)
{
    // The sanitizers report anything not deleted.
    for (int i = 0; i < 20; ++i)
        MakeEntity(i % 2 ? "box" : "sphere", glm::vec3(1.0f), {3.0f * i, 0, 0});
    MakeEntity("pyramid", glm::vec3(1.0f), {0, 0, 0}, "aluminium", false, true);
    // An entity that was given a collider but nothing else must be deleted with the world too.
    IFtEntity* unfinished = CreateFractylEntity();
    unfinished->SetCollider(CreateFractylCollider());
    // 20 solids, the bodyless pyramid and the unfinished entity: an entity is counted from its
    // creation, not from when it is complete.
    EXPECT_EQ(EntityManager::Instance()->Entities().count, 22);
    DestroyFractylPhysics();
    EXPECT_EQ(EntityManager::Instance(), nullptr);
    EXPECT_EQ(GetFractylPhysics(), nullptr);
}

TEST_F(WorldContentsTest, RecordsComeBackThroughTheExport)
{
    IFtEntity* a = MakeEntity("sphere", glm::vec3(1.0f), {0, 0, 0});
    IFtEntity* trigger = MakeEntity("sphere", glm::vec3(1.0f), {1, 0, 0}, "aluminium", false, true);
    auto* colliderA = static_cast<FtEntity*>(a)->collider;
    auto* colliderT = static_cast<FtEntity*>(trigger)->collider;
    // The records are matched by the addresses of these two, not by their values.
    int tagA = 1, tagT = 2;
    colliderA->SetUserData(&tagA);
    colliderT->SetUserData(&tagT);

    AddBodylessRecord(colliderA, colliderT);
    // The same collider on both sides is enough here, since only the flag and the normal of this
    // record are checked.
    AddContactRecord({0, 0, 1}, colliderA, colliderA, true);
    unsigned count = 0;
    const FtCollisionRecord* records = GetFtCollisionRecords(count);
    // Guards the indexing below, which would read past the records if fewer came back.
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(records[0].userDataA, &tagA);
    EXPECT_EQ(records[0].userDataB, &tagT);
    EXPECT_TRUE(records[0].hasBodyA);
    EXPECT_FALSE(records[0].hasBodyB);
    EXPECT_FALSE(records[0].isNewContact);
    EXPECT_EQ(records[0].contactNormal, glm::vec3(0.0f));
    EXPECT_TRUE(records[1].isNewContact);
    EXPECT_EQ(records[1].contactNormal, glm::vec3(0, 0, 1));
}

TEST_F(WorldContentsTest, RayCastFindsTheNearestCollider)
{
    // The farther box is made first, so an answer by order of creation instead of distance would
    // fail.
    MakeEntity("box", glm::vec3(1.0f), {10, 0, 0});
    IFtEntity* near = MakeEntity("sphere", glm::vec3(1.0f), {5, 0, 0});
    EXPECT_EQ(FtRayCast({0, 0, 0}, {1, 0, 0}), static_cast<FtEntity*>(near)->collider);
    // The ray runs one way only: nothing lies on the negative side, although the line through both
    // shapes passes the origin.
    EXPECT_EQ(FtRayCast({0, 0, 0}, {-1, 0, 0}), nullptr);
}

TEST_F(WorldContentsTest, DebugGeometryLastsOneUpdate)
{
    FtDebugDrawer::Current()->AddPoint({1, 2, 3}, {1, 0, 1});
    FtDebugDrawer::Current()->AddLine({0, 0, 0}, {1, 1, 1}, {1, 1, 1});
    IFtDebugData data = GetFtDebugData();
    ASSERT_EQ(data.pointCount, 1u);
    ASSERT_EQ(data.lineCount, 1u);
    EXPECT_EQ(data.points[0].position, glm::vec3(1, 2, 3));
    EXPECT_EQ(data.lines[0].to, glm::vec3(1, 1, 1));

    // 1/60 s is longer than a step, so this is an update that really steps; geometry added by hand
    // before it is gone afterwards.
    m_world->Update(1.0f / 60);
    data = GetFtDebugData();
    EXPECT_EQ(data.points, nullptr);
    EXPECT_EQ(data.lines, nullptr);
    EXPECT_EQ(data.pointCount + data.lineCount, 0u);
}

TEST_F(WorldContentsTest, DebugDrawSwitchesThreadingOffAndLeavesItWithoutAPool)
{
    auto* world = FtPhysics::Current();
    // Set by hand, with no thread pool behind it. Turning drawing off again may restore threading
    // only when a pool exists, or the next step would have no workers to run on.
    world->threaded = true;
    world->SetDebugDraw(true);
    EXPECT_FALSE(world->threaded);
    world->SetDebugDraw(false);
    EXPECT_FALSE(world->threaded);
}

// The shared library exports exactly the functions of the table, with C names, and hides the
// library's own classes.
TEST(Exports, EveryFunctionOfTheTableIsExported)
{
    // Found next to the test binary, through Linux's link to the running executable, so the
    // working directory does not matter.
    const auto library =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libFractylPhysics.so";
    // RTLD_NOW resolves every function at load, so an undefined one fails here and not at its
    // first call.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
// Expands once per entry of the export table, so a function added there is checked without a
// change here. The lookup uses the bare name, which a C++-mangled export would not match.
#define FT_EXPECT_EXPORTED(ret, name, params) EXPECT_NE(dlsym(handle, #name), nullptr) << #name;
    FT_EXPORTED_FUNCTIONS(FT_EXPECT_EXPORTED)
#undef FT_EXPECT_EXPORTED
    EXPECT_EQ(dlsym(handle, "_ZN13EntityManager3GetEv"), nullptr);
    // The mangled form of FtPhysics::Init(), with v for an empty parameter list. It has to follow
    // any change to that method's name or parameters.
    EXPECT_EQ(dlsym(handle, "_ZN9FtPhysics4InitEv"), nullptr);
    dlclose(handle);
}
} // namespace
