// Passive triggers: which contacts count, the all-players and any-player rules, firing once.

#include "Game/PassiveTriggerRoutine.h"
#include "Tests/Game/ScriptTest.h"

#include <deque>
#include <vector>

namespace
{
/// One contact of the trigger's collider: who touches it (an index into the touchers, or -1 for
/// an entity that is gone) and whether that side is static.
struct Touch
{
    int who;
    // Applies to the toucher's side of the contact; the trigger's own side keeps its default.
    bool isStatic = false;
};

// One row gives the rule, the number of active players, the contacts in scan order, and what one
// update must leave behind. The order of the contacts matters, because the any-player rule stops
// at the first player it meets.
struct TriggerCase
{
    const char* what;
    bool useAllPlayers;
    unsigned activePlayers;
    std::vector<Touch> touches;
    bool fires;
    // One flag for each of the four slots; a player of no slot sets none of them.
    std::vector<bool> inside;
};

// The touchers: players in slots 0 and 1, a player of no slot (4), and an entity that is no
// player.
constexpr int kSlot0 = 0, kSlot1 = 1, kNoSlot = 2, kNoPlayer = 3, kGone = -1;

// With all players required, the distinct slots inside must reach the active count, and that count
// must not be 0: two contacts of slot 0 give 1 of 2 and do not fire, while 2 inside with 1 active
// do. With any player, the first non-static player ends the scan, so slot 1 stays false behind
// slot 0, and a player of no slot hides slot 0 behind it. With no active players the flag is set,
// yet nothing fires.
const TriggerCase kTriggerCases[] = {
    {"AllPlayersOneOfTwoInside", true, 2, {{kSlot0}}, false, {true, false, false, false}},
    {"AllPlayersBothInside", true, 2, {{kSlot1}, {kSlot0}}, true, {true, true, false, false}},
    {"AllPlayersTwoContactsOfOnePlayerCountOnce",
     true,
     2,
     {{kSlot0}, {kSlot0}},
     false,
     {true, false, false, false}},
    {"AllPlayersStaticNonPlayerAndGoneCountForNothing",
     true,
     1,
     {{kSlot0, true}, {kNoPlayer}, {kGone}, {kNoSlot}},
     false,
     {false, false, false, false}},
    {"AllPlayersMoreInsideThanActive", true, 1, {{kSlot0}, {kSlot1}}, true, {true, true, false, false}},
    {"AllPlayersNoActivePlayers", true, 0, {{kSlot0}, {kSlot1}}, false, {true, true, false, false}},
    {"AnyPlayerOneInside", false, 2, {{kSlot1}}, true, {false, true, false, false}},
    {"AnyPlayerTheFirstPlayerEndsTheScan", false, 2, {{kSlot0}, {kSlot1}}, true, {true, false, false, false}},
    {"AnyPlayerOfNoSlotEndsTheScanWithNothing",
     false,
     2,
     {{kNoSlot}, {kSlot0}},
     false,
     {false, false, false, false}},
    {"AnyPlayerSkipsStaticAndNonPlayers",
     false,
     1,
     {{kSlot1, true}, {kNoPlayer}, {kSlot0}},
     true,
     {true, false, false, false}},
    {"AnyPlayerNoActivePlayers", false, 0, {{kSlot0}}, false, {true, false, false, false}},
};

class PassiveTriggerTest : public Testing::ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The touchers are pushed in the order of the constants kSlot0, kSlot1, kNoSlot and
        // kNoPlayer, which index them. Number 4 is one past the last of the four slots.
        for (unsigned playerNum : {0u, 1u, 4u})
        {
            Entity* player = Clone("HERO");
            player->GetComponent<PlayerController>()->playerNum = playerNum;
            m_touchers.push_back(player);
        }
        m_touchers.push_back(Clone("EFFECT"));
        m_trigger = Clone("TRIGGER");
        // The ids are laid out as Touching expects: the trigger at 0, the four touchers at 1 to 4,
        // and the id of no entity last.
        m_ids.push_back(m_trigger->GetId());
        for (const Entity* toucher : m_touchers)
            m_ids.push_back(toucher->GetId());
        m_ids.push_back(999999);
    }

    PassiveTriggerRoutine& Routine() { return Get<PassiveTriggerRoutine>("PassiveTriggerRoutine"); }
    PassiveTrigger& Trigger() { return *m_trigger->GetComponent<PassiveTrigger>(); }
    ScriptComponent& Script() { return *m_trigger->GetComponent<ScriptComponent>(); }

    /// Gives the trigger's collider these contacts, its own side first or second by turns.
    void Touching(const std::vector<Touch>& touches)
    {
        std::vector<FtCollisionRecord>& contacts = m_trigger->GetComponent<Collider>()->contacts;
        contacts.clear();
        for (const Touch& touch : touches)
        {
            FtCollisionRecord contact;
            void* self = &m_ids[0];
            // Touchers are shifted by one past the trigger's own id: kSlot1 is m_ids[2], and kGone
            // takes the last entry, m_ids[5]. The contact keeps a pointer to the element, which
            // must therefore not move.
            void* other = &m_ids[touch.who == kGone ? m_ids.size() - 1 : touch.who + 1];
            // The first contact has the trigger as A, the second as B, and so on, so the routine
            // has to find out which side is its own.
            const bool selfFirst = contacts.size() % 2 == 0;
            contact.userDataA = selfFirst ? self : other;
            contact.userDataB = selfFirst ? other : self;
            (selfFirst ? contact.isStaticB : contact.isStaticA) = touch.isStatic;
            contacts.push_back(contact);
        }
    }

    std::vector<Entity*> m_touchers;
    Entity* m_trigger = nullptr;
    /// The trigger's id, the touchers' ids, then an id that names no entity.
    std::deque<unsigned> m_ids;
};

class PassiveTriggerCaseTest : public PassiveTriggerTest, public ::testing::WithParamInterface<TriggerCase>
{
};

TEST_P(PassiveTriggerCaseTest, ContactsOfPlayersFireTheTriggerByItsRule)
{
    const TriggerCase& c = GetParam();
    // The announcement comes before the contacts and the update because it resets the inside
    // flags.
    Routine().OnEntityCreated(m_trigger);
    Trigger().useAllPlayers = c.useAllPlayers;
    Singleton<PlayerDataComponent>()->m_activePlayers = c.activePlayers;
    Touching(c.touches);
    Routine().Update(0.1f);
    EXPECT_EQ(Trigger().alreadyTriggered, c.fires);
    EXPECT_EQ(Script().scriptActive, c.fires);
    EXPECT_EQ(Trigger().playersInside, c.inside);
}

INSTANTIATE_TEST_SUITE_P(Cases, PassiveTriggerCaseTest, ::testing::ValuesIn(kTriggerCases),
                         Testing::CaseName<TriggerCase>);

TEST_F(PassiveTriggerTest, AFiredTriggerIsNotTestedAgainUntilItIsArmed)
{
    // Six set flags, wrong in both number and value, show that the announcement resizes the list
    // as well as clearing it.
    Trigger().playersInside = {true, true, true, true, true, true};
    Routine().OnEntityCreated(m_trigger);
    EXPECT_EQ(Trigger().playersInside, std::vector<bool>(4, false)) << "four flags, cleared at announcement";
    Singleton<PlayerDataComponent>()->m_activePlayers = 1;
    Touching({{kSlot0}});
    Routine().Update(0.1f);
    ASSERT_TRUE(Trigger().alreadyTriggered);

    // A script switches its script off again; the fired trigger changes nothing.
    Script().scriptActive = false;
    // If the fired trigger were still scanned, this contact would set flag 1 and switch the script
    // on again.
    Touching({{kSlot1}});
    Routine().Update(0.1f);
    EXPECT_FALSE(Script().scriptActive);
    EXPECT_EQ(Trigger().playersInside[1], false);

    Trigger().alreadyTriggered = false;
    // The contact of slot 1 is still on the collider, so arming alone is enough and no new touch
    // is needed.
    Routine().Update(0.1f);
    EXPECT_TRUE(Script().scriptActive) << "armed again, it fires again";
}

TEST_F(PassiveTriggerTest, TheScriptUpdatesInTheFrameTheTriggerFires)
{
    // The update function counts its calls in a Lua global that starts out as nil, hence the "or
    // 0".
    m_dir.Write("Scripts/Trap.lua", "function TrapInitialize(e) end function TrapDestroy(e) end\n"
                                    "function TrapUpdate(e, dt) trapUpdates = (trapUpdates or 0) + 1 end\n");
    Script().scriptName = "Trap";
    Singleton<PlayerDataComponent>()->m_activePlayers = 1;
    Frame(); // the clones are announced at its end
    // The contact is added after the first frame, whose closing announcement clears the trigger's
    // inside flags.
    Touching({{kSlot0}});
    Frame();
    EXPECT_TRUE(Trigger().alreadyTriggered);
    // A count of 1 after the second frame means the script routine ran after the trigger routine;
    // in the opposite order the script would still be inactive at its turn and the count would be
    // missing.
    EXPECT_EQ(Number("trapUpdates"), 1);
}
} // namespace
