/*
 * Tests the resource manager's two jobs: owning resources under unique names, and reading a text
 * file that lists some of them. A resource type that counts its live instances makes ownership
 * visible. The manager is a singleton that outlives each test, so the fixture empties it after
 * every one.
 */
#include "Graphics/Resource.h"
#include "Graphics/ResourceManager.h"
#include "Tests/Support/TestSupport.h"

#include <string>

namespace
{
// Counts the resources still alive.
class CountedResource : public Resource
{
public:
    CountedResource() { ++s_alive; }
    ~CountedResource() override { --s_alive; }
    static inline int s_alive = 0;
};

class ResourceManagerTest : public Testing::CheckedTest
{
protected:
    void TearDown() override
    {
        // Released before the count is checked, so a resource that the manager lost track of shows
        // up as a count above 0.
        ResourceManager::Get().ReleaseAll();
        EXPECT_EQ(CountedResource::s_alive, 0);
        CheckedTest::TearDown();
    }
    Testing::ScratchDir m_dir;
};

TEST_F(ResourceManagerTest, KeepsResourcesByNameAndOwnsEveryOneHandedOver)
{
    ResourceManager& manager = ResourceManager::Get();
    auto* first = new CountedResource();
    auto* second = new CountedResource();
    EXPECT_TRUE(manager.RegisterResource(first, "crate"));
    // A refused resource still belongs to the manager, so the caller must not delete it after a
    // false result.
    EXPECT_FALSE(manager.RegisterResource(second, "crate")) << "the name is taken";
    EXPECT_FALSE(manager.RegisterResource(nullptr, "none"));
    EXPECT_EQ(manager.GetResource("crate"), first);
    EXPECT_EQ(manager.GetResource("none"), nullptr);
    EXPECT_EQ(CountedResource::s_alive, 2);

    manager.ReleaseAll();
    EXPECT_EQ(CountedResource::s_alive, 0) << "the refused one is freed too";
    EXPECT_EQ(manager.GetResource("crate"), nullptr);
}

TEST_F(ResourceManagerTest, AResourceListNamesRegisteredResources)
{
    ResourceManager& manager = ResourceManager::Get();
    manager.RegisterResource(new CountedResource(), "crate");
    manager.RegisterResource(new CountedResource(), "barrel");
    // The text mixes a comment line, an empty line, leading spaces, a trailing comment and a
    // carriage return. "ghost" is not registered: it is left out of the list, yet the load still
    // succeeds.
    m_dir.Write("Levels/ResourceFile.txt", "# models\ncrate\n\n  barrel  # the round one\r\nghost\n");

    EXPECT_TRUE(manager.Load_Resource("Levels\\ResourceFile.txt"));
    EXPECT_EQ(manager.GetListedResources(), (std::vector<std::string>{"crate", "barrel"}));
}

TEST_F(ResourceManagerTest, AMissingListLoadsNothing)
{
    EXPECT_FALSE(ResourceManager::Get().Load_Resource("Levels\\ResourceFile.txt"));
    EXPECT_TRUE(ResourceManager::Get().GetListedResources().empty());
}
} // namespace
