/*
 * Checks how the component pool lays out pages, hands out slots, recycles them and reports misuse,
 * first with small local structs and then with real component classes. A hook replaces the page
 * allocator of the Record pool, so tests can count pages and compute expected addresses. Objects
 * are taken from the top of a page downwards, and freed ones are chained through their own first
 * word and reused before another page is opened. A flag byte in front of each object tells whether
 * its slot is in use.
 */
#include "Base/ComponentPool.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/Entity.h"
#include "Tests/Support/TestSupport.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace
{
// The leading pointer is where a freed slot keeps its free-list link, which leaves the values
// behind it free to show whether the rest was zeroed. With 8-byte pointers the struct takes 24
// bytes.
struct Record
{
    void* first;
    int values[4];
};

// Asks for stricter alignment than a pointer needs, so the link word and flag byte cannot simply
// be followed by the object; the pool has to insert a gap.
struct alignas(32) WideRecord
{
    float lanes[8];
    int tail;
};

struct Counted
{
    static inline int s_destroyed = 0;
    void* first = nullptr;
    ~Counted() { ++s_destroyed; }
};

int s_pagesAllocated = 0;
std::uintptr_t s_lastPage = 0;
// Honours the alignment the pool asks for and remembers the newest page, so tests can express
// object addresses relative to its start.
void* CountingPageAllocator(std::size_t size, std::size_t alignment)
{
    ++s_pagesAllocated;
    void* page = ::operator new(size, std::align_val_t(alignment));
    s_lastPage = reinterpret_cast<std::uintptr_t>(page);
    return page;
}
void* FailingPageAllocator(std::size_t, std::size_t)
{
    return nullptr;
}

std::uintptr_t Address(const void* object)
{
    return reinterpret_cast<std::uintptr_t>(object);
}
// Valid only for objects that came from a pool, because it reads the byte just before the object.
// Bit 0 is set while the slot is in use and the whole byte is zero after release.
unsigned char FlagOf(const void* object)
{
    return static_cast<const unsigned char*>(object)[-1];
}

class PoolTest : public Testing::CheckedTest
{
protected:
    void SetUp() override
    {
        s_pagesAllocated = 0;
        ComponentPool<Record>::s_pageAllocator = CountingPageAllocator;
    }
    void TearDown() override
    {
        // The hook is static and would otherwise stay in place for later tests that use the same
        // pool type.
        ComponentPool<Record>::s_pageAllocator = nullptr;
        Testing::CheckedTest::TearDown();
    }
};

class ComponentPoolTest : public Testing::CheckedTest
{
protected:
    Design m_design;
};
} // namespace

TEST_F(PoolTest, PageLayoutKeepsObjectsAligned)
{
    ComponentPool<Record> pool;
    // Link word, then 1024 slots of flag, object and gap up to the next aligned object.
    const std::size_t stride = sizeof(Record) + alignof(void*);
    EXPECT_EQ(pool.GetSlotStride(), stride);
    EXPECT_EQ(pool.GetPageSize(), sizeof(void*) + 1024 * stride);
    // Constructing a pool costs no memory; the first page is requested by the first allocation.
    EXPECT_EQ(s_pagesAllocated, 0);

    ComponentPool<WideRecord> wide;
    auto* a = static_cast<WideRecord*>(wide.Allocate());
    auto* b = static_cast<WideRecord*>(wide.Allocate());
    EXPECT_EQ(Address(a) % 32, 0u);
    EXPECT_EQ(Address(b) % 32, 0u);
    EXPECT_EQ(Address(a) - Address(b), wide.GetSlotStride());
    EXPECT_EQ(wide.GetSlotStride() % 32, 0u);
}

TEST_F(PoolTest, HandsOutTheHighestSlotFirstAndWalksDown)
{
    ComponentPool<Record> pool;
    std::vector<std::uintptr_t> addresses;
    for (int i = 0; i < 1024; ++i)
        addresses.push_back(Address(pool.Allocate()));
    EXPECT_EQ(s_pagesAllocated, 1);
    EXPECT_EQ(pool.GetPageCount(), 1u);
    // The last object ends the page; the first sits past the link word, the gap and its flag.
    EXPECT_EQ(addresses.front(), s_lastPage + pool.GetPageSize() - sizeof(Record));
    // With 8-byte pointers the lowest object is at offset 16 and the highest at 16 + 1023 * 32 =
    // 32752, which plus 24 bytes ends exactly at 32776.
    EXPECT_EQ(addresses.back(), s_lastPage + 2 * sizeof(void*));
    for (std::size_t i = 1; i < addresses.size(); ++i)
        ASSERT_EQ(addresses[i - 1] - addresses[i], pool.GetSlotStride()) << i;
    for (std::uintptr_t address : addresses)
        ASSERT_EQ(address % alignof(Record), 0u);

    // The 1025th object opens a second page, again from its top.
    const std::uintptr_t next = Address(pool.Allocate());
    EXPECT_EQ(s_pagesAllocated, 2);
    EXPECT_EQ(pool.GetPageCount(), 2u);
    EXPECT_EQ(std::set<std::uintptr_t>(addresses.begin(), addresses.end()).count(next), 0u);
}

// The freed objects are inspected on purpose: their page still belongs to the pool, so the memory
// stays readable.
TEST_F(PoolTest, ReleasedObjectsAreZeroedAndReusedLastInFirstOut)
{
    ComponentPool<Record> pool;
    Record* a = pool.Construct(Record{nullptr, {1, 2, 3, 4}});
    Record* b = pool.Construct(Record{nullptr, {5, 6, 7, 8}});
    EXPECT_EQ(FlagOf(a) & 1, 1);
    EXPECT_EQ(FlagOf(b) & 1, 1);

    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(FlagOf(a), 0);
    EXPECT_EQ(FlagOf(b), 0);
    // Only the first word holds something: the previous free-list head.
    const std::vector<int> zeros(4, 0);
    EXPECT_EQ(std::memcmp(a->values, zeros.data(), sizeof a->values), 0);
    EXPECT_EQ(std::memcmp(b->values, zeros.data(), sizeof b->values), 0);
    void* link = nullptr;
    std::memcpy(&link, b, sizeof link);
    // Freeing a and then b makes b the head with a link to a, so the next two allocations return b
    // and then a.
    EXPECT_EQ(link, a);

    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
}

TEST_F(PoolTest, ReleaseAndReuseAllocateNothingMore)
{
    ComponentPool<Record> pool;
    std::vector<Record*> objects;
    // 1500 objects fill one page of 1024 and put 476 on a second, so reuse is tested across a page
    // boundary.
    for (int i = 0; i < 1500; ++i)
        objects.push_back(pool.Construct());
    EXPECT_EQ(s_pagesAllocated, 2);
    for (int round = 0; round < 3; ++round)
    {
        for (Record* object : objects)
            pool.Free(object);
        objects.clear();
        for (int i = 0; i < 1500; ++i)
            objects.push_back(pool.Construct());
    }
    EXPECT_EQ(s_pagesAllocated, 2);
    EXPECT_EQ(pool.GetPageCount(), 2u);
}

TEST_F(PoolTest, OneObjectPerPage)
{
    ComponentPool<Record> pool;
    // Must come before the first allocation, since the page size depends on it.
    pool.SetOneObjectPerPage();
    EXPECT_EQ(pool.GetObjectsPerPage(), 1u);
    EXPECT_EQ(pool.GetPageSize(), sizeof(void*) + pool.GetSlotStride());

    Record* first = pool.Construct();
    EXPECT_EQ(s_pagesAllocated, 1);
    pool.Free(first);
    EXPECT_EQ(pool.Construct(), first);
    EXPECT_EQ(s_pagesAllocated, 1);
    // The first object is live again at this point, so its page is full and a second one is
    // needed.
    Record* second = pool.Construct();
    EXPECT_NE(second, first);
    EXPECT_EQ(s_pagesAllocated, 2);
}

TEST_F(PoolTest, SwitchingAPoolThatHasPagesIsReportedAndStillSwitches)
{
    ComponentPool<Record> pool;
    pool.Allocate();
    pool.SetOneObjectPerPage();
    EXPECT_TRUE(Expect("m_pageList == 0"));
    EXPECT_EQ(pool.GetObjectsPerPage(), 1u);
    // Expect has taken the one report away, so an empty list shows that nothing else was reported.
    EXPECT_EQ(m_asserts.Reports().size(), 0u);
}

// Leaving the scope returns the storage without running destructors, so objects that need theirs
// run must be ended before the pool goes.
TEST_F(PoolTest, LiveObjectsAreNotDestroyedWithThePool)
{
    Counted::s_destroyed = 0;
    {
        ComponentPool<Counted> pool;
        pool.Construct();
        pool.Construct();
    }
    EXPECT_EQ(Counted::s_destroyed, 0);
}

using PoolDeathTest = PoolTest;
TEST_F(PoolDeathTest, APageThatCannotBeAllocatedStopsTheProgram)
{
    // This style runs the test program anew for the child process. The failing allocator is
    // installed inside the death statement, so the parent process keeps the counting one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ComponentPool<Record>::s_pageAllocator = FailingPageAllocator;
            ComponentPool<Record> pool;
            pool.Allocate();
        },
        "pool page of [0-9]+ bytes could not be allocated");
}

TEST_F(ComponentPoolTest, ReleaseThenCreateReusesTheStorage)
{
    Transform* first = Transform::Create();
    first->Release();
    Transform* again = Transform::Create();
    EXPECT_EQ(again, first);
    EXPECT_EQ(FlagOf(again) & 1, 1);
    again->Release();
    EXPECT_EQ(FlagOf(again), 0);

    // Singleton types take a page of their own per object.
    GameSettings* settings = GameSettings::Create();
    EXPECT_EQ(GameSettings::s_pool.GetPageSize(), sizeof(void*) + GameSettings::s_pool.GetSlotStride());
    settings->Release();
    // The page holds a single slot, so getting the same address back shows that the released slot
    // was reused. The old pointer is then valid again for the final Release.
    EXPECT_EQ(GameSettings::Create(), settings);
    settings->Release();
}

TEST_F(ComponentPoolTest, CloneCopiesIntoTheClassPool)
{
    Entity* entity = m_design.m_entityPool.Construct();
    Collider* original = Collider::Create();
    original->m_name = "Collider_CRATE";
    original->m_parent = entity;

    Component* clone = original->Clone();
    ASSERT_NE(clone, original);
    EXPECT_STREQ(clone->GetTypeName(), "Collider");
    // The parent is copied as a pointer: original and clone refer to the same entity, which is not
    // cloned with them.
    EXPECT_EQ(clone->GetParent(), entity);
    EXPECT_EQ(clone->GetName(), "Collider_CRATE");
    EXPECT_EQ(FlagOf(clone) & 1, 1);

    // Both components are released while the entity they point to still exists; only then is the
    // entity flagged and the flagged objects released.
    clone->Release();
    original->Release();
    entity->FlagForDeletion();
    ReleaseFlaggedGameObjs();
}
