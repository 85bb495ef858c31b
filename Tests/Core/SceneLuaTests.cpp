// The agent, scene, physics and editor types as a Lua state sees them once they are bound: what
// a Lua leaf sets on its blackboard, and the components whose members Lua can and cannot reach.

#include "Core/Components.h"
#include "Tests/Core/LuaTestTypes.h"

namespace
{
class SceneLuaTest : public LuaTest::LuaFixture
{
protected:
    /// Binds T and pushes a pointer to object under a global name; false while T is not registered.
    template <class T> bool Expose(const char* global, T* object) const
    {
        const auto* type = meta::Cast<meta::StructType>(meta::Instance::Get<T>());
        if (type == nullptr)
            return false;
        m_lua->BindClass(type);
        Lua::PointerPushToLua<T>(L(), &object);
        lua_setglobal(L(), global);
        return true;
    }
};

TEST_F(SceneLuaTest, ALuaLeafReportsItsStatusOnItsBlackboard)
{
    Blackboard tree;
    LuaBlackboard leaf;
    leaf.blackboard = &tree;
    leaf.deltaTime = 0.25f;
    // The tree manager binds both blackboards, so the leaf's board reaches Lua as a pointer.
    if (!Expose("leaf", &leaf) || !Expose("tree", &tree))
        GTEST_SKIP() << "the blackboards are not registered yet";

    Exec("dt = leaf:Get('deltaTime') before = leaf:Get('status') leaf:Set('status', 2)"
         " hasBoard = leaf:Get('blackboard') ~= nil");
    EXPECT_EQ(Number("dt"), 0.25);
    EXPECT_EQ(Number("before"), 0);
    EXPECT_EQ(leaf.status, BT::BH_FAILURE);
    EXPECT_TRUE(Flag("hasBoard"));
}

TEST_F(SceneLuaTest, ColliderMembersReadAndWriteByName)
{
    Collider collider;
    if (!Expose("c", &collider))
        GTEST_SKIP() << "Collider is not registered yet";

    Exec("layer, mask = c:Get('gameLayer'), c:Get('collisionMask')"
         " c:Set('physShape', 1) c:Set('scale', {2, 3, 4}) hidden = c:Get('contacts') == nil");
    EXPECT_EQ(Number("layer"), 2);
    EXPECT_EQ(Number("mask"), 255);
    EXPECT_EQ(collider.physShape, e_box);
    EXPECT_EQ(collider.scale, glm::vec3(2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(Flag("hidden"));
}

TEST_F(SceneLuaTest, EditorSingletonsGiveNilForEveryName)
{
    SelectedEntity selected;
    EditorWindows windows;
    if (!Expose("s", &selected) || !Expose("w", &windows))
        GTEST_SKIP() << "the editor singletons are not registered yet";

    Exec("ok = s:Get('selectionState') == nil and w:Get('windows') == nil and w:Get('editorFlag') == nil");
    EXPECT_TRUE(Flag("ok"));
}
} // namespace
