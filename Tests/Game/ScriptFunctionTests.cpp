// The 37 gameplay script functions, called from Lua in the entity scripts' own state.

#include "Game/GlobalBlackboardComponent.h"
#include "Tests/Game/ScriptTest.h"

#include <glm/gtc/quaternion.hpp>

namespace
{
// Adds the player slots, which many of the functions read, to the script fixture. A test runs
// pieces of Lua that leave their results in global variables, reads those with Number and Flag,
// and checks the C++ side directly. Globals outlast the piece that set them, so later pieces use
// them again.
class GameplayFunctionTest : public Testing::ScriptTest
{
protected:
    PlayerData& Slot(int i) { return Singleton<PlayerDataComponent>()->m_playerDataArray[i]; }

    /// A joined player in the slot, standing at the position.
    Entity* Player(int slot, const glm::vec3& position)
    {
        Entity* player = Clone("HERO");
        player->GetComponent<Transform>()->pos = position;
        // Both fields are needed for an active player: the slot has to be joined, and its id has
        // to belong to a living entity.
        Slot(slot).joined = true;
        Slot(slot).m_playerID = player->GetId();
        return player;
    }
    // This is a count and not a flag, so taking input away twice needs giving it back twice.
    static int Invincible(Entity* player) { return player->GetComponent<ResourceStore>()->invincible; }
};

TEST_F(GameplayFunctionTest, ComponentGettersHandOutTheEntitysComponentsWhileItLives)
{
    Entity* full = Clone("SCRIPTED");
    Entity* bare = Clone("EFFECT");
    SetEntity("full", full);
    SetEntity("bare", bare);
    // The string pieces are joined without line breaks, so each has to bring the space that keeps
    // its words apart from the next.
    Lua("getters = {GetScriptComponent, GetPassiveTrigger, GetResourceStoreComponent, GetTransformComponent,"
        "  GetTranslatorComponent, GetRotatorComponent, GetBossComponent, GetRenderComponent,"
        "  GetCharacterControllerComponent}"
        "found, missing = 0, 0 "
        "for _, get in ipairs(getters) do"
        "  if type(get(full)) == 'userdata' and get(full).Get then found = found + 1 end"
        "  if get(bare) == nil then missing = missing + 1 end "
        "end "
        "GetTransformComponent(full):Set('pos', {1, 2, 3}) "
        "store = GetResourceStoreComponent(full) "
        "id = GetEntityIDFromLua(full)");
    EXPECT_EQ(Number("found"), 9);
    EXPECT_EQ(Number("missing"), 8) << "only the Transform of the bare entity is there";
    // The value set from Lua is in the component itself, so the getter hands out access to it and
    // not a copy.
    EXPECT_EQ(full->GetComponent<Transform>()->pos, glm::vec3(1, 2, 3));
    EXPECT_EQ(Number("id"), full->GetId());

    // Kept in globals past the entity's end, the entity and its store reach nothing.
    Destroy(full);
    // The getters, the store and the entity are globals from the first piece. Their C++ objects
    // are gone, so each use has to notice that again and give nil, or 0 for the id, without
    // touching freed memory.
    Lua("gone = 0 "
        "for _, get in ipairs(getters) do if get(full) == nil then gone = gone + 1 end end "
        "noEntry = GetResourceEntry(store, 0) == nil and store:Get('invincible') == nil "
        "noId = GetEntityIDFromLua(full) == 0 "
        "DestroyEntityFromLua(full)");
    EXPECT_EQ(Number("gone"), 9);
    EXPECT_TRUE(Flag("noEntry"));
    EXPECT_TRUE(Flag("noId"));
    // Asking to destroy an entity that is already gone queues nothing.
    EXPECT_TRUE(Singleton<DestroyEntity>()->entityIds.empty());
}

TEST_F(GameplayFunctionTest, ResourceEntriesAndScriptTargetsStayWithinTheirLists)
{
    Entity* owner = Clone("SCRIPTED");
    owner->GetComponent<ResourceStore>()->resources[e_rtMana].total = 40;
    Entity* first = Clone("EFFECT");
    Entity* second = Clone("EFFECT");
    Entity* lone = Scripted("");
    // Gives the owner a script that does nothing, with the two functions named after the script.
    m_dir.Write("Scripts/Quiet.lua", "function QuietInitialize(e) end function QuietDestroy(e) end");
    owner->GetComponent<ScriptComponent>()->scriptName = "Quiet";
    owner->GetComponent<ScriptComponent>()->scriptTargets = {first, second};
    Scripts().OnEntityCreated(owner);
    SetEntity("owner", owner);
    SetEntity("lone", lone);
    // These indices count from 0, unlike Lua's own tables: entry 1 is mana with its 40, 2 is one
    // past the last entry, and target 1 is the second target.
    Lua("store = GetResourceStoreComponent(owner) "
        "mana = GetResourceEntry(store, 1):Get('total') "
        "outside = GetResourceEntry(store, -1) == nil and GetResourceEntry(store, 2) == nil "
        "script = GetScriptComponent(owner) "
        "count = GetScriptEntityCount(script) "
        "secondId = GetEntityIDFromLua(GetScriptEntityByIndex(script, 1)) "
        "past = GetScriptEntityByIndex(script, 2) == nil "
        "empty = GetScriptEntityCount(GetScriptComponent(lone)) == 0 and "
        "        GetScriptEntityByIndex(GetScriptComponent(lone), 0) == nil");
    EXPECT_EQ(Number("mana"), 40);
    EXPECT_TRUE(Flag("outside"));
    EXPECT_EQ(Number("count"), 2);
    EXPECT_EQ(Number("secondId"), second->GetId());
    EXPECT_TRUE(Flag("past"));
    EXPECT_TRUE(Flag("empty"));

    // A target destroyed since is still counted but handed out as nil.
    Destroy(first);
    // The list keeps its length when a target dies, so the indices of the others do not shift. A
    // script that loops up to the count has to be ready for nil.
    Lua("firstGone = GetScriptEntityByIndex(script, 0) == nil and GetScriptEntityCount(script) == 2");
    EXPECT_TRUE(Flag("firstGone"));
}

TEST_F(GameplayFunctionTest, CameraBehaviorsStayWritableWhileTheStackGrows)
{
    CameraComponent& camera = *Singleton<CameraComponent>();
    // The hundred behaviors pushed after the first make the stack move its storage. A handle that
    // had kept an address would then write into freed memory, so the late write to the first shows
    // that it finds its behavior anew.
    Lua("first = NewCameraBehavior() "
        "for i = 1, 100 do NewCameraBehavior() end "
        "first:Set('smoothing', 7) "
        "top = NewCameraBehavior() "
        "top:Set('relativeDist', 5) "
        "different = first ~= top "
        "GetDefaultCameraBehavior():Set('targetType', CameraTargetType.e_CameraPos)");
    // One, a hundred and one more. The first lies at the front and the newest at the back.
    ASSERT_EQ(camera.behaviorStack.size(), 102u);
    EXPECT_EQ(camera.behaviorStack.front().smoothing, 7.0f);
    EXPECT_EQ(camera.behaviorStack.back().relativeDist, 5.0f);
    EXPECT_TRUE(Flag("different"));
    EXPECT_EQ(camera.defaultBehavior.targetType, e_CameraPos);

    Lua("PopCameraBehavior()");
    EXPECT_EQ(camera.behaviorStack.size(), 101u);
    // One pop by itself would take 101 to 100, so the reset has to clear the rest, and a pop must
    // do no harm when nothing is left.
    Lua("ResetCameraBehaviorToDefault() PopCameraBehavior()");
    EXPECT_TRUE(camera.behaviorStack.empty());
}

TEST_F(GameplayFunctionTest, ClonesArePlacedAndTurnedByEulerAnglesAsGlmTurnsThem)
{
    Lua("angles = {{0, 0, 90}, {90, 0, 0}, {30, 45, 60}} "
        "turned = {} "
        "for i, a in ipairs(angles) do"
        "  local e = CreateEntityFromLuaWithOrientationDeg('EFFECT', 1, 2, 3, a[1], a[2], a[3])"
        "  turned[i] = GetTransformComponent(e):Get('rotation') "
        "end "
        "placed = GetTransformComponent(CreateEntityFromLua('EFFECT', -4, 5, 6)):Get('pos') "
        "unknown = CreateEntityFromLua('NO_SUCH_PROTOTYPE', 0, 0, 0) == nil and"
        "          CreateEntityFromLuaWithOrientationDeg('NO_SUCH_PROTOTYPE', 0, 0, 0, 1, 2, 3) == nil");
    // The same three sets of angles as in the Lua table, in the same order, because the loop pairs
    // them by index.
    const glm::vec3 angles[] = {{0, 0, 90}, {90, 0, 0}, {30, 45, 60}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // glm takes the angles in radians, the script function in degrees. The turns about a
        // single axis settle which angle belongs to which axis, and the mixed one settles the
        // order in which they are applied.
        const glm::quat expected(glm::radians(angles[i]));
        // A quaternion arrives in Lua as a table of x, y, z and w, counted from 1, so w is last.
        Lua("q = turned[" + std::to_string(i + 1) + "] x, y, z, w = q[1], q[2], q[3], q[4]");
        EXPECT_NEAR(Number("x"), expected.x, 1e-6);
        EXPECT_NEAR(Number("y"), expected.y, 1e-6);
        EXPECT_NEAR(Number("z"), expected.z, 1e-6);
        EXPECT_NEAR(Number("w"), expected.w, 1e-6);
    }
    Lua("px, py, pz = placed[1], placed[2], placed[3]");
    EXPECT_EQ(glm::vec3(Number("px"), Number("py"), Number("pz")), glm::vec3(-4, 5, 6));
    // Three turned clones and one placed. The two calls with the unknown prototype returned nil
    // and add nothing here.
    EXPECT_EQ(TakeCreated().size(), 4u) << "clones are announced after the frame";
    EXPECT_TRUE(Flag("unknown"));
    EXPECT_EQ(LogCount("\"NO_SUCH_PROTOTYPE\", which the design does not hold"), 1) << "reported once";
}

TEST_F(GameplayFunctionTest, DestroyingAndWinningQueueTheirRequests)
{
    Entity* doomed = Clone("EFFECT");
    SetEntity("doomed", doomed);
    // An id is queued as it is given, without a look at whether an entity has it, so whatever
    // works through the queue can meet an unknown one. The nil adds nothing.
    Lua("DestroyEntityFromLuaFromID(123456) DestroyEntityFromLua(doomed) DestroyEntityFromLua(nil) "
        "WinGameFromLua() WinGameFromLua()");
    EXPECT_EQ(Singleton<DestroyEntity>()->entityIds, (std::list<unsigned>{123456u, doomed->GetId()}));
    const TransitionSettings& transition = *Singleton<TransitionSettings>();
    // The transition is a set of fields and not a queue, so winning twice leaves the same request
    // as winning once.
    EXPECT_EQ(transition.toState, e_playerWon);
    EXPECT_EQ(transition.timer, 1.0f);
    EXPECT_EQ(transition.targetAlpha, 1.0f);
}

TEST_F(GameplayFunctionTest, TakingInputAwayMakesInvincibleAndGivingItBackNeverGoesBelowZero)
{
    Entity* a = Player(0, glm::vec3(0.0f));
    Entity* b = Player(2, glm::vec3(0.0f));
    // The count goes 0, 1, 2, 1, while the input flag just takes the last value. Players can
    // therefore have their input back and still be invincible.
    Lua("SetAllPlayerInputActive(false) SetAllPlayerInputActive(false) SetAllPlayerInputActive(true)");
    EXPECT_EQ(Invincible(a), 1);
    EXPECT_EQ(Invincible(b), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Slot(i).m_inputActive) << "every slot, joined or not";

    // The first call takes the count from 1 to 0 and the second leaves it there. At -1, the next
    // taking away would bring it only to 0 and leave the players vulnerable.
    Lua("SetAllPlayerInputActive(true) SetAllPlayerInputActive(true)");
    EXPECT_EQ(Invincible(a), 0);
    Lua("SetAllPlayerInputActive(nil)");
    EXPECT_EQ(Invincible(a), 1) << "nil reads as false";
    EXPECT_FALSE(Slot(3).m_inputActive);
}

TEST_F(GameplayFunctionTest, ActivePlayersAreThoseOfJoinedSlots)
{
    Entity* second = Player(1, glm::vec3(0.0f));
    Slot(2).joined = true; // joined, but its entity is gone
    Slot(2).m_playerID = 999999;
    Slot(3).m_playerID = second->GetId(); // not joined
    // Slot 1 is complete, slot 2 has no living entity, slot 3 is not joined and slot 0 was left
    // alone. The functions are asked about all four.
    Lua("count = GetNumActivePlayers() "
        "one = GetEntityIDFromLua(GetActivePlayer(1)) "
        "none = GetActivePlayer(0) == nil and GetActivePlayer(2) == nil and GetActivePlayer(3) == nil"
        "       and GetActivePlayer(-1) == nil");
    // The count takes in joined slots whose entity is gone, here slot 2, so it can be higher than
    // the number of slots for which GetActivePlayer returns an entity.
    EXPECT_EQ(Number("count"), 2);
    EXPECT_EQ(Number("one"), second->GetId());
    EXPECT_TRUE(Flag("none"));
    // One past the last slot: the failed assertion is reported, but the call still returns nil and
    // the script runs on.
    Lua("beyond = GetActivePlayer(4) == nil");
    EXPECT_TRUE(Flag("beyond"));
    EXPECT_TRUE(Expect("index < MAX_PLAYERS"));
}

TEST_F(GameplayFunctionTest, TagsHoldEntitiesAndValuesWithoutInsertingOnRead)
{
    Entity* boss = Clone("EFFECT");
    SetEntity("boss", boss);
    // 4294967295 is the largest unsigned 32-bit value and has the same bits as -1, which is how it
    // comes back.
    Lua("SetTaggedEntityInGlobalBlackboard('boss', boss) "
        "SetTaggedEntityInGlobalBlackboard('nobody', nil) "
        "SetTaggedValueInGlobalBlackboard('phase', 3) "
        "SetTaggedValueInGlobalBlackboard('huge', 4294967295) "
        "bossId = GetEntityIDFromLua(GetTaggedEntityInGlobalBlackboard('boss')) "
        "nobody = GetTaggedEntityInGlobalBlackboard('nobody') == nil and"
        "         GetTaggedValueInGlobalBlackboard('nobody') == 0 "
        "phase = GetTaggedValueInGlobalBlackboard('phase') "
        "huge = GetTaggedValueInGlobalBlackboard('huge') "
        "absent = GetTaggedValueInGlobalBlackboard('never') == 0 and"
        "         GetTaggedEntityInGlobalBlackboard('never') == nil");
    const TaggedValues& tags = Singleton<GlobalBlackboardComponent>()->taggedValues;
    EXPECT_EQ(Number("bossId"), boss->GetId());
    // Tagging with nil stores 0 under the name and does not leave the name out. Read as a value
    // that gives 0, and read as an entity it gives nil.
    EXPECT_EQ(tags.at("nobody"), 0);
    EXPECT_TRUE(Flag("nobody"));
    EXPECT_EQ(Number("phase"), 3);
    EXPECT_EQ(Number("huge"), -1) << "unsigned results arrive as signed 32-bit numbers";
    EXPECT_TRUE(Flag("absent"));
    // Reading an unknown tag gives the same results as a stored 0, so just the table itself can
    // show that the read has not added it.
    EXPECT_EQ(tags.count("never"), 0u);

    Destroy(boss);
    // The tag still holds the boss's id, which no longer leads to an entity.
    Lua("bossGone = GetTaggedEntityInGlobalBlackboard('boss') == nil");
    EXPECT_TRUE(Flag("bossGone"));
}

TEST_F(GameplayFunctionTest, TheClosestPlayerByTheTableOfCases)
{
    // From the origin, players 0 and 1 are both 3 away and player 2 is about 10.05 away, the root
    // of 1 + 100. With the height left out, player 2 is 1 away, which is what separates the flat
    // cases from the others.
    Player(0, glm::vec3(3, 0, 0));
    Player(1, glm::vec3(0, 3, 0));
    Player(2, glm::vec3(1, 0, 10));
    struct Case
    {
        // In the calls, the three coordinates are followed by whether to leave height out and by
        // the slot to pass over.
        const char* call;
        int slot; ///< -1 for nil
    } cases[] = {
        {"GetClosestPlayer(0, 0, 0, false, 2)", 0},    // a tie goes to the lower slot
        {"GetClosestPlayer(0, 0, 0, false, 0)", 1},    // the excluded slot
        {"GetClosestPlayer(0, 0, 0, false, 4)", 0},    // slot 4 excludes nobody
        {"GetClosestPlayer(0, 0, 0, true, 4)", 2},     // in the ground plane, the high one is near
        {"GetClosestPlayer(0, 0, 10, false, 4)", 2},   // in three dimensions, at its height
        {"GetClosestPlayer(0, 0, 100, true, 4)", 2},   // the query's height counts for nothing flat
        {"GetClosestPlayer(0, 0, 0, false, 4, 9)", 0}, // extra arguments are ignored
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        Lua(std::string("id = GetEntityIDFromLua(") + c.call + ")");
        EXPECT_EQ(Number("id"), Slot(c.slot).m_playerID);
    }
    // Their entities are still alive, but leaving the game takes them out of the search. With slot
    // 0 passed over, nobody remains.
    Slot(1).joined = Slot(2).joined = false;
    Lua("alone = GetClosestPlayer(0, 0, 0, false, 0) == nil");
    EXPECT_TRUE(Flag("alone"));
}

TEST_F(GameplayFunctionTest, RespawningBringsTheDeadBackAtTheirOffsetsAndHealsTheLiving)
{
    Entity* living = Player(1, glm::vec3(7, 8, 9));
    // These slots get no entity: whether a player is to come back is read from the slot alone.
    for (int slot : {0, 2, 3})
    {
        Slot(slot).joined = true;
        Slot(slot).dead = true;
    }
    Slot(3).joined = false; // dead, but no longer playing
    // Takes what has been created so far off the list, so that the later look finds just what the
    // respawn made.
    TakeCreated();
    Lua("RespawnAllDeadPlayers(10, 20, 30)");
    EXPECT_TRUE(Slot(0).respawn);
    EXPECT_FALSE(Slot(0).dead);
    // Each slot has its own offset from the given point, here (0, 4, 2) for slot 0 and (-4, 0, 2)
    // for slot 2, so the returning players do not stand inside one another.
    EXPECT_EQ(Slot(0).respawnLoc, glm::vec3(10, 24, 32));
    EXPECT_EQ(Slot(2).respawnLoc, glm::vec3(6, 20, 32));
    EXPECT_FALSE(Slot(3).respawn);

    // Healing goes through a buff and leaves the health as it is for now. With an expiry of 0 the
    // resource manager applies it once, in its next update.
    const std::vector<ResourceBuff>& buffs = living->GetComponent<ResourceStore>()->resourceBuffs;
    ASSERT_EQ(buffs.size(), 1u);
    EXPECT_EQ(buffs[0].type, e_rtHealth);
    EXPECT_EQ(buffs[0].amount, 100);
    EXPECT_EQ(buffs[0].interval, 1.0f);
    EXPECT_EQ(buffs[0].expireTime, 0.0f);
    const std::vector<Entity*> created = TakeCreated();
    // The one new entity is the burst at the living player. The dead get their respawn flag here
    // and no entity yet.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(D().GetParentEntityDef(created[0])->m_name, "EMITTER_HEALTH_BURST");
    EXPECT_EQ(created[0]->GetComponent<Transform>()->pos, glm::vec3(7, 8, 9));
}

TEST_F(GameplayFunctionTest, SoundsShadowsDistanceAndTheSingletonsScriptsSet)
{
    Lua("PostSFXEvent(300) PostSFXEvent(SFX_Event.PLAY_GATE) PostBGMEvent(BGM_Event.BEGIN_BGM_BATTLE) "
        "SetMaxPlayerDistance(12.5) "
        "SetShadowcasterPosition(1, -2, 3) "
        "GetCameraShakeComponent():Set('timer', 2) "
        "GetBossUIComponent():Set('name', 'Duck')");
    // The event number keeps its low 8 bits, so 300 becomes 300 - 256 = 44. The queue holds the
    // sounds in the order they were posted.
    EXPECT_EQ(Singleton<GlobalAudio>()->sfxQueue,
              (std::vector<SFX_Event>{static_cast<SFX_Event>(44), PLAY_GATE}));
    EXPECT_EQ(Singleton<GlobalAudio>()->bgmQueue, std::vector<BGM_Event>{BEGIN_BGM_BATTLE});
    EXPECT_EQ(Singleton<PlayerDataComponent>()->m_maxPlayerDistance, 12.5f);
    EXPECT_EQ(Singleton<ShadowBufferComponent>()->ShadowCaster, glm::vec3(1, -2, 3));
    EXPECT_EQ(Singleton<CameraShakeComponent>()->timer, 2.0f);
    EXPECT_EQ(Singleton<BossUIComponent>()->name, "Duck");
}

TEST_F(GameplayFunctionTest, WrongArgumentsGiveNilOrNothingButNeverALuaError)
{
    // Calls each function first with nothing and then with tables, a string and a function where
    // other types belong. pcall catches a failure, so the loop goes on and collects the names and
    // messages of all that failed. A new script function has to be added to this list by hand.
    Lua("names = {}\n"
        "for _, f in ipairs({'GetScriptComponent', 'GetPassiveTrigger', 'GetResourceStoreComponent',"
        "  'GetResourceEntry', 'GetTransformComponent', 'GetScriptEntityByIndex', 'GetScriptEntityCount',"
        "  'GetTranslatorComponent', 'GetRotatorComponent', 'GetBossComponent', 'GetRenderComponent',"
        "  'GetCharacterControllerComponent', 'GetBossUIComponent', 'NewCameraBehavior',"
        "  'GetDefaultCameraBehavior', 'ResetCameraBehaviorToDefault', 'PopCameraBehavior',"
        "  'CreateEntityFromLua', 'CreateEntityFromLuaWithOrientationDeg', 'DestroyEntityFromLuaFromID',"
        "  'DestroyEntityFromLua', 'WinGameFromLua', 'GetEntityIDFromLua', 'SetAllPlayerInputActive',"
        "  'GetActivePlayer', 'SetTaggedEntityInGlobalBlackboard', 'SetTaggedValueInGlobalBlackboard',"
        "  'GetTaggedEntityInGlobalBlackboard', 'GetTaggedValueInGlobalBlackboard', "
        "'GetCameraShakeComponent',"
        "  'GetNumActivePlayers', 'GetClosestPlayer', 'RespawnAllDeadPlayers', 'SetMaxPlayerDistance',"
        "  'PostSFXEvent', 'PostBGMEvent', 'SetShadowcasterPosition'}) do names[#names + 1] = f end\n"
        "failures, bound = {}, 0\n"
        "for _, name in ipairs(names) do\n"
        "  if type(_G[name]) == 'function' then bound = bound + 1 end\n"
        "  for _, args in ipairs({{}, {{}, 'text', {}, print, {}, {}, {}}}) do\n"
        "    local ok, message = pcall(_G[name], table.unpack(args))\n"
        "    if not ok then failures[#failures + 1] = name .. ': ' .. tostring(message) end\n"
        "  end\n"
        "end\n"
        "failed = table.concat(failures, '; ')");
    // Counts the names that are bound to a function, because calling a missing one would look like
    // just another failure.
    EXPECT_EQ(Number("bound"), 37);
    lua_getglobal(L(), "failed");
    // The text belongs to Lua and is sure to live only while it is on the stack, so it is compared
    // before the pop. On a failure the comparison prints the collected messages.
    EXPECT_STREQ(lua_tostring(L(), -1), "");
    lua_pop(L(), 1);
    // A table where a pointer is expected is reported and read as nil.
    while (Expect("!\"Pointer types are not compatible!\""))
        ;
}
} // namespace
