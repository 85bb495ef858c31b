/*
 * Pins down how each behavior tree node type acts by ticking small trees and comparing the
 * returned status and the logged leaf events after every tick. Most cases are rows of one table: a
 * row builds its tree in an arena, a Behavior runs it, and the parameterized test compares each
 * tick with the row. The random selector is checked against an order recomputed from the same
 * rand() seed, and Lua leaves are also tested directly through scripts. The event log is shared by
 * all of these, so tests empty it before they start and after each comparison.
 */
#include "Core/AnyType.h"
#include "Core/BTNodes.h"
#include "Core/BehaviorTree.h"
#include "Tests/Core/BehaviorTreeTestNodes.h"
#include "Core/LuaStateManager.h"
#include "Tests/Core/LuaTestTypes.h"
#include "Tests/Support/TestSupport.h"

#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

using BTTest::Arena;
using BTTest::TakeEvents;

namespace
{
struct Tick
{
    char status;
    const char* events;
};

struct Shape
{
    const char* name;
    // Called inside the running test and not while the table is filled, because the arena and the
    // Lua state of s_lua exist only then.
    std::function<BT::Node*(Arena&)> build;
    float dt;
    std::vector<Tick> ticks;
    /// The check the shape reports, once; null for none.
    const char* assertion = nullptr;
};

/// The state of the running shape test, for the rows with Lua leaves.
Lua::LuaStateManager* s_lua = nullptr;

// Reads s_lua at the time of the call, so it may only be used from a build function that runs
// inside a TreeShapeTest.
BT::Node* LuaLeaf(Arena& a, const char* function)
{
    return a.New<BT::LuaNode>(s_lua, function);
}

/// Lua's Note(text): the text joins the event log.
int Note(lua_State* L)
{
    // The trailing space separates this entry from the next, so Lua notes and leaf events mix in
    // the order they happen.
    BTTest::Events() += std::string(lua_tostring(L, 1)) + " ";
    return 0;
}

BT::Node* Negate(Arena& a, BT::Node* child)
{
    return a.Decorate(a.New<BT::TDecorator<BT::Negate>>(), child);
}

BT::Node* Repeat(Arena& a, unsigned count, BT::Node* child)
{
    return a.Decorate(a.New<BT::RepeatNode>(count), child);
}

// A leaf's second argument lists its results, one letter per update, and the last letter repeats.
// The position belongs to the node and not to its task: with "SF" under a repeat, the first run
// succeeds and the newly started second run fails.
const std::vector<Shape>& Shapes()
{
    static const std::vector<Shape> shapes = {
        {"SequenceAllSucceedInOneTick",
         [](Arena& a) {
             // A finished child is released before the next one starts. The last child is not
             // released in the tick that ends the sequence, so no ~B appears.
             return a.Composite<BT::Sequence>({a.Leaf("A", "S"), a.Leaf("B", "S")});
         },
         0.1f,
         {{'S', "+A A=S -A ~A +B B=S -B"}}},
        {"SequenceFailsAtSecondChild",
         [](Arena& a) {
             return a.Composite<BT::Sequence>({a.Leaf("A", "S"), a.Leaf("B", "F"), a.Leaf("C", "S")});
         },
         0.1f,
         {{'F', "+A A=S -A ~A +B B=F -B"}}},
        {"SequenceWaitsForARunningChild",
         [](Arena& a) {
             // On the second tick A is updated without another +A, so a running child is resumed
             // and not restarted.
             return a.Composite<BT::Sequence>({a.Leaf("A", "RS"), a.Leaf("B", "S")});
         },
         0.1f,
         {{'R', "+A A=R"}, {'S', "A=S -A ~A +B B=S -B"}}},
        {"SequenceStartsOverAfterInvalid",
         [](Arena& a) {
             // An invalid child makes the next tick start from the first child again. The stale B
             // is released first, and its second run then takes the S from "IS".
             return a.Composite<BT::Sequence>({a.Leaf("A", "S"), a.Leaf("B", "IS")});
         },
         0.1f,
         {{'I', "+A A=S -A ~A +B B=I -B"}, {'S', "~B +A A=S -A ~A +B B=S -B"}}},
        {"EmptySequenceSucceeds", [](Arena& a) { return a.Composite<BT::Sequence>({}); }, 0.1f, {{'S', ""}}},
        {"SelectorSucceedsAtSecondChild",
         [](Arena& a) {
             return a.Composite<BT::Selector>({a.Leaf("A", "F"), a.Leaf("B", "S"), a.Leaf("C", "S")});
         },
         0.1f,
         {{'S', "+A A=F -A ~A +B B=S -B"}}},
        {"SelectorFailsAfterLastChild",
         [](Arena& a) {
             return a.Composite<BT::Selector>({a.Leaf("A", "F"), a.Leaf("B", "F")});
         },
         0.1f,
         {{'F', "+A A=F -A ~A +B B=F -B"}}},
        {"EmptySelectorFails", [](Arena& a) { return a.Composite<BT::Selector>({}); }, 0.1f, {{'F', ""}}},
        {"LoopSequenceGoesBackToFirstChildInTheSameTick",
         [](Arena& a) {
             // A tick stops after as many successes as there are children. In the fourth tick B
             // and then A succeed, which makes two, so B waits for the fifth tick, where the order
             // is again B and then A.
             return a.Composite<BT::LoopSequence>({a.Leaf("A", "S"), a.Leaf("B", "RRRS")});
         },
         0.1f,
         {{'R', "+A A=S -A ~A +B B=R"},
          {'R', "B=R"},
          {'R', "B=R"},
          {'R', "B=S -B ~B +A A=S -A ~A"},
          {'R', "+B B=S -B ~B +A A=S -A ~A"}}},
        {"LoopSequenceGivesBackAfterOnePass",
         [](Arena& a) {
             // The result is R although both children succeed. Without the limit of one pass,
             // children that succeed at once would keep the tick looping forever.
             return a.Composite<BT::LoopSequence>({a.Leaf("A", "S"), a.Leaf("B", "S")});
         },
         0.1f,
         {{'R', "+A A=S -A ~A +B B=S -B ~B"}, {'R', "+A A=S -A ~A +B B=S -B ~B"}}},
        {"LoopSequenceReturnsAFailure",
         [](Arena& a) {
             return a.Composite<BT::LoopSequence>({a.Leaf("A", "S"), a.Leaf("B", "F")});
         },
         0.1f,
         {{'F', "+A A=S -A ~A +B B=F -B"}}},
        {"ActiveSelectorPreemptsTheRunningChild",
         [](Arena& a) {
             // A is tried afresh on every tick while B keeps running. When A succeeds on the third
             // tick, B is released in the middle of its run, so ~B appears without a -B.
             return a.Composite<BT::ActiveSelector>({a.Leaf("A", "FFS"), a.Leaf("B", "R")});
         },
         0.1f,
         {{'R', "+A A=F -A ~A +B B=R"}, {'R', "+A A=F -A ~A B=R"}, {'S', "+A A=S -A ~B"}}},
        {"ActiveSelectorGoesOnAfterTheRunningChildFails",
         [](Arena& a) {
             // On the second tick the resumed B fails and is released, and the selector goes on to
             // C in the same tick.
             return a.Composite<BT::ActiveSelector>({a.Leaf("A", "F"), a.Leaf("B", "RF"), a.Leaf("C", "S")});
         },
         0.1f,
         {{'R', "+A A=F -A ~A +B B=R"}, {'S', "+A A=F -A ~A B=F -B ~B +C C=S -C"}}},
        {"ActiveSelectorAllFail",
         [](Arena& a) {
             // Here the last failed child is released within the tick, unlike in the plain
             // selector, where the events end with -B.
             return a.Composite<BT::ActiveSelector>({a.Leaf("A", "F"), a.Leaf("B", "F")});
         },
         0.1f,
         {{'F', "+A A=F -A ~A +B B=F -B ~B"}}},
        {"EmptyActiveSelectorIsInvalid",
         [](Arena& a) { return a.Composite<BT::ActiveSelector>({}); },
         0.1f,
         {{'I', ""}},
         "currState != BH_INVALID"},
        {"NegateSuccess", [](Arena& a) { return Negate(a, a.Leaf("A", "S")); }, 0.1f, {{'F', "+A A=S -A"}}},
        {"NegateFailure", [](Arena& a) { return Negate(a, a.Leaf("A", "F")); }, 0.1f, {{'S', "+A A=F -A"}}},
        {"NegateKeepsRunningAndInvalid",
         [](Arena& a) { return Negate(a, a.Leaf("A", "RI")); },
         0.1f,
         {{'R', "+A A=R"}, {'I', "A=I -A"}}},
        {"NegateWithoutChild",
         [](Arena& a) { return a.New<BT::TDecorator<BT::Negate>>(); },
         0.1f,
         {{'I', ""}},
         "node != nullptr"},
        {"RepeatThreeTimesInOneTick",
         [](Arena& a) { return Repeat(a, 3, a.Leaf("A", "S")); },
         0.1f,
         {{'S', "+A A=S -A ~A +A A=S -A ~A +A A=S -A"}}},
        {"RepeatFailsAtFirstFailure",
         [](Arena& a) { return Repeat(a, 3, a.Leaf("A", "SF")); },
         0.1f,
         {{'F', "+A A=S -A ~A +A A=F -A"}}},
        {"RepeatWaitsForARunningChild",
         [](Arena& a) { return Repeat(a, 2, a.Leaf("A", "RSS")); },
         0.1f,
         {{'R', "+A A=R"}, {'S', "A=S -A ~A +A A=S -A"}}},
        {"RepeatCountZeroRunsOnce",
         [](Arena& a) { return Repeat(a, 0, a.Leaf("A", "S")); },
         0.1f,
         {{'S', "+A A=S -A"}},
         "count > 0"},
        {"WaitCountsTheFirstTick",
         [](Arena& a) { return a.New<BT::WaitNode>(1.0f); },
         0.25f,
         {{'R', ""}, {'R', ""}, {'R', ""}, {'S', ""}}},
        {"WaitOfZeroSucceedsAtOnce", [](Arena& a) { return a.New<BT::WaitNode>(0.0f); }, 0.25f, {{'S', ""}}},
        {"LuaLeafRunsUntilItSetsSuccess",
         [](Arena& a) {
             // Count sets running for its first two calls and success on the third, so A starts
             // only in the third tick.
             return a.Composite<BT::Sequence>({LuaLeaf(a, "Count"), a.Leaf("A", "S")});
         },
         0.25f,
         {{'R', "L0.25"}, {'R', "L0.25"}, {'S', "L0.25 +A A=S -A"}}},
        {"LuaLeafWithoutStatusAsksToStartOver",
         [](Arena& a) {
             return a.Composite<BT::Sequence>({a.Leaf("A", "S"), LuaLeaf(a, "Forget")});
         },
         0.5f,
         {{'I', "+A A=S -A ~A L0.5"}},
         "m_luaBlackboard->status != BT::BH_INVALID"},
        {"WaitInsideASequence",
         [](Arena& a) {
             // The first tick already counts towards the wait: two steps of 0.25 reach 0.5, and A
             // runs in that same second tick.
             return a.Composite<BT::Sequence>({a.New<BT::WaitNode>(0.5f), a.Leaf("A", "S")});
         },
         0.25f,
         {{'R', ""}, {'S', "+A A=S -A"}}},
    };
    return shapes;
}

// GoogleTest finds this overload through the namespace of Shape and prints the row's name in place
// of its raw bytes.
void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

class TreeShapeTest : public LuaTest::LuaFixture, public ::testing::WithParamInterface<Shape>
{
protected:
    TreeShapeTest()
    {
        // The class and the enum are bound before any leaf runs, because the script functions use
        // lb:Get, lb:Set and the Status table.
        m_lua->BindClass(meta::Cast<meta::StructType>(meta::Instance::Get<LuaBlackboard>()));
        m_lua->BindEnum(meta::Cast<meta::EnumType>(meta::Instance::Get<BT::Status>()));
        m_lua->BindFunction(Note, "Note");
        Exec("calls = 0\n"
             "function Count(lb)\n"
             "  calls = calls + 1\n"
             "  Note('L' .. lb:Get('deltaTime'))\n"
             "  lb:Set('status', calls < 3 and Status.BH_RUNNING or Status.BH_SUCCESS)\n"
             "end\n"
             "function Forget(lb) Note('L' .. lb:Get('deltaTime')) end\n");
        // Published for the build functions of the rows. The destructor clears it, so the pointer
        // does not outlive this fixture's state.
        s_lua = m_lua.get();
    }
    ~TreeShapeTest() override { s_lua = nullptr; }
};

TEST_P(TreeShapeTest, StatusesAndEventsPerTick)
{
    const Shape& shape = GetParam();
    TakeEvents();
    // Declared before the behavior and therefore destroyed after it, so the nodes outlast the
    // behavior that runs them.
    Arena arena;
    BT::Node* root = shape.build(arena);

    BT::Behavior behavior;
    behavior.Setup(*root);
    for (size_t i = 0; i < shape.ticks.size(); ++i)
    {
        SCOPED_TRACE("tick " + std::to_string(i + 1));
        EXPECT_EQ(BTTest::StatusLetter(behavior.Tick(shape.dt)), shape.ticks[i].status);
        EXPECT_EQ(TakeEvents(), shape.ticks[i].events);
    }
    if (shape.assertion)
    {
        EXPECT_TRUE(Expect(shape.assertion));
    }
}

// GoogleTest builds the test names from the row names, so these must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Nodes, TreeShapeTest, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) { return info.param.name; });

// The permutation the random selector draws: the classic shuffle over rand(), then one swap per
// position with a position drawn from rand().
std::vector<unsigned> ExpectedOrder(unsigned seed, unsigned count)
{
    // The draws below must match the selector's in number and order, since one extra rand() call
    // would shift all later positions. For four children there are three draws in the first loop
    // and four in the second.
    std::srand(seed);
    std::vector<unsigned> order(count);
    std::iota(order.begin(), order.end(), 0u);
    for (unsigned i = 1; i < count; ++i)
    {
        const unsigned j = static_cast<unsigned>(std::rand()) % (i + 1);
        std::swap(order[i], order[j]);
    }
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned j = static_cast<unsigned>(std::rand()) % count;
        std::swap(order[i], order[j]);
    }
    return order;
}

class RandomSelectorTest : public Testing::CheckedTest
{
protected:
    void SetUp() override { TakeEvents(); }
    Arena m_arena;
};

/// The events of trying the children named by order, each "+X X=r -X", until the one that
/// succeeds (none when success is 0).
std::string Tries(const std::vector<unsigned>& order, char success)
{
    std::string events;
    for (unsigned index : order)
    {
        const std::string n(1, static_cast<char>('A' + index));
        // The last character is the name of the child just tried, so it also names the release.
        // With the order 2, 0, 1 and success 'B' the result is "+C C=F -C ~C +A A=F -A ~A +B B=S
        // -B".
        if (!events.empty())
            events += " ~" + std::string(1, events[events.size() - 1]) + " ";
        const bool succeeds = n[0] == success;
        events += "+" + n + " " + n + "=" + (succeeds ? "S" : "F") + " -" + n;
        if (succeeds)
            break;
    }
    return events;
}

TEST_F(RandomSelectorTest, TriesEveryChildOnceInTheSeededOrder)
{
    BT::Node* root = m_arena.Composite<BT::RandomSelector>(
        {m_arena.Leaf("A", "F"), m_arena.Leaf("B", "F"), m_arena.Leaf("C", "F"), m_arena.Leaf("D", "F")});
    for (unsigned seed : {1u, 7u, 12345u})
    {
        SCOPED_TRACE(seed);
        const std::vector<unsigned> order = ExpectedOrder(seed, 4);
        // ExpectedOrder has used up draws, so the generator is seeded again right before the tick
        // in which the selector draws.
        std::srand(seed);
        BT::Behavior behavior;
        behavior.Setup(*root);
        EXPECT_EQ(behavior.Tick(0.0f), BT::BH_FAILURE);
        EXPECT_EQ(TakeEvents(), Tries(order, 0));
        auto* task = static_cast<BT::RandomSelector*>(behavior.GetTask());
        EXPECT_EQ(task->GetOrder(), order);
        // Terminating brings out the remaining events of this run. They are dropped so that the
        // next seed starts with an empty log.
        behavior.Terminate();
        TakeEvents();
    }
}

// Only B succeeds, so its place in the drawn order decides how many children are tried. Those
// behind it must leave no events.
TEST_F(RandomSelectorTest, StopsAtTheFirstChildThatDoesNotFail)
{
    BT::Node* root = m_arena.Composite<BT::RandomSelector>(
        {m_arena.Leaf("A", "F"), m_arena.Leaf("B", "S"), m_arena.Leaf("C", "F")});
    for (unsigned seed : {3u, 99u, 2024u})
    {
        SCOPED_TRACE(seed);
        const std::vector<unsigned> order = ExpectedOrder(seed, 3);
        std::srand(seed);
        BT::Behavior behavior;
        behavior.Setup(*root);
        EXPECT_EQ(behavior.Tick(0.0f), BT::BH_SUCCESS);
        EXPECT_EQ(TakeEvents(), Tries(order, 'B'));
        behavior.Terminate();
        TakeEvents();
    }
}

TEST_F(RandomSelectorTest, EmptyFails)
{
    BT::Behavior behavior;
    behavior.Setup(*m_arena.Composite<BT::RandomSelector>({}));
    EXPECT_EQ(behavior.Tick(0.0f), BT::BH_FAILURE);
}

// Lua leaves run in a state that knows the LuaBlackboard class and the Status table.
class LuaLeafTest : public LuaTest::LuaFixture
{
protected:
    LuaLeafTest()
    {
        m_lua->BindClass(meta::Cast<meta::StructType>(meta::Instance::Get<LuaBlackboard>()));
        m_lua->BindEnum(meta::Cast<meta::EnumType>(meta::Instance::Get<BT::Status>()));
    }
    Arena m_arena;
};

TEST_F(LuaLeafTest, PassesTheTimeStepAndReturnsTheStatusItSets)
{
    // The steps 0.25, 0.5 and 0.125 are exact in binary, so their text form can be compared
    // directly.
    Exec("steps = ''\n"
         "function Leaf(lb)\n"
         "  steps = steps .. lb:Get('deltaTime') .. ' '\n"
         "  calls = (calls or 0) + 1\n"
         "  lb:Set('status', calls == 3 and Status.BH_SUCCESS or Status.BH_RUNNING)\n"
         "end\n");
    Blackboard blackboard;
    BT::Behavior behavior(&blackboard);
    behavior.Setup(*m_arena.New<BT::LuaNode>(m_lua.get(), "Leaf"));
    EXPECT_EQ(behavior.Tick(0.25f), BT::BH_RUNNING);
    EXPECT_EQ(behavior.Tick(0.5f), BT::BH_RUNNING);
    EXPECT_EQ(behavior.Tick(0.125f), BT::BH_SUCCESS);
    EXPECT_EQ(Text("steps"), "0.25 0.5 0.125 ");

    auto* task = static_cast<BT::LuaFunctionTask*>(behavior.GetTask());
    // The leaf must hand on the very blackboard given to the behavior, so the pointers are
    // compared.
    EXPECT_EQ(task->GetLuaBlackboard()->blackboard, &blackboard);
}

// Four ways to end without a valid status: the function sets none, sets a number outside the enum,
// raises an error before setting one, or does not exist. Only the last also reports the failed
// function lookup.
TEST_F(LuaLeafTest, AStatusLeftUnsetOrOutOfRangeIsInvalid)
{
    Exec("function Forgets(lb) end\n"
         "function Wild(lb) lb:Set('status', 7) end\n"
         "function Fails(lb) error('broken leaf') end\n");
    for (const char* name : {"Forgets", "Wild", "Fails", "Undefined"})
    {
        SCOPED_TRACE(name);
        BT::Behavior behavior;
        behavior.Setup(*m_arena.New<BT::LuaNode>(m_lua.get(), name));
        EXPECT_EQ(behavior.Tick(0.1f), BT::BH_INVALID);
        EXPECT_TRUE(Expect("m_luaBlackboard->status != BT::BH_INVALID"));
        if (std::string(name) == "Undefined")
        {
            EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)"));
        }
    }
}

} // namespace
