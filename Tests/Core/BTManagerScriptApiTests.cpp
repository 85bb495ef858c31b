// The engine queries of the tree manager's script API, called as Lua leaves call them.

#include "Core/BTManager.h"
#include "Core/BTScriptFunctions.h"
#include "Tests/Core/BehaviorTreeTestNodes.h"
#include "Core/Components.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Base/Log.h"
#include "Core/LuaStateManager.h"
#include "Tests/Support/CoreFixtures.h"

#include <map>
#include <vector>

namespace
{
class ScriptApiTest : public Testing::CheckedTest
{
protected:
    // The body of a destructor runs before the members are destroyed, so the design and its entity
    // pool still exist while the entities are released. The look-up is reset first because a test
    // may have pointed it at its own entities. The IsDestroyed check keeps an entity from being
    // flagged twice.
    ~ScriptApiTest() override
    {
        SetScriptEntityLookUp(nullptr);
        Testing::DestroyLiveEntities(m_design);
        for (Entity* entity : m_entities)
            if (!entity->IsDestroyed())
                entity->FlagForDeletion();
        ReleaseFlaggedGameObjs();
    }

    /// A live entity whose mask holds the types (no components are attached).
    Entity* NewEntity(std::initializer_list<ComponentType> types)
    {
        // Constructed directly in the pool and not through CloneEntity, so BTScript::LookUpEntity
        // does not find it.
        Entity* entity = m_design.m_entityPool.Construct();
        for (ComponentType type : types)
            entity->m_componentMask.set(type);
        m_entities.push_back(entity);
        return entity;
    }

    Testing::ScratchDir m_dir;
    Design m_design;
    std::vector<Entity*> m_entities;
};

TEST_F(ScriptApiTest, GetWaypointNeverReadsOutsideTheList)
{
    struct Case
    {
        std::vector<glm::vec2> waypoints;
        int index;
        glm::vec2 expected;
        // Whether a negative index must be reported. An index past the end is not reported and
        // falls back to the first waypoint, as -1 does too.
        bool reported;
    } cases[] = {
        {{{1, 1}, {2, 2}, {3, 3}}, 1, {2, 2}, false},
        {{{1, 1}, {2, 2}, {3, 3}}, 3, {1, 1}, false},
        {{{1, 1}, {2, 2}, {3, 3}}, 70, {1, 1}, false},
        {{{1, 1}, {2, 2}, {3, 3}}, -1, {1, 1}, true},
        {{}, 0, {9, 9}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        AIComponent agent;
        agent.waypoints = c.waypoints;
        // A value that occurs in none of the lists. With an empty list it must still be there
        // afterwards, which shows that nothing was written.
        agent.tempV2 = {9, 9};
        BTScript::GetWaypoint(&agent, c.index);
        EXPECT_EQ(agent.tempV2, c.expected);
        // Expect runs in each case, so an unwanted report fails the test just as a missing one
        // does.
        EXPECT_EQ(Expect("agent != nullptr && index >= 0"), c.reported);
    }
    BTScript::GetWaypoint(nullptr, 0);
    EXPECT_TRUE(Expect("agent != nullptr && index >= 0"));
}

TEST_F(ScriptApiTest, IncrementWaypointIndexWrapsAndStaysInTheList)
{
    struct Case
    {
        size_t count;
        int index;
        // With 3 waypoints, 0 moves to 1 and the last index 2 returns to 0. An index of 5, already
        // outside, also returns to 0, and an empty list keeps 0.
        int expected;
    } cases[] = {{3, 0, 1}, {3, 2, 0}, {3, 5, 0}, {0, 0, 0}, {1, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        AIComponent agent;
        agent.waypoints.resize(c.count);
        agent.waypointIndex = c.index;
        BTScript::IncrementWaypointIndex(&agent);
        EXPECT_EQ(agent.waypointIndex, c.expected);
    }
    BTScript::IncrementWaypointIndex(nullptr);
    EXPECT_TRUE(Expect("agent != nullptr"));
}

TEST_F(ScriptApiTest, StaticCollisionsCountLiveBodiesThatAreNoCharacters)
{
    Entity* self = NewEntity({e_ctCollider});
    Entity* wall = NewEntity({e_ctBody});
    Entity* character = NewEntity({e_ctBody, e_ctResourceStore});
    Entity* ghost = NewEntity({});
    unsigned selfId = self->GetId();
    unsigned wallId = wall->GetId();
    unsigned characterId = character->GetId();
    unsigned ghostId = ghost->GetId();
    unsigned goneId = 99999;

    // Static so that the lambda below can reach it without a capture. The map is filled again on
    // each run, because the ids belong to the entities of this test.
    static std::map<unsigned, Entity*> live;
    live = {{selfId, self}, {wallId, wall}, {characterId, character}, {ghostId, ghost}};
    SetScriptEntityLookUp(
        [](unsigned id) -> Entity*
        {
            const auto it = live.find(id);
            return it != live.end() ? it->second : nullptr;
        });

    Collider collider;
    collider.m_parent = self;
    // The record holds the addresses of the ids and not their values, so the id variables must
    // outlive the contacts.
    auto contact = [](unsigned* a, unsigned* b)
    {
        FtCollisionRecord record;
        record.userDataA = a;
        record.userDataB = b;
        return record;
    };
    // The other side is the first id unless that is the collider's own entity
    collider.contacts = {contact(&selfId, &wallId), contact(&wallId, &selfId), contact(&selfId, &characterId),
                         contact(&goneId, &selfId), contact(&selfId, &ghostId)};
    // The wall counts twice, once on either side of the contact. The character is left out for its
    // resource store, the unknown id because it finds no entity, and the ghost because it has no
    // body.
    EXPECT_EQ(BTScript::GetStaticCollisionCount(&collider, nullptr), 2);
    EXPECT_EQ(BTScript::GetStaticCollisionCount(nullptr, nullptr), 0);
}

TEST_F(ScriptApiTest, LookUpEntityFindsOnlyTheDesignsLiveEntities)
{
    m_design.CreateSingletonEntity();
    EntityDef* def = m_design.CreateEntityDef();
    Entity* entity = m_design.CloneEntity(def);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(BTScript::LookUpEntity(entity->GetId()), entity);
    EXPECT_EQ(BTScript::LookUpEntity(0), nullptr);
    // The id of a definition belongs to a prototype and not to a live entity, so it finds nothing.
    EXPECT_EQ(BTScript::LookUpEntity(def->GetId()), nullptr);
    EXPECT_EQ(BTScript::LookUpEntity(NewEntity({})->GetId()), nullptr);
    // The object still exists after this and can be asked for its id, but the look-up must no
    // longer return it.
    m_design.MarkEntityDestroy(entity);
    EXPECT_EQ(BTScript::LookUpEntity(entity->GetId()), nullptr);
}

TEST_F(ScriptApiTest, PlayBTAudioAppendsToTheBlackboardsAudio)
{
    AudioComponent audio;
    Blackboard blackboard;
    LuaBlackboard lua;
    lua.blackboard = &blackboard;
    BTScript::PlayBTAudio(&lua, PLAY_BOSS_DUCK_ATTACK);
    // A blackboard without audio is reported, whereas a missing blackboard further down is passed
    // over silently.
    EXPECT_TRUE(Expect("luaBlackboard->blackboard->audio"));

    blackboard.audio = &audio;
    BTScript::PlayBTAudio(&lua, PLAY_BOSS_DUCK_ATTACK);
    BTScript::PlayBTAudio(&lua, PLAY_NOTHING);
    // Both events arrive in call order. PLAY_NOTHING is queued like another event and not filtered
    // out.
    EXPECT_EQ(audio.sfxQueue, (std::vector<SFX_Event>{PLAY_BOSS_DUCK_ATTACK, PLAY_NOTHING}));

    // Without a blackboard there is nothing to play on
    LuaBlackboard empty;
    BTScript::PlayBTAudio(&empty, PLAY_NOTHING);
    BTScript::PlayBTAudio(nullptr, PLAY_NOTHING);
    EXPECT_EQ(audio.sfxQueue.size(), 2u);
}

TEST_F(ScriptApiTest, FromLuaLogStringWritesAndEntitiesArePlainUserdata)
{
    m_dir.Write("Scripts/Vector.lua", "Vector = {}\n");
    Log* log = Log::CreateLog("Log_Core.txt");
    // LogString writes to the core log, so its line can be read from this file at the end.
    SetCoreLog(log);
    BTManager::Create();
    lua_State* L = BTManager::Get().GetLuaState()->GetLuaState();

    m_design.CreateSingletonEntity();
    Entity* entity = m_design.CloneEntity(m_design.CreateEntityDef());
    const std::string code = "LogString('line ' .. 5)\n"
                             "e = LookUpEntity(" +
                             std::to_string(entity->GetId()) +
                             ")\n"
                             "plain = type(e) == 'userdata' and getmetatable(e) == nil\n"
                             "none = LookUpEntity(0) == nil\n";
    // On failure Lua leaves the error message on top of the stack, and the assertion prints it.
    ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    for (const char* flag : {"plain", "none"})
    {
        lua_getglobal(L, flag);
        EXPECT_TRUE(lua_toboolean(L, -1)) << flag;
        // lua_getglobal pushed one value, so one is popped to keep the stack level.
        lua_pop(L, 1);
    }

    BTManager::Shutdown();
    delete BTManager::GetInstance();
    // The core log is unset before the log is destroyed, and the file is read after that.
    SetCoreLog(nullptr);
    Log::DestroyLog(log);
    EXPECT_EQ(m_dir.Read("Log_Core.txt"), "line 5\n");
}
} // namespace
