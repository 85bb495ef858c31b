/*
 * Tests the dynamic tree on its own and then the broad phase that keeps colliders in such a tree.
 * The tree tests create, move and destroy proxies directly, and CheckTree walks the result to
 * verify its structure. The broad phase tests place box colliders through a fixture, whose
 * CurrentPairs first updates the tree and then asks for the overlapping pairs. The larger ones
 * compare those pairs with a brute-force search over the same fat boxes, so the search must run
 * after the update. Random input comes from fixed seeds, so that a failing sequence can be
 * repeated.
 */
#include "Tests/FractylPhysics/PhysicsTestSupport.h"

#include "FractylPhysics/DynamicTree.h"
#include "FractylPhysics/DynamicTreeBroadPhase.h"
#include "FractylPhysics/FtDebugDrawer.h"
#include "FractylPhysics/ShapeBox.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace PhysicsTesting;

namespace
{
AABB Box(const glm::vec3& center, const glm::vec3& halfExtents)
{
    return AABB::FromMinMax(center - halfExtents, center + halfExtents);
}

/// Walks the whole tree and checks its links, boxes, heights and balance; returns the leaves.
std::map<std::int32_t, Collider*> CheckTree(const DynamicTree& tree)
{
    std::map<std::int32_t, Collider*> leaves;
    // An id of -1 means no node: an empty tree has it as its root, and the root has it as its
    // parent.
    if (tree.Root() == -1)
    {
        EXPECT_EQ(tree.NodeCount(), 0);
        return leaves;
    }
    EXPECT_EQ(tree.Node(tree.Root()).parent, -1);
    int visited = 0;
    std::vector<std::int32_t> pending{tree.Root()};
    while (!pending.empty())
    {
        const std::int32_t id = pending.back();
        pending.pop_back();
        ++visited;
        const TreeNode& node = tree.Node(id);
        if (node.IsLeaf())
        {
            EXPECT_EQ(node.height, 0);
            leaves[id] = node.collider;
            continue;
        }
        const TreeNode& a = tree.Node(node.child1);
        const TreeNode& b = tree.Node(node.child2);
        EXPECT_EQ(a.parent, id);
        EXPECT_EQ(b.parent, id);
        EXPECT_EQ(node.height, 1 + std::max(a.height, b.height));
        EXPECT_LE(std::abs(a.height - b.height), 1) << "node " << id;
        EXPECT_TRUE(node.box.Contains(a.box) && node.box.Contains(b.box)) << "node " << id;
        pending.push_back(node.child1);
        pending.push_back(node.child2);
    }
    // Nodes still counted by the tree but no longer reachable from the root would show up here as
    // a difference.
    EXPECT_EQ(visited, tree.NodeCount());
    // Each parent has exactly two children, so n leaves need n - 1 parents: 50 leaves make 99
    // nodes.
    EXPECT_EQ(visited, 2 * static_cast<int>(leaves.size()) - 1);
    return leaves;
}

TEST(DynamicTree, RandomCreateMoveAndDestroyKeepItSound)
{
    DynamicTree tree;
    std::vector<std::unique_ptr<Collider>> colliders;
    // The model the tree is compared with: the proxies that should exist now, by id, with their
    // colliders.
    std::map<std::int32_t, Collider*> live;
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), size(0.1f, 3.0f), step(-2.0f, 2.0f);
    std::uniform_int_distribution<int> operation(0, 9);

    for (int i = 0; i < 1000; ++i)
    {
        const int op = operation(random);
        // Out of ten equally likely values, four create, four move and two destroy, so the tree
        // tends to grow. With nothing live, creating is the only choice.
        if (live.empty() || op < 4)
        {
            colliders.push_back(std::make_unique<Collider>(false));
            const glm::vec3 center(coordinate(random), coordinate(random), coordinate(random));
            const std::int32_t id =
                tree.CreateProxy(Box(center, glm::vec3(size(random))), colliders.back().get());
            // The id of a destroyed proxy may come back, but an id still in use must not be handed
            // out again.
            EXPECT_FALSE(live.contains(id));
            live[id] = colliders.back().get();
        }
        else
        {
            auto victim = live.begin();
            std::advance(victim, std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(random));
            if (op < 8)
            {
                const TreeNode& leaf = tree.Node(victim->first);
                const glm::vec3 center =
                    leaf.box.center + glm::vec3(step(random), step(random), step(random));
                // The leaf stores the fattened box. Dividing by the factor restores the size first
                // given; otherwise each move would fatten the box again and it would keep growing.
                tree.MoveProxy(victim->first, Box(center, leaf.box.halfExtents / DynamicTree::kFatFactor));
            }
            else
            {
                tree.DestroyProxy(victim->first);
                live.erase(victim);
            }
        }
        // The whole tree is walked after every hundredth operation only, and the assertion stops
        // at the first bad state instead of piling more changes on it.
        if (i % 100 == 99)
        {
            ASSERT_EQ(CheckTree(tree), live) << "after operation " << i;
        }
    }
    EXPECT_EQ(CheckTree(tree), live);
    // Shows that the run outgrew the first pool, so the checks above also cover growth.
    EXPECT_GT(tree.Capacity(), DynamicTree::kInitialCapacity);
}

TEST(DynamicTree, PoolGrowthKeepsEveryProxyId)
{
    DynamicTree tree;
    std::vector<std::unique_ptr<Collider>> colliders;
    for (int i = 0; i < 80; ++i)
        colliders.push_back(std::make_unique<Collider>(false));
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 50; ++i)
        ids.push_back(tree.CreateProxy(Box({3.0f * i, 0, 0}, glm::vec3(1)), colliders[i].get()));
    // 50 leaves and 49 parents fit the first 100 nodes; the next proxy doubles the pool.
    EXPECT_EQ(tree.Capacity(), 100);
    for (int i = 50; i < 80; ++i)
        ids.push_back(tree.CreateProxy(Box({3.0f * i, 0, 0}, glm::vec3(1)), colliders[i].get()));
    // 80 leaves and 79 parents make 159 nodes, so a single doubling is enough.
    EXPECT_EQ(tree.Capacity(), 200);
    for (int i = 0; i < 80; ++i)
    {
        // The first 50 ids were handed out before the pool grew and must still name the same
        // leaves.
        EXPECT_EQ(tree.Node(ids[i]).collider, colliders[i].get());
        EXPECT_TRUE(Near(tree.Node(ids[i]).box.center, {3.0f * i, 0, 0}));
    }
    CheckTree(tree);
}

TEST(DynamicTree, FatBoxAbsorbsSmallMoves)
{
    DynamicTree tree;
    Collider collider(false);
    const std::int32_t id = tree.CreateProxy(Box({0, 0, 0}, glm::vec3(1)), &collider);
    EXPECT_TRUE(Near(tree.Node(id).box.halfExtents, glm::vec3(1.05f)));
    // The given box is 2 wide, which makes 8; the fat box, 2.1 wide, would give about 9.26.
    EXPECT_FLOAT_EQ(tree.Node(id).box.volume, 8.0f) << "a leaf keeps the volume of the box given";
    // MoveProxy returns true only when the leaf had to be refitted. Here the box reaches x = 1.04,
    // still within the fat edge at 1.05.
    EXPECT_FALSE(tree.MoveProxy(id, Box({0.04f, 0, 0}, glm::vec3(1))));
    EXPECT_FALSE(tree.MoveProxy(id, Box({0.05f, 0, 0}, glm::vec3(1)))) << "the fat boundary counts as inside";
    // Now the box reaches 1.2, so the leaf gets a new fat box around the new centre.
    EXPECT_TRUE(tree.MoveProxy(id, Box({0.2f, 0, 0}, glm::vec3(1))));
    EXPECT_TRUE(Near(tree.Node(id).box.center, {0.2f, 0, 0}));
}

TEST(DynamicTree, IdsThatNameNoLeafAreIgnored)
{
    DynamicTree tree;
    Collider a(false), b(false);
    const std::int32_t first = tree.CreateProxy(Box({0, 0, 0}, glm::vec3(1)), &a);
    const std::int32_t second = tree.CreateProxy(Box({1, 0, 0}, glm::vec3(1)), &b);
    // With two leaves the root is their parent. Destroying the first leaf leaves the second alone
    // as the root, so both `first` and `parent` are stale ids in the loop below.
    const std::int32_t parent = tree.Root();
    tree.DestroyProxy(first);
    std::vector<ColliderPair> pairs;
    for (std::int32_t id : {-1, first, parent, 100, 5000})
    {
        tree.DestroyProxy(id);
        EXPECT_FALSE(tree.MoveProxy(id, Box({50, 0, 0}, glm::vec3(1)))) << id;
        tree.QueryPairs(id, pairs);
    }
    EXPECT_TRUE(pairs.empty());
    // The surviving leaf must be untouched, and the walk confirms that no link or node count was
    // damaged by the ignored calls.
    EXPECT_EQ(CheckTree(tree), (std::map<std::int32_t, Collider*>{{second, &b}}));
}

TEST(DynamicTree, EmptyTreeAnswersNothing)
{
    DynamicTree tree;
    EXPECT_EQ(tree.RayCast({0, 0, 0}, {1, 0, 0}), nullptr);
    DynamicTreeBroadPhase broadPhase;
    EXPECT_TRUE(broadPhase.ComputePairs().empty());
    // DebugDraw is not handed a drawer, yet its lines are read from this object, so the drawer has
    // to exist before the call.
    FtDebugDrawer drawer;
    broadPhase.DebugDraw();
    EXPECT_TRUE(drawer.lines.empty());
}

/// Box colliders placed at the given centres (half size 1 each unless scaled), added in order.
class BroadPhaseTest : public ::testing::Test
{
protected:
    Collider* Add(const glm::vec3& center, bool isStatic = false, const glm::vec3& scale = glm::vec3(1))
    {
        m_colliders.push_back(PlacedCollider(&m_box, scale, center));
        Collider* collider = m_colliders.back().get();
        // Set before the collider is added, so that the broad phase already sees it as static or
        // moving when it takes it in.
        collider->isStatic = isStatic;
        m_broadPhase.AddCollider(collider);
        return collider;
    }
    // Changes the collider only; the tree learns of the new place at the next Update, which
    // CurrentPairs runs.
    void Move(Collider* collider, const glm::vec3& center)
    {
        collider->SetPosition(center);
        collider->UpdateTransform(0.0f);
    }
    std::vector<std::pair<Collider*, Collider*>> CurrentPairs()
    {
        std::vector<std::pair<Collider*, Collider*>> pairs;
        m_broadPhase.Update(0.0f);
        for (const ColliderPair& pair : m_broadPhase.ComputePairs())
            pairs.emplace_back(pair.first, pair.second);
        return pairs;
    }

    // The colliders point to this one shape, so it is declared before them and outlives them. The
    // broad phase comes last and is destroyed while its colliders still exist.
    ShapeBox m_box;
    std::vector<std::unique_ptr<Collider>> m_colliders;
    DynamicTreeBroadPhase m_broadPhase;
};

using PairList = std::vector<std::pair<Collider*, Collider*>>;

TEST_F(BroadPhaseTest, OverlappingMoversGiveOnePairSmallerIdFirst)
{
    Collider* a = Add({0, 0, 0});
    Collider* b = Add({1.5f, 0, 0});
    Add({10, 0, 0});
    EXPECT_EQ(CurrentPairs(), (PairList{{a, b}}));
    EXPECT_LT(a->proxyId, b->proxyId);
}

TEST_F(BroadPhaseTest, TouchingFatBoxesPair)
{
    // Fat half extents are 1.05, so centres 2.1 apart only touch.
    Collider* a = Add({0, 0, 0});
    Collider* b = Add({2.1f, 0, 0});
    // 2.11 along y is just beyond the touching distance from both others, so neither of them pairs
    // with it.
    Collider* c = Add({0, 2.11f, 0});
    EXPECT_EQ(CurrentPairs(), (PairList{{a, b}}));
    (void)c;
}

TEST_F(BroadPhaseTest, StaticCollidersNeverQueryEachOther)
{
    Collider* ground = Add({0, 0, 0}, true, {10, 10, 1});
    Add({0, 0, 0.5f}, true);
    EXPECT_TRUE(CurrentPairs().empty());
    // The mover's fat box starts at z = 0.45, below the fat tops of both static boxes at 1.05 and
    // 1.55, so it pairs with each. The ground was added first and has the smaller id, so its pair
    // leads.
    Collider* mover = Add({0, 0, 1.5f});
    const PairList pairs = CurrentPairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], std::pair(ground, mover));
}

TEST_F(BroadPhaseTest, StaticColliderKeepsItsFirstBox)
{
    Collider* ground = Add({0, 0, 0}, true);
    Move(ground, {50, 0, 0});
    // Called for the Update inside it; the pairs do not matter here.
    CurrentPairs();
    EXPECT_TRUE(Near(ground->aabb.center, {0, 0, 0}));
}

/// Every pair of leaves in the tree whose fat boxes overlap, not both static, in proxy id order.
std::vector<std::pair<std::int32_t, std::int32_t>> BruteForcePairs(const DynamicTree& tree,
                                                                   const std::vector<Collider*>& colliders)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    for (const Collider* a : colliders)
        for (const Collider* b : colliders)
            if (a->proxyId < b->proxyId && !(a->isStatic && b->isStatic) &&
                tree.Node(a->proxyId).box.Overlaps(tree.Node(b->proxyId).box))
                expected.emplace_back(a->proxyId, b->proxyId);
    std::sort(expected.begin(), expected.end());
    return expected;
}

TEST_F(BroadPhaseTest, PairsMatchBruteForceInProxyIdOrder)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> coordinate(-12.0f, 12.0f);
    for (int i = 0; i < 300; ++i)
        Add({coordinate(random), coordinate(random), coordinate(random)}, i % 7 == 0);
    for (int frame = 0; frame < 3; ++frame)
    {
        // All movers shift by the same step, so it is their pairs with the static colliders that
        // change. The step is larger than the 0.05 margin of the fat boxes, so each mover's leaf
        // is refitted every frame.
        for (auto& collider : m_colliders)
            if (!collider->isStatic)
                Move(collider.get(), collider->position + glm::vec3(0.4f, -0.3f, 0.2f));
        const PairList pairs = CurrentPairs();

        const auto expected = BruteForcePairs(m_broadPhase.Tree(), m_broadPhase.Colliders());
        std::vector<std::pair<std::int32_t, std::int32_t>> actual;
        for (const auto& [first, second] : pairs)
            actual.emplace_back(first->proxyId, second->proxyId);
        // Two empty lists would be equal too, so this makes the comparison below mean something.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(actual, expected) << "frame " << frame;
    }
}

TEST_F(BroadPhaseTest, PairsStayRightWhileFewLeavesMoveComeAndGo)
{
    // Most steps only a few leaves leave their fat boxes, and colliders are added and removed
    // (their ids reused), so the pairs of the leaves that did not change are carried over.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-8.0f, 8.0f), drift(-0.05f, 0.05f);
    for (int i = 0; i < 200; ++i)
        Add({coordinate(random), coordinate(random), coordinate(random)}, i % 9 == 0);
    std::vector<Collider*> out;
    for (int frame = 0; frame < 40; ++frame)
    {
        SCOPED_TRACE(frame);
        const bool rush = frame % 10 == 0; // now and then every leaf moves far
        // Colliders taken out earlier have the id -1 and stay where they are until they are added
        // again.
        for (auto& collider : m_colliders)
            if (!collider->isStatic && collider->proxyId != -1)
                Move(collider.get(),
                     collider->position +
                         (rush ? 20.0f : 1.0f) * glm::vec3(drift(random), drift(random), drift(random)));
        // Removal comes every third frame and return every fourth, so 14 leave, 10 come back and 4
        // are still out at the end. On frame 0 both happen: the first collider leaves and returns
        // before the pairs are read.
        if (frame % 3 == 0)
        {
            Collider* leaving = m_broadPhase.Colliders()[frame % m_broadPhase.Colliders().size()];
            m_broadPhase.RemoveCollider(leaving);
            out.push_back(leaving);
        }
        if (frame % 4 == 0 && !out.empty())
        {
            m_broadPhase.AddCollider(out.front());
            out.erase(out.begin());
        }

        std::vector<std::pair<std::int32_t, std::int32_t>> actual;
        for (const auto& [first, second] : CurrentPairs())
            actual.emplace_back(first->proxyId, second->proxyId);
        // Stops at the first wrong frame, since pairs carried over from it could make later frames
        // wrong as well.
        ASSERT_EQ(actual, BruteForcePairs(m_broadPhase.Tree(), m_broadPhase.Colliders()));
    }
}

TEST_F(BroadPhaseTest, RemovedColliderLeavesTreeAndList)
{
    Collider* a = Add({0, 0, 0});
    Collider* b = Add({1, 0, 0});
    m_broadPhase.RemoveCollider(a);
    // The id is reset on removal, which marks the collider as in no tree.
    EXPECT_EQ(a->proxyId, -1);
    EXPECT_EQ(m_broadPhase.Colliders(), std::vector<Collider*>{b});
    EXPECT_TRUE(CurrentPairs().empty());
    CheckTree(m_broadPhase.Tree());
}

TEST_F(BroadPhaseTest, RayCasts)
{
    Collider* near = Add({5, 0, 0});
    Collider* far = Add({10, 0, 0});
    Collider* above = Add({5, 0, 8});
    struct Ray
    {
        const char* why;
        glm::vec3 origin, direction;
        Collider* expected;
    };
    // The offsets 0.9 and 1.1 lie clearly on either side of both the real half size, 1, and the
    // fat one, 1.05, so these cases do not depend on which box the ray is tested against. The
    // diagonal ray passes through (5, 0, 8), the centre of the upper box, and stays well above the
    // other two.
    const Ray rays[] = {
        {"nearest first", {0, 0, 0}, {1, 0, 0}, near},
        {"unnormalised direction", {0, 0, 0}, {0.001f, 0, 0}, near},
        {"backwards", {0, 0, 0}, {-1, 0, 0}, nullptr},
        {"starting inside a box skips it", {5, 0, 0}, {1, 0, 0}, far},
        {"axis ray inside the other slabs", {5, 0.9f, -20}, {0, 0, 1}, near},
        {"axis ray outside the other slabs", {5, 1.1f, -20}, {0, 0, 1}, nullptr},
        {"diagonal", {0, 0, 3}, {1, 0, 1}, above},
    };
    for (const Ray& ray : rays)
        EXPECT_EQ(m_broadPhase.RayCast(ray.origin, ray.direction), ray.expected) << ray.why;
}

TEST_F(BroadPhaseTest, DebugDrawShowsEveryNodeInItsColour)
{
    FtDebugDrawer drawer;
    Add({0, 0, 0});
    Add({5, 0, 0});
    m_broadPhase.DebugDraw();
    // Two leaves and their parent make three nodes, drawn as twelve edges each.
    ASSERT_EQ(drawer.lines.size(), 36u);
    const int internal =
        static_cast<int>(std::count_if(drawer.lines.begin(), drawer.lines.end(),
                                       [](const auto& l) { return l.colour == glm::vec3(0.5f, 1, 0.5f); }));
    EXPECT_EQ(internal, 12);
    EXPECT_EQ(drawer.lines[0].colour, glm::vec3(0.5f, 1, 0.5f)) << "the root comes first";

    // Twelve distinct edges of a box, each one unit along one axis.
    std::set<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>> edges;
    for (int i = 12; i < 24; ++i)
    {
        const FtDebugLine& line = drawer.lines[i];
        const glm::vec3 d = glm::abs(line.to - line.from);
        // Treats the three components as an array; exactly one of them may differ from zero, so
        // the line runs along an axis and has a length.
        EXPECT_EQ(std::count_if(&d.x, &d.x + 3, [](float v) { return v > 0; }), 1);
        edges.insert({{line.from.x, line.from.y, line.from.z}, {line.to.x, line.to.y, line.to.z}});
    }
    EXPECT_EQ(edges.size(), 12u);
}
} // namespace
