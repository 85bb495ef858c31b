// Gameplay components through a design-file block: the keys a block holds, and a round trip that
// returns every serialized value and leaves the others as the reading component had them.

#include "Core/Components.h"
#include "Core/MetaManager.h"
#include "Tests/Support/TestSupport.h"
#include "Base/TextSerializer.h"

#include <gtest/gtest.h>

namespace
{
// Sends gameplay components through a text design file and compares what comes back with what went
// in. A test fills a source, may give the target different starting values, and hands both to
// RoundTrip, which saves and reloads design.txt in the scratch folder. A member that is part of
// the file then holds the source's value, while one that is left out still shows the target's own.
// The text is returned too, so that key names and their order can be checked.
class GameplayFileTest : public Testing::CheckedTest
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so RoundTrip doesn't look up a type
        // that was not registered.
        if (!meta::IsRegisteredName("ResourceStore"))
            GTEST_SKIP() << "the gameplay types are not registered yet";
    }

    /// Writes the component as one block of a file, reads the file back into target.
    template <class C> std::string RoundTrip(const C& source, C& target)
    {
        // The type is found through the component's own type name, which lets one template serve
        // different component classes.
        const meta::StructType* type = meta::GetStruct(source.GetTypeName());
        {
            // The inner scope destroys the writer before a reader opens the same file.
            TextSerializer writer;
            EXPECT_TRUE(writer.CreateFileA("design.txt"));
            type->SerializeAllMembers(&source, writer, writer.GetBlockId("Probe", true));
            EXPECT_TRUE(writer.SaveFile());
        }
        TextSerializer reader;
        EXPECT_TRUE(reader.OpenFile("design.txt"));
        type->DeserializeAllMembers(&target, reader, reader.GetBlockId("Probe", false));
        return m_dir.Read("design.txt");
    }

    Testing::ScratchDir m_dir;
};
} // namespace

TEST_F(GameplayFileTest, ResourceStoreWithTwoEntriesRoundTrips)
{
    ResourceStore source;
    source.scalesWithPlayers = true;
    source.scaleFactor = glm::vec2(1.5f, 10.0f);
    source.resources[e_rtHealth] = {100, PLAY_HURT, PLAY_HEALTH_PICKUP, true, 42};
    source.resources[e_rtMana] = {50, PLAY_NOTHING, PLAY_CHARGE, false, 7};
    source.resourceBuffs.push_back(ResourceBuff{e_rtMana, -3, 0.5f, 0.25f, 2.0f});
    source.invincible = 2;

    ResourceStore target;
    // Neither 11 nor 12 occurs in the source, so finding them after the trip shows that the reader
    // left these amounts alone.
    target.resources[e_rtHealth].current = 11;
    target.resources[e_rtMana].current = 12;
    target.invincible = 5;
    const std::string text = RoundTrip(source, target);

    EXPECT_TRUE(target.scalesWithPlayers);
    EXPECT_EQ(target.scaleFactor, glm::vec2(1.5f, 10.0f));
    // A new store already has two entries, so a size of 2 rather than 4 means the entries are read
    // in place, not appended. ASSERT stops here because the lines below index the container.
    ASSERT_EQ(target.resources.size(), 2u);
    EXPECT_EQ(target.resources[e_rtHealth].total, 100);
    EXPECT_EQ(target.resources[e_rtHealth].decreaseSound, PLAY_HURT);
    EXPECT_EQ(target.resources[e_rtHealth].increaseSound, PLAY_HEALTH_PICKUP);
    EXPECT_TRUE(target.resources[e_rtHealth].destroyOnEmpty);
    EXPECT_EQ(target.resources[e_rtMana].total, 50);
    EXPECT_EQ(target.resources[e_rtMana].increaseSound, PLAY_CHARGE);
    EXPECT_FALSE(target.resources[e_rtMana].destroyOnEmpty);

    // Current amounts, buffs and the invincibility counter never travel.
    EXPECT_EQ(target.resources[e_rtHealth].current, 11);
    EXPECT_EQ(target.resources[e_rtMana].current, 12);
    EXPECT_TRUE(target.resourceBuffs.empty());
    EXPECT_EQ(target.invincible, 5);
    EXPECT_EQ(text.find("resourceBuffs"), std::string::npos) << text;
    EXPECT_EQ(text.find("invincible"), std::string::npos) << text;
    // A key missing on the left makes find return npos, the largest value, so the comparison fails
    // for an absent key as well as for a wrong order.
    EXPECT_LT(text.find("scalesWithPlayers"), text.find("scaleFactor")) << text;
    EXPECT_LT(text.find("scaleFactor"), text.find("resources")) << text;
}

TEST_F(GameplayFileTest, NegativeBytesAndDeathSpawnsRoundTrip)
{
    // A prototype name that no definition has reads back as null; the probability travels.
    Death death;
    // Only the first of the two elements is changed. Reading back 0.25 and then 1.0 covers the
    // order of the elements and the default of the second.
    death.spawnEntity.resize(2);
    death.spawnEntity[0].probability = 0.25f;
    Death deathTarget;
    RoundTrip(death, deathTarget);
    ASSERT_EQ(deathTarget.spawnEntity.size(), 2u);
    EXPECT_EQ(deathTarget.spawnEntity[0].probability, 0.25f);
    EXPECT_EQ(deathTarget.spawnEntity[1].probability, 1.0f);
    EXPECT_EQ(deathTarget.spawnEntity[0].spawnedEntity, nullptr);

    Inventory inventory;
    inventory.currentAttackType = e_atSpecial2;
    inventory.globalCooldown = 0.75f;
    inventory.invisible = true;
    Inventory inventoryTarget;
    // The target starts on another attack type, so e_atSpecial2 can only have come from the file.
    inventoryTarget.currentAttackType = e_atLight;
    RoundTrip(inventory, inventoryTarget);
    EXPECT_EQ(inventoryTarget.currentAttackType, e_atSpecial2);
    EXPECT_EQ(inventoryTarget.globalCooldown, 0.75f);
    // The source had this flag set, yet the target keeps false, so the flag is not part of the
    // file.
    EXPECT_FALSE(inventoryTarget.invisible);

    Inventory invalid;
    // The previous trip left e_atSpecial2 here. Starting from a valid type shows that the negative
    // value e_atInvalid is really read back.
    inventoryTarget.currentAttackType = e_atLight;
    const std::string text = RoundTrip(invalid, inventoryTarget);
    EXPECT_EQ(inventoryTarget.currentAttackType, e_atInvalid) << text;
}
