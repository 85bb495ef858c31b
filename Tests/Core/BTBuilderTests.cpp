/*
 * Checks how the tree builder links nodes, hands over the root and deals with wrong calls. A node
 * added as a leaf is attached to the innermost open node, while another node stays open until its
 * End. GetRoot hands the tree over and leaves the builder empty for the next one. The arena owns
 * the nodes at first, so those that a parent or the builder will destroy are passed to Adopt to
 * avoid a second deletion.
 */
#include "Core/BTBuilder.h"
#include "Core/BTNodes.h"
#include "Tests/Core/BehaviorTreeTestNodes.h"
#include "Tests/Support/TestSupport.h"

namespace
{
using Sequence = BT::TComposite<BT::Sequence>;
using NegateNode = BT::TDecorator<BT::Negate>;

class BuilderTest : public Testing::CheckedTest
{
protected:
    /// The builder's tree belongs to the arena's first node from now on.
    BT::Node* Take(BT::Node* root)
    {
        // The root stays with the arena, and the other recorded nodes go with their parents. Nodes
        // that do not end up under this root must be made with m_arena.New instead of New.
        for (BT::Node* node : m_linked)
            if (node != root)
                m_arena.Adopt(node);
        return root;
    }
    template <class N, class... A> N* New(A&&... args)
    {
        N* node = m_arena.New<N>(std::forward<A>(args)...);
        m_linked.push_back(node);
        return node;
    }

    BTTest::Arena m_arena;
    std::vector<BT::Node*> m_linked;
    // Declared last and so destroyed first, while the arena and its nodes still exist.
    BT::BTBuilder m_builder;
};

TEST_F(BuilderTest, BuildsTheTreeOfTheCalls)
{
    auto* sequence = New<Sequence>();
    auto* wait = New<BT::WaitNode>(1.0f);
    auto* negate = New<NegateNode>();
    auto* leaf = New<BTTest::ScriptedNode>("A", "S");
    // The first End closes negate and the second closes sequence. The two leaves need no End of
    // their own.
    m_builder.AddNode(sequence, false)
        .AddNode(wait, true)
        .AddNode(negate, false)
        .AddNode(leaf, true)
        .End()
        .End();
    EXPECT_TRUE(m_builder.IsEmpty());
    EXPECT_EQ(Take(m_builder.GetRoot()), sequence);
    EXPECT_EQ(sequence->GetChildren(), (std::vector<BT::Node*>{wait, negate}));
    EXPECT_EQ(negate->GetChild(), leaf);
    EXPECT_EQ(m_builder.GetRoot(), nullptr);
}

TEST_F(BuilderTest, NestedEndsEmptyTheBuilderAndAnExtraEndIsReported)
{
    auto* outer = New<Sequence>();
    auto* middle = New<Sequence>();
    auto* inner = New<NegateNode>();
    m_builder.AddNode(outer, false).AddNode(middle, false).AddNode(inner, false);
    EXPECT_FALSE(m_builder.IsEmpty());
    m_builder.End().End().End();
    EXPECT_TRUE(m_builder.IsEmpty());
    // Three nodes were opened and three closed, so this fourth End finds nothing open. It is
    // reported and the finished tree stays intact.
    m_builder.End();
    EXPECT_TRUE(Expect("!m_internalNodes.empty()"));
    EXPECT_EQ(Take(m_builder.GetRoot()), outer);
    EXPECT_EQ(outer->GetChildren(), std::vector<BT::Node*>{middle});
}

TEST_F(BuilderTest, LeafRootIsReportedAndReturned)
{
    auto* leaf = New<BT::WaitNode>(1.0f);
    m_builder.AddNode(leaf, true);
    EXPECT_TRUE(Expect("!leafNode && m_root == nullptr"));
    EXPECT_TRUE(m_builder.IsEmpty());
    EXPECT_EQ(Take(m_builder.GetRoot()), leaf);
}

TEST_F(BuilderTest, SecondTopLevelNodeReplacesAndDropsTheFirst)
{
    auto* first = m_arena.New<Sequence>();
    auto* child = m_arena.New<BTTest::ScriptedNode>("A", "S");
    // The first tree is complete, but GetRoot was not called, so the builder still owns it when
    // the second one arrives.
    m_builder.AddNode(first, false).AddNode(child, true).End();
    m_arena.Adopt(first);
    m_arena.Adopt(child);
    auto* second = New<Sequence>();
    m_builder.AddNode(second, false).End();
    EXPECT_TRUE(Expect("!leafNode && m_root == nullptr"));
    EXPECT_EQ(Take(m_builder.GetRoot()), second);
}

TEST_F(BuilderTest, GetRootWithOpenNodesClosesThemSoTheNextTreeStandsAlone)
{
    auto* broken = New<Sequence>();
    auto* open = New<Sequence>();
    m_builder.AddNode(broken, false).AddNode(open, false);
    // Both nodes are still open here. GetRoot reports that, closes them and still returns the
    // root.
    EXPECT_EQ(Take(m_builder.GetRoot()), broken);
    EXPECT_TRUE(Expect("m_internalNodes.empty()"));
    EXPECT_TRUE(m_builder.IsEmpty());

    auto* next = m_arena.New<Sequence>();
    auto* leaf = m_arena.New<BTTest::ScriptedNode>("A", "S");
    m_builder.AddNode(next, false).AddNode(leaf, true).End();
    m_arena.Adopt(leaf);
    // Take is not used here because it would also adopt broken, which the arena has to keep as the
    // root of the first tree.
    EXPECT_EQ(m_builder.GetRoot(), next);
    EXPECT_TRUE(open->GetChildren().empty());
    EXPECT_EQ(next->GetChildren(), std::vector<BT::Node*>{leaf});
}

TEST_F(BuilderTest, ResetDestroysTheUnfinishedTree)
{
    auto* root = m_arena.New<Sequence>();
    auto* open = m_arena.New<Sequence>();
    m_builder.AddNode(root, false).AddNode(open, false);
    // Reset destroys both nodes, so the arena gives them up beforehand.
    m_arena.Adopt(root);
    m_arena.Adopt(open);
    m_builder.Reset();
    EXPECT_TRUE(m_builder.IsEmpty());
    EXPECT_EQ(m_builder.GetRoot(), nullptr);
}

TEST_F(BuilderTest, DecoratorGivenTwoChildrenKeepsTheSecond)
{
    auto* negate = New<NegateNode>();
    auto* first = m_arena.New<BT::WaitNode>(1.0f);
    auto* second = New<BT::WaitNode>(2.0f);
    // The second child takes the place of the first, which the decorator does not keep. That is
    // why first is not made with New and is adopted separately.
    m_builder.AddNode(negate, false).AddNode(first, true).AddNode(second, true).End();
    m_arena.Adopt(first);
    EXPECT_EQ(Take(m_builder.GetRoot()), negate);
    EXPECT_EQ(negate->GetChild(), second);
}

TEST_F(BuilderTest, NullNodeIsReportedAndIgnored)
{
    m_builder.AddNode(nullptr, false);
    EXPECT_TRUE(Expect("node != nullptr"));
    EXPECT_TRUE(m_builder.IsEmpty());
    EXPECT_EQ(m_builder.GetRoot(), nullptr);
}
} // namespace
