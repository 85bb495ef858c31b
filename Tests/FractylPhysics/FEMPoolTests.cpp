// The node and element pools: ascending hand-out, doubling growth that keeps every entry's index
// and contents, frees handed out again first, and links that stay consistent under any mix of
// allocations and frees.

#include "FractylPhysics/FEMElementPool.h"
#include "FractylPhysics/FEMNodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

using Fractyl::FEMElementPool;
using Fractyl::FEMNodePool;

namespace
{
/// Walks both lists and checks every link, count and index against the entries in use.
template <class Pool> ::testing::AssertionResult Consistent(const Pool& pool, const std::vector<int>& inUse)
{
    // Collects the in-use indices in link order, to be compared with the caller's list as a whole.
    std::vector<int> walked;
    int previous = -1;
    for (int i = pool.Head(); i != -1; i = pool[i].next)
    {
        // Each entry must point back to the one just visited and know its own index. The size
        // bound also ends the walk should the links form a ring.
        if (pool[i].prev != previous || pool[i].index != i || walked.size() > static_cast<std::size_t>(pool.Capacity()))
            return ::testing::AssertionFailure() << "in-use link broken at " << i;
        walked.push_back(i);
        previous = i;
    }
    // After the walk, previous holds the last index visited, or -1 for an empty list, which is
    // also what an empty pool gives as its tail. The vectors are compared in order, so callers
    // must keep inUse in allocation order, with a reused index at the back.
    if (previous != pool.Tail() || walked != inUse || pool.Count() != static_cast<int>(inUse.size()))
        return ::testing::AssertionFailure() << "in-use list is not the allocation order";

    std::set<int> free;
    previous = -1;
    // The order of the free list is not checked here. A failed insert means an index came up
    // twice, which also stops a ring.
    for (int i = pool.FreeHead(); i != -1; i = pool[i].next)
    {
        if (pool[i].prev != previous || !free.insert(i).second)
            return ::testing::AssertionFailure() << "free link broken at " << i;
        previous = i;
    }
    // With the overlap check below, this puts every entry in exactly one list: ten in use of 150
    // must leave 140 free.
    if (free.size() + inUse.size() != static_cast<std::size_t>(pool.Capacity()))
        return ::testing::AssertionFailure() << "entries lost: " << free.size() << " free, " << inUse.size()
                                             << " in use of " << pool.Capacity();
    for (int i : inUse)
        if (free.count(i))
            return ::testing::AssertionFailure() << i << " is both free and in use";
    return ::testing::AssertionSuccess();
}

TEST(FEMPools, AFreshPoolHandsOutAscendingIndices)
{
    FEMNodePool nodes;
    FEMElementPool elements;
    EXPECT_EQ(150, nodes.Capacity());
    EXPECT_EQ(100, elements.Capacity());
    // -1 marks the end of a list, so an empty in-use list has it as both head and tail.
    EXPECT_EQ(-1, nodes.Head());
    EXPECT_EQ(-1, nodes.Tail());
    EXPECT_EQ(0, nodes.FreeHead());
    std::vector<int> order;
    for (int i = 0; i < 10; ++i)
    {
        // The call inside the expectation does the allocating, so it must appear once per round.
        // Both pools give the same index because they count separately.
        EXPECT_EQ(i, nodes.Allocate());
        EXPECT_EQ(i, elements.Allocate());
        order.push_back(i);
    }
    EXPECT_TRUE(Consistent(nodes, order));
    EXPECT_TRUE(Consistent(elements, order));
}

TEST(FEMPools, GrowingKeepsEveryEntryWhereItWas)
{
    FEMNodePool nodes;
    std::vector<int> order;
    // Fills the starting capacity exactly, so that the next allocation has to grow the pool.
    for (int i = 0; i < 150; ++i)
    {
        const int n = nodes.Allocate();
        order.push_back(n);
        // Every value is derived from the index, so an entry that changed places would show. The
        // vectors and the map are filled as well, because their contents must survive growth just
        // as the plain fields do.
        nodes[n].position = glm::vec3(n, 0, 0);
        nodes[n].elements.push_back(1000 + n);
        nodes[n].stiffnessRow[n] = glm::mat3(static_cast<float>(n));
        nodes[n].tensileForces.push_back(glm::vec3(0, n, 0));
    }
    // Taking the last free entry leaves no free head and touches nothing else.
    EXPECT_EQ(-1, nodes.FreeHead());
    // Growth waits until an entry is needed: a full pool keeps its capacity.
    EXPECT_EQ(150, nodes.Capacity());

    // The 151st allocation doubles 150 to 300. The new entries are 150 to 299; the first is handed
    // out at once, which leaves 151 as the free head.
    EXPECT_EQ(150, nodes.Allocate());
    order.push_back(150);
    EXPECT_EQ(300, nodes.Capacity());
    EXPECT_EQ(151, nodes.FreeHead());
    for (int n = 0; n < 150; ++n)
    {
        EXPECT_EQ(glm::vec3(n, 0, 0), nodes[n].position);
        EXPECT_EQ(std::vector<std::int32_t>{1000 + n}, nodes[n].elements);
        // Asserted first because at() throws when the key is missing.
        ASSERT_EQ(1u, nodes[n].stiffnessRow.size());
        EXPECT_EQ(glm::mat3(static_cast<float>(n)), nodes[n].stiffnessRow.at(n));
        EXPECT_EQ(std::vector<glm::vec3>{glm::vec3(0, n, 0)}, nodes[n].tensileForces);
    }
    EXPECT_TRUE(Consistent(nodes, order));

    FEMElementPool elements;
    std::vector<int> elementOrder;
    for (int i = 0; i < 100; ++i)
    {
        elementOrder.push_back(elements.Allocate());
        // Indexing by i relies on a fresh pool handing out ascending indices.
        elements[i].nodes = {i, i + 1, i + 2, i + 3};
        elements[i].faces.push_back(i);
        elements[i].volume = static_cast<float>(i);
    }
    // The 101st element doubles the capacity from 100 to 200.
    elementOrder.push_back(elements.Allocate());
    EXPECT_EQ(200, elements.Capacity());
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ((std::array<std::int32_t, 4>{i, i + 1, i + 2, i + 3}), elements[i].nodes);
        EXPECT_EQ(std::vector<std::int32_t>{i}, elements[i].faces);
        EXPECT_EQ(static_cast<float>(i), elements[i].volume);
    }
    EXPECT_TRUE(Consistent(elements, elementOrder));
}

TEST(FEMPools, AFreedNodeIsHandedOutNext)
{
    FEMNodePool nodes;
    std::vector<int> order;
    for (int i = 0; i < 150; ++i)
        order.push_back(nodes.Allocate());
    // With the free list empty, a freed node is its only entry.
    nodes.Free(40);
    // The vector mirrors the pool by hand: a freed index leaves from wherever it stands.
    order.erase(std::find(order.begin(), order.end(), 40));
    EXPECT_EQ(40, nodes.FreeHead());
    EXPECT_EQ(-1, nodes[40].next);
    EXPECT_EQ(-1, nodes[40].prev);
    EXPECT_TRUE(Consistent(nodes, order));

    EXPECT_EQ(40, nodes.Allocate());
    order.push_back(40);
    // A reused node joins at the tail and does not return to its old place between 39 and 41.
    EXPECT_EQ(40, nodes.Tail());
    EXPECT_TRUE(Consistent(nodes, order));

    // Head and tail move when the ends are freed.
    nodes.Free(0);
    // The list now runs 0 to 39, 41 to 149, then 40. Freeing both ends therefore leaves 1 as head
    // and 149 as tail.
    nodes.Free(40);
    order.erase(order.begin());
    order.pop_back();
    EXPECT_EQ(1, nodes.Head());
    EXPECT_EQ(149, nodes.Tail());
    // The last one freed comes back first: 40, then 0.
    EXPECT_EQ(40, nodes.Allocate());
    EXPECT_EQ(0, nodes.Allocate());
    order.push_back(40);
    order.push_back(0);
    EXPECT_TRUE(Consistent(nodes, order));
}

TEST(FEMPools, RandomAllocationsAndFreesKeepTheListsConsistent)
{
    FEMNodePool nodes;
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(20);
    std::vector<int> order;
    for (int round = 0; round < 2000; ++round)
    {
        // Testing for empty first keeps the modulo below from dividing by zero. About two rounds
        // in three allocate, so the pool gains roughly one node every three rounds, or some 667 by
        // the end.
        if (order.empty() || random() % 3 != 0)
        {
            const int n = nodes.Allocate();
            ASSERT_EQ(std::count(order.begin(), order.end(), n), 0) << "handed out twice: " << n;
            order.push_back(n);
        }
        else
        {
            const auto at = order.begin() + static_cast<long>(random() % order.size());
            // The index is read through the iterator before the erase invalidates it.
            nodes.Free(*at);
            order.erase(at);
        }
        // A check walks the whole pool, so it runs only now and then; the one after the loop
        // covers the rounds since the last.
        if (round % 97 == 0)
        {
            ASSERT_TRUE(Consistent(nodes, order)) << "round " << round;
        }
    }
    EXPECT_TRUE(Consistent(nodes, order));
    // Passing 300 nodes in use forces a second doubling, 150 to 300 to 600, so growth is tested
    // with a mixed free list too.
    EXPECT_GE(nodes.Capacity(), 600);
}

TEST(FEMPools, NodeStateCopiesAndResets)
{
    FEMNodePool nodes;
    const int a = nodes.Allocate(), b = nodes.Allocate();
    Fractyl::FEMNode& source = nodes[a];
    // Nearly every component differs, so a field copied from the wrong member would show.
    source.position = {1, 2, 3};
    source.velocity = {4, 5, 6};
    source.mass = 7;
    source.restOffset = {8, 9, 10};
    source.offset = {11, 12, 13};
    source.forceOffset = {14, 15, 16};
    source.externalForce = source.forceAccumulator = {1, 1, 1};
    source.islandCentre = {17, 18, 19};
    source.fixed = true;
    source.visited = true;
    source.elements = {3, 4};
    source.stiffnessRow[a] = glm::mat3(2.0f);
    source.systemRow[b] = glm::mat3(3.0f);
    source.tensileForces = {{1, 0, 0}};
    source.compressiveForces = {{0, 1, 0}};

    Fractyl::FEMNode& copy = nodes[b];
    // Set to nonzero on the target as well, so the zeros expected below can only come from the
    // copy clearing them.
    copy.externalForce = copy.forceAccumulator = {9, 9, 9};
    copy.elements = {42};
    copy.CopyState(source);
    EXPECT_EQ(source.position, copy.position);
    EXPECT_EQ(source.velocity, copy.velocity);
    EXPECT_EQ(source.mass, copy.mass);
    EXPECT_EQ(source.restOffset, copy.restOffset);
    EXPECT_EQ(source.offset, copy.offset);
    EXPECT_EQ(source.forceOffset, copy.forceOffset);
    EXPECT_EQ(source.islandCentre, copy.islandCentre);
    EXPECT_TRUE(copy.fixed);
    EXPECT_EQ(glm::vec3(0.0f), copy.externalForce);
    EXPECT_EQ(glm::vec3(0.0f), copy.forceAccumulator);
    // The source is marked visited, so false here shows that the mark is not copied.
    EXPECT_FALSE(copy.visited);
    // The target keeps its own element list and index. Taking over the source's index would break
    // the rule that each entry knows its own place in the pool.
    EXPECT_EQ(std::vector<std::int32_t>{42}, copy.elements);
    EXPECT_EQ(b, copy.index);

    source.ClearFractureData();
    EXPECT_TRUE(source.tensileForces.empty());
    EXPECT_TRUE(source.compressiveForces.empty());
    EXPECT_EQ(glm::mat3(0.0f), source.separation);
    // Clearing the fracture data must leave the node attached to its elements.
    EXPECT_EQ(2u, source.elements.size());

    source.Reset();
    EXPECT_TRUE(source.elements.empty());
    EXPECT_TRUE(source.stiffnessRow.empty());
    EXPECT_TRUE(source.systemRow.empty());
    // A reset drops the connections and matrix rows but leaves the position, so a reset node does
    // not start from zero.
    EXPECT_EQ(glm::vec3(1, 2, 3), source.position);
}
} // namespace
