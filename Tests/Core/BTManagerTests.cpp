// The tree manager: the two-pass load of the tree scripts, the tree functions with their checks,
// its Lua state with the script API, and its rebuild at a level load.

#include "Core/BTManager.h"
#include "Core/BTNodes.h"
#include "Core/BTScriptFunctionList.h"
#include "Tests/Core/BehaviorTreeTestNodes.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Base/Log.h"
#include "Core/LuaStateManager.h"
#include "Tests/Core/RoutineTestRoutine.h"

#include <set>
#include <string>

namespace
{
using SequenceNode = BT::TComposite<BT::Sequence>;
using SelectorNode = BT::TComposite<BT::Selector>;

// Fixture for tests that put Lua scripts on disk and then load them. A test writes its scripts
// before it calls BTManager::Create, since creation is what reads them; a script written
// afterwards would only be seen by the next manager.
class BTManagerTest : public Testing::RoutineTest
{
protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        m_dir.Write("Scripts/Vector.lua", "Vector = {}\n");
        m_log = Log::CreateLog("Log_Core.txt");
        SetCoreLog(m_log);
    }
    void TearDown() override
    {
        // A test may end with no manager, as the Design test does, so the pointer is checked
        // first. Shutdown drops the state and the trees but leaves the object in place, hence the
        // separate delete.
        if (BTManager* manager = BTManager::GetInstance())
        {
            BTManager::Shutdown();
            delete manager;
        }
        // The core log pointer is cleared before the log is destroyed, so nothing can log through
        // a dangling pointer in between.
        SetCoreLog(nullptr);
        Log::DestroyLog(m_log);
        RoutineTest::TearDown();
    }

    void Script(const std::string& name, const std::string& text) const
    {
        m_dir.Write("Scripts/BehaviorTrees/" + name, text);
    }
    std::string CoreLogText() const
    {
        // The log is written out first, so the text read back includes the messages of the current
        // test.
        m_log->Write();
        return m_dir.Read("Log_Core.txt");
    }
    BTManager& Manager() const { return BTManager::Get(); }
    /// Runs a chunk in the tree manager's state; fails the test on a Lua error.
    void Exec(const std::string& code) const
    {
        // The first GetLuaState gives the wrapper and the second the raw state, so this needs a
        // manager that has not been shut down.
        lua_State* L = Manager().GetLuaState()->GetLuaState();
        if (luaL_dostring(L, code.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << "Lua error: " << lua_tostring(L, -1);
            // A failed chunk leaves its message on the Lua stack. Popping it keeps the stack
            // balanced for the next call.
            lua_pop(L, 1);
        }
    }
    // An undefined global reads as nil, so passing LUA_TNIL asks for absence. The value is popped
    // again, which leaves the stack as it was.
    bool IsGlobal(const char* name, int type) const
    {
        lua_State* L = Manager().GetLuaState()->GetLuaState();
        lua_getglobal(L, name);
        const bool is = lua_type(L, -1) == type;
        lua_pop(L, 1);
        return is;
    }
    /// Ticks the named tree once for a fresh agent.
    BT::Status TickOnce(const char* tree, Blackboard* blackboard = nullptr) const
    {
        BT::Node* root = Manager().GetBTNode(tree);
        // A missing tree gives the same BH_INVALID as a leaf that sets no status. A test that
        // expects BH_INVALID should therefore look the tree up separately.
        if (!root)
            return BT::BH_INVALID;
        // The behavior lives for this call only, so a running node keeps no progress between two
        // calls. Lua globals do persist, because they belong to the manager's state.
        BT::Behavior behavior(blackboard);
        behavior.Setup(*root);
        return behavior.Tick(0.1f);
    }

    Log* m_log = nullptr;
};

const char* const kSucceed = "function Succeed(lb) lb:Set('status', Status.BH_SUCCESS) end\n";

// The tree in a_tree.lua names a function that z_helpers.lua defines. It is found because the
// function definitions of every script are loaded before the Create functions build trees. The
// tick then passes Succeed and a wait of zero, so the sequence succeeds at once.
TEST_F(BTManagerTest, LeafFindsAFunctionOfALaterFile)
{
    Script("a_tree.lua", "function Create()\n"
                         "  BeginBT('T')\n"
                         "  AddCompositeNode('Sequence')\n"
                         "    AddLuaNode('Succeed')\n"
                         "    AddWaitNode(0)\n"
                         "  EndNode()\n"
                         "  EndBT()\n"
                         "end\n");
    Script("z_helpers.lua", kSucceed);
    BTManager::Create();
    EXPECT_EQ(CoreLogText().find("not found"), std::string::npos);
    EXPECT_EQ(TickOnce("T"), BT::BH_SUCCESS);
    EXPECT_EQ(Manager().GetBTNode("Unknown"), nullptr);
}

// Both scripts build a tree called Same, one with a Sequence root and one with a Selector root.
// The root's type therefore shows which of the two was kept.
TEST_F(BTManagerTest, ALaterTreeOfTheSameNameReplacesTheEarlierOne)
{
    Script("a.lua", "function Create() BeginBT('Same') AddCompositeNode('Sequence') AddWaitNode(1) EndNode() "
                    "EndBT() end\n");
    Script("b.lua", "function Create() BeginBT('Same') AddCompositeNode('Selector') AddWaitNode(1) EndNode() "
                    "EndBT() end\n");
    BTManager::Create();
    EXPECT_NE(dynamic_cast<SelectorNode*>(Manager().GetBTNode("Same")), nullptr);
}

// Create is one global shared by the scripts, so a file without its own Create leaves the previous
// one in place. In the building pass a.lua sets built to 0 and its Create makes it 1; b.lua then
// defines nothing new, and the same Create makes it 2.
TEST_F(BTManagerTest, AScriptWithoutCreateRunsTheEarlierCreateAgain)
{
    Script("a.lua",
           "built = 0\nfunction Create() built = built + 1 BeginBT('A') AddCompositeNode('Sequence') "
           "EndNode() EndBT() end\n");
    Script("b.lua", "x = 1\n");
    BTManager::Create();
    lua_State* L = Manager().GetLuaState()->GetLuaState();
    lua_getglobal(L, "built");
    // b.lua's run does not reset the count a.lua's second run started
    EXPECT_EQ(lua_tonumber(L, -1), 2);
    lua_pop(L, 1);
    EXPECT_NE(Manager().GetBTNode("A"), nullptr);
}

// Composite, decorator and repeat nodes stay open until their EndNode, while wait and leaf nodes
// close themselves. The three children are checked by type and in script order, along with the
// arguments 2.5 and 3.
TEST_F(BTManagerTest, TheBuilderExampleFromAScript)
{
    Script("tree.lua", "function Create()\n"
                       "  BeginBT('Example')\n"
                       "  AddCompositeNode('Sequence')\n"
                       "    AddWaitNode(2.5)\n"
                       "    AddDecoratorNode('Negate')\n"
                       "      AddLeafNode('Selector')\n"
                       "    EndNode()\n"
                       "    AddRepeatNode(3)\n"
                       "      AddWaitNode(1)\n"
                       "    EndNode()\n"
                       "  EndNode()\n"
                       "  EndBT()\n"
                       "end\n");
    BTManager::Create();
    auto* root = dynamic_cast<SequenceNode*>(Manager().GetBTNode("Example"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildren().size(), 3u);
    auto* wait = dynamic_cast<BT::WaitNode*>(root->GetChildren()[0]);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->m_time, 2.5f);
    auto* negate = dynamic_cast<BT::TDecorator<BT::Negate>*>(root->GetChildren()[1]);
    ASSERT_NE(negate, nullptr);
    // The Selector was added with AddLeafNode, so it takes no EndNode of its own. The EndNode that
    // follows it in the script closes the Negate.
    EXPECT_NE(dynamic_cast<SelectorNode*>(negate->GetChild()), nullptr);
    auto* repeat = dynamic_cast<BT::RepeatNode*>(root->GetChildren()[2]);
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->m_count, 3u);
    EXPECT_NE(dynamic_cast<BT::WaitNode*>(repeat->GetChild()), nullptr);
}

TEST_F(BTManagerTest, UnknownLuaFunctionIsLoggedAndTheLeafStillAdded)
{
    Script("tree.lua",
           "function Create() BeginBT('T') AddCompositeNode('Sequence') AddLuaNode('Missing') EndNode() "
           "EndBT() end\n");
    BTManager::Create();
    EXPECT_TRUE(Expect("!\"Lua function not found\""));
    // The whole log is compared, so this also demands that nothing else was logged during the
    // load.
    EXPECT_EQ(CoreLogText(), "Lua functions Missing not found\n");
    auto* root = dynamic_cast<SequenceNode*>(Manager().GetBTNode("T"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildren().size(), 1u);
    auto* leaf = dynamic_cast<BT::LuaNode*>(root->GetChildren()[0]);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->m_functionName, "Missing");

    // At run time the call fails and the leaf asks to start over
    EXPECT_EQ(TickOnce("T"), BT::BH_INVALID);
    // One tick gives two reports: the name does not resolve to a function, and the status is then
    // still unset.
    EXPECT_TRUE(Expect("lua_isfunction(m_luaState, -1)"));
    EXPECT_TRUE(Expect("m_luaBlackboard->status != BT::BH_INVALID"));
}

TEST_F(BTManagerTest, TreeFunctionChecks)
{
    Script("tree.lua", "function Create()\n"
                       "  EndBT()\n"                        // nothing open: reported, nothing stored
                       "  AddCompositeNode('NoSuchNode')\n" // nothing open, unknown type: skipped
                       "  BeginBT('Good')\n"
                       "  AddCompositeNode('NoSuchNode')\n" // unknown type: skipped
                       "  AddCompositeNode('Selector') AddWaitNode(1) EndNode()\n"
                       "  EndNode()\n" // one end too many
                       "  EndBT()\n"
                       "  BeginBT('Empty') EndBT()\n" // no root: nothing stored
                       "end\n");
    BTManager::Create();
    // The first two reports come from calls made before BeginBT: the early EndBT and the first
    // AddCompositeNode. That AddCompositeNode also reports its unknown type, and so does the one
    // inside Good, which explains the second pair. The last report is for the surplus EndNode.
    EXPECT_TRUE(Expect("s_btBegin"));
    EXPECT_TRUE(Expect("s_btBegin"));
    EXPECT_TRUE(Expect("it != s_btNodeCreators.end()"));
    EXPECT_TRUE(Expect("it != s_btNodeCreators.end()"));
    EXPECT_TRUE(Expect("!m_internalNodes.empty()"));
    // The skipped NoSuchNode opened nothing, so the Selector became the root of Good. The surplus
    // EndNode did not spoil the finished tree either.
    EXPECT_NE(dynamic_cast<SelectorNode*>(Manager().GetBTNode("Good")), nullptr);
    EXPECT_EQ(Manager().GetBTNode("Empty"), nullptr);
}

// A Lua error in a_broken.lua leaves its tree begun with two composites still open. The next
// BeginBT has to drop them, or Good would be built underneath the abandoned nodes.
TEST_F(BTManagerTest, ABrokenScriptCannotGraftItsNodesIntoTheNextTree)
{
    Script("a_broken.lua", "function Create() BeginBT('Broken') AddCompositeNode('Sequence') "
                           "AddCompositeNode('Selector') error('stops here') end\n");
    Script("b_good.lua",
           "function Create() BeginBT('Good') AddCompositeNode('Sequence') AddWaitNode(1) EndNode() "
           "EndBT() end\n");
    Script("c_open.lua", "function Create() BeginBT('Open') AddCompositeNode('Sequence') end\n");
    BTManager::Create();
    // One report of each kind is expected, although two scripts leave a tree open: no BeginBT
    // follows the one in c_open.lua.
    EXPECT_TRUE(Expect("!s_btBegin"));
    EXPECT_TRUE(Expect("s_builder.IsEmpty()"));
    EXPECT_EQ(Manager().GetBTNode("Broken"), nullptr);
    EXPECT_EQ(Manager().GetBTNode("Open"), nullptr);
    auto* good = dynamic_cast<SequenceNode*>(Manager().GetBTNode("Good"));
    ASSERT_NE(good, nullptr);
    // The single child is the script's own wait node, so neither abandoned composite ended up in
    // this tree.
    EXPECT_EQ(good->GetChildren().size(), 1u);
}

TEST_F(BTManagerTest, NodeTypesExistOnlyWhileTheScriptsRun)
{
    BTManager::Create();
    // Sequence is a valid type inside a script, but the creators are gone once Create has
    // returned, so the lookup reports and gives null.
    EXPECT_EQ(BTManager::CreateNode("Sequence"), nullptr);
    EXPECT_TRUE(Expect("it != s_btNodeCreators.end()"));
}

// A load runs tree.lua twice, so loads counts to 2 in a new state. If the old state survived the
// rebuild, the second load would carry on to 4.
TEST_F(BTManagerTest, ALevelLoadGivesANewStateAndNewTrees)
{
    Script("tree.lua",
           "loads = (loads or 0) + 1\n"
           "function Create() BeginBT('T') AddRepeatNode(2) AddWaitNode(0) EndNode() EndBT() end\n");
    BTManager::Create();
    Exec("leftover = loads");
    EXPECT_TRUE(IsGlobal("leftover", LUA_TNUMBER));

    // After Shutdown the instance still exists but has no state and no trees. It has to be deleted
    // as well before Create can make a new one.
    BTManager::Shutdown();
    EXPECT_EQ(Manager().GetLuaState(), nullptr);
    EXPECT_EQ(Manager().GetBTNode("T"), nullptr);
    delete BTManager::GetInstance();
    EXPECT_EQ(BTManager::GetInstance(), nullptr);

    BTManager::Create();
    EXPECT_FALSE(IsGlobal("leftover", LUA_TNUMBER));
    Exec("loadsNow = loads");
    lua_State* L = Manager().GetLuaState()->GetLuaState();
    lua_getglobal(L, "loadsNow");
    EXPECT_EQ(lua_tonumber(L, -1), 2);
    lua_pop(L, 1);
    // Repeat runs the zero wait twice within the same tick, so one tick is enough for success.
    EXPECT_EQ(TickOnce("T"), BT::BH_SUCCESS);
}

TEST_F(BTManagerTest, TheDesignBuildsTheTreesAtItsLoadsAndEndsThemWithItself)
{
    Script("tree.lua", "function Create() BeginBT('T') AddCompositeNode('Sequence') EndNode() EndBT() end\n");
    m_dir.Write("Levels/design.txt", "");
    m_dir.Write("Levels/Empty.level", "");
    {
        // The inner block ends the Design's lifetime before the final check, which expects the
        // manager to go with it.
        Design design;
        design.LoadDesign();
        ASSERT_NE(BTManager::GetInstance(), nullptr);
        EXPECT_NE(Manager().GetBTNode("T"), nullptr);
        // This global marks the state made by LoadDesign. Its absence after LoadLevel proves that
        // the level load made a new state and did not just rebuild the trees in the old one.
        Exec("leftover = 1");

        design.LoadLevel("Empty");
        ASSERT_NE(BTManager::GetInstance(), nullptr);
        EXPECT_FALSE(IsGlobal("leftover", LUA_TNUMBER));
        EXPECT_NE(Manager().GetBTNode("T"), nullptr);
    }
    EXPECT_EQ(BTManager::GetInstance(), nullptr);
}

TEST_F(BTManagerTest, TheStateHoldsTheScriptApiAndNoGlobalTable)
{
    BTManager::Create();
    const Lua::LuaStateManager* state = Manager().GetLuaState();
    int count = 0;
// The list macro applies this to each name and function pair. Counting the expansions ties the
// list to 41 entries, so adding or removing a script function means updating the number here and
// in the signature test.
#define PT_CHECK_BOUND(name, function)                                                                       \
    EXPECT_TRUE(state->FunctionExists(name)) << name;                                                        \
    ++count;
    PT_BT_SCRIPT_FUNCTIONS(PT_CHECK_BOUND)
#undef PT_CHECK_BOUND
    EXPECT_EQ(count, 41);
    EXPECT_TRUE(IsGlobal("Status", LUA_TTABLE));
    EXPECT_TRUE(IsGlobal("SFX_Event", LUA_TTABLE));
    EXPECT_TRUE(IsGlobal("Velmor", LUA_TNIL));
    Exec("ok = Status.BH_RUNNING == 3 and SFX_Event.PLAY_NOTHING == 0");
    EXPECT_TRUE(IsGlobal("ok", LUA_TBOOLEAN));
}

// Functions with the same signature share one type object, so a set of pointers counts distinct
// signatures. LogString and BeginBT show such sharing. No manager is created here, so the
// functions are registered without one.
TEST_F(BTManagerTest, FortyOneFunctionsOfThirtyFiveSignaturesAreRegisteredAtLoad)
{
    std::set<const meta::FunctionType*> signatures;
// ASSERT_NE ends the test at a missing function, because the next statement dereferences the
// result.
#define PT_COLLECT_SIGNATURE(name, function)                                                                 \
    ASSERT_NE(meta::GetFunction(name), nullptr) << name;                                                     \
    signatures.insert(meta::GetFunction(name)->GetFunctionType());
    PT_BT_SCRIPT_FUNCTIONS(PT_COLLECT_SIGNATURE)
#undef PT_COLLECT_SIGNATURE
    EXPECT_EQ(signatures.size(), 35u);
    EXPECT_EQ(signatures.count(nullptr), 0u);
    EXPECT_EQ(meta::GetFunction("LogString")->GetFunctionType(),
              meta::GetFunction("BeginBT")->GetFunctionType());
}

TEST_F(BTManagerTest, GetChecksTheRoutinesDeclaredAccessAndConstOnlyReads)
{
    // The routine declares reads of two component types and no writes. The entity gets only a
    // Transform, so the other declared type tests the case of a missing component.
    auto& routine = Add("TreeRunner").Reads(e_ctTransform).Reads(e_ctCharacterController);
    ASSERT_TRUE(RoutineManager::Get().Initialize());
    Design design;
    Entity* entity = design.m_entityPool.Construct();
    Transform* transform = Transform::Create();
    transform->m_parent = entity;
    // The component is attached by hand, which takes both the pointer and the mask bit.
    entity->m_components[e_ctTransform] = transform;
    entity->m_componentMask.set(e_ctTransform);

    Script("tree.lua",
           "function Probe(lb)\n"
           "  local bb = lb:Get('blackboard')\n"
           "  local owner = bb:Get('owner')\n"
           "  constFound = GetTransformConst(owner, bb) ~= nil\n"
           "  noCharacter = GetCharacterControllerConst(owner, bb) == nil\n"
           "  noBlackboard = GetTransformConst(owner, nil) == nil\n"
           "  if writing then found = GetTransform(owner, bb) ~= nil end\n"
           "  lb:Set('status', Status.BH_SUCCESS)\n"
           "end\n"
           "function Create() BeginBT('T') AddCompositeNode('Sequence') AddLuaNode('Probe') EndNode() "
           "EndBT() end\n");
    BTManager::Create();
    Blackboard blackboard;
    blackboard.routine = &routine;
    blackboard.owner = entity;
    EXPECT_EQ(TickOnce("T", &blackboard), BT::BH_SUCCESS);
    // At this point writing is still nil, so the script has made only const requests. None of them
    // may be reported.
    EXPECT_TRUE(m_asserts.Reports().empty());
    for (const char* flag : {"constFound", "noCharacter", "noBlackboard"})
    {
        Exec(std::string("check = ") + flag);
        // The type is checked before the value, because a flag that was never set would read as
        // nil and lua_toboolean would turn that into a plain false.
        EXPECT_TRUE(IsGlobal("check", LUA_TBOOLEAN)) << flag;
        lua_State* L = Manager().GetLuaState()->GetLuaState();
        lua_getglobal(L, "check");
        EXPECT_TRUE(lua_toboolean(L, -1)) << flag;
        lua_pop(L, 1);
    }

    Exec("writing = true");
    EXPECT_EQ(TickOnce("T", &blackboard), BT::BH_SUCCESS);
    // The non-const GetTransform asks for more than the declared read, so it is reported. The tick
    // still succeeds, because the script runs on to set its status.
    EXPECT_TRUE(Expect("RoutineManager::Get().CheckComponentRoutineRegistration(this, type, isConst)"));
    Exec("check = found");
    EXPECT_TRUE(IsGlobal("check", LUA_TBOOLEAN));

    // The entity is flagged and released while the Design that owns its pool is still alive.
    entity->FlagForDeletion();
    ReleaseFlaggedGameObjs();
}
} // namespace
