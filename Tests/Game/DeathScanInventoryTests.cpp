/*
 * Checks three separate routines: what a dying entity leaves behind, which touching entities a
 * scan lists, and how a character's weapons are created, fired and destroyed. Each test clones its
 * entities, announces them through OnEntityCreated and then calls Update or OnEntityDestroyed
 * directly. TakeCreated is called between the steps to empty the list of new entities, so that
 * later counts hold only what the routine under test made.
 */
#include "Game/DeathRoutine.h"
#include "Game/InventoryManager.h"
#include "Game/ScanRoutine.h"
#include "Tests/Game/GameTest.h"

#include <cstdlib>

namespace
{
using Testing::GameTest;

class DeathTest : public GameTest
{
protected:
    // Builds a dying entity with one EFFECT entry per given probability and announces it. The
    // created list is emptied before returning, so the next TakeCreated shows only what the death
    // spawns.
    Entity* Dying(std::vector<float> probabilities)
    {
        Entity* dying = Clone("DYING");
        for (float probability : probabilities)
            dying->GetComponent<Death>()->spawnEntity.push_back(
                DeathSpawn{D().GetEntityDef("EFFECT"), probability});
        Routine().OnEntityCreated(dying);
        TakeCreated();
        return dying;
    }
    DeathRoutine& Routine() { return Get<DeathRoutine>("DeathRoutine"); }
};

TEST_F(DeathTest, EveryEntryOfProbabilityOneSpawnsWhereTheEntityDied)
{
    Entity* dying = Dying({1.0f, 1.0f, 1.0f});
    Transform& t = *dying->GetComponent<Transform>();
    t.pos = glm::vec3(1.0f, 2.0f, 3.0f);
    t.rotation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    // Neither the scale nor the rotation is the neutral one, so copying the scale or forgetting
    // the rotation would show in the clones.
    t.scale = glm::vec3(9.0f);
    std::srand(1);
    Routine().OnEntityDestroyed(dying);
    const std::vector<Entity*> spawned = TakeCreated();
    ASSERT_EQ(spawned.size(), 3u);
    for (const Entity* entity : spawned)
    {
        const Transform& clone = *entity->GetComponent<Transform>();
        EXPECT_EQ(clone.pos, t.pos);
        EXPECT_EQ(clone.rotation, t.rotation);
        EXPECT_EQ(clone.scale, glm::vec3(1.0f)) << "the scale stays the prototype's";
    }
    // The death must also remove the entity's record, or the routine would keep an entry for an
    // entity that is gone.
    EXPECT_TRUE(Routine().GetRecords().Empty());
}

TEST_F(DeathTest, AnEntryOfOneHalfSpawnsForAboutHalfOfTheDeaths)
{
    // The draws the routine makes, one per death, replayed from the same seed.
    std::srand(2024);
    int expected = 0;
    for (int death = 0; death < 1000; ++death)
        expected += 0.5f < static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) ? 0 : 1;

    std::srand(2024);
    int spawned = 0;
    for (int death = 0; death < 1000; ++death)
    {
        Routine().OnEntityDestroyed(Dying({0.5f}));
        spawned += static_cast<int>(TakeCreated().size());
    }
    EXPECT_EQ(spawned, expected);
    // The exact count comes from the replay; these bounds also hold the replay itself near one
    // half.
    EXPECT_GT(spawned, 400);
    EXPECT_LT(spawned, 600);
}

TEST_F(DeathTest, AnEmptyEntryIsSkippedWithoutADraw)
{
    Entity* dying = Dying({1.0f});
    // The empty entry goes in front, so the routine must step over it and still reach the real
    // one.
    dying->GetComponent<Death>()->spawnEntity.insert(dying->GetComponent<Death>()->spawnEntity.begin(),
                                                     DeathSpawn{});
    std::srand(5);
    const int first = std::rand();
    std::srand(5);
    Routine().OnEntityDestroyed(dying);
    EXPECT_EQ(TakeCreated().size(), 1u);
    // Had the routine drawn nothing, this call would return the first number of the sequence
    // again.
    EXPECT_NE(std::rand(), first) << "one number was drawn, for the second entry";
}

using ScanTest = GameTest;

TEST_F(ScanTest, AScanListsTouchingEntitiesWithResourcesInContactOrder)
{
    Entity* scanner = Clone("SCANNER");
    Entity* target = Clone("TARGET");
    Entity* wall = Clone("WALL");
    Entity* gone = Clone("TARGET");
    for (Entity* entity : {scanner, target, wall, gone})
        IdCollider(entity);
    auto& contacts = scanner->GetComponent<Collider>()->contacts;
    // The scanner appears on both sides of a contact, so the routine has to pick the other entity
    // each time. The wall has no resources and the third partner is marked for destruction, so
    // both are left out.
    contacts = {Contact(target, scanner), Contact(scanner, wall), Contact(scanner, gone),
                Contact(scanner, target)};
    D().MarkEntityDestroy(gone);
    auto& routine = Get<ScanRoutine>("ScanRoutine");
    routine.OnEntityCreated(scanner);

    Scanner& scan = *scanner->GetComponent<Scanner>();
    // A marker value that shows whether an update touched the list.
    scan.scannedEntities = {99};
    routine.Update(0.0f);
    EXPECT_EQ(scan.scannedEntities, std::vector<unsigned>{99}) << "no request, no answer";

    scan.startScan = true;
    routine.Update(0.0f);
    // The target has two contacts and is listed twice: duplicates are kept.
    EXPECT_EQ(scan.scannedEntities, (std::vector<unsigned>{target->GetId(), target->GetId()}));
    // One request gives one scan; the flag must be raised again for the next.
    EXPECT_FALSE(scan.startScan);

    contacts.clear();
    scan.startScan = true;
    routine.Update(0.0f);
    // A scan that finds nothing still replaces the old answer with an empty list.
    EXPECT_TRUE(scan.scannedEntities.empty());
}

class InventoryTest : public GameTest
{
protected:
    InventoryManager& Routine() { return Get<InventoryManager>("InventoryManager"); }
};

TEST_F(InventoryTest, ACharacterGetsFourWeaponsThatGoWithIt)
{
    Entity* armed = Clone("ARMED");
    TakeCreated();
    Routine().OnEntityCreated(armed);
    const std::vector<Entity*> created = TakeCreated();
    Inventory& inventory = *armed->GetComponent<Inventory>();
    ASSERT_EQ(created.size(), 4u);
    for (int slot = 0; slot < 4; ++slot)
    {
        ASSERT_NE(inventory.weapons[slot], nullptr);
        // Weapons are created in slot order, which the comparison of destroyed ids at the end
        // relies on too.
        EXPECT_EQ(inventory.weapons[slot], created[slot]);
        EXPECT_EQ(inventory.weapons[slot]->GetComponent<Weapon>()->owner, armed);
    }

    // Without a chosen attack nothing is switched on; the heavy one switches on weapon 1 only.
    Routine().Update(0.0f);
    for (Entity* weapon : inventory.weapons)
        EXPECT_FALSE(weapon->GetComponent<Weapon>()->shooting);
    inventory.currentAttackType = e_atHeavy;
    Routine().Update(0.0f);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(inventory.weapons[slot]->GetComponent<Weapon>()->shooting, slot == 1);

    // An attack type beyond the four slots switches nothing on.
    inventory.weapons[1]->GetComponent<Weapon>()->shooting = false;
    // Slots run from 0 to 3, so 4 is the first value past the end and must not be used as an
    // index.
    inventory.currentAttackType = static_cast<AttackType>(4);
    Routine().Update(0.0f);
    for (Entity* weapon : inventory.weapons)
        EXPECT_FALSE(weapon->GetComponent<Weapon>()->shooting);

    Routine().OnEntityDestroyed(armed);
    std::vector<unsigned> ids;
    for (const Entity* weapon : created)
        ids.push_back(weapon->GetId());
    const auto& destroyed = Singleton<DestroyEntity>()->entityIds;
    EXPECT_EQ(std::vector<unsigned>(destroyed.begin(), destroyed.end()), ids);
}

TEST_F(InventoryTest, AnEmptySlotClonesNothingAndACopyGetsWeaponsOfItsOwn)
{
    Entity* armed = Clone("ARMED");
    Inventory& inventory = *armed->GetComponent<Inventory>();
    inventory.weaponNames[2] = nullptr;
    Routine().OnEntityCreated(armed);
    EXPECT_EQ(inventory.weapons[2], nullptr);

    TakeCreated();
    Entity* copy = D().CopyEntity(armed);
    // Removes the copy itself from the list, leaving the final count of 3 to its weapons alone.
    TakeCreated();
    Routine().OnEntityCreated(copy);
    const Inventory& copied = *copy->GetComponent<Inventory>();
    for (int slot : {0, 1, 3})
    {
        // The copy must not share weapons with the original; otherwise destroying one character
        // would take the other's weapons with it.
        EXPECT_NE(copied.weapons[slot], inventory.weapons[slot]);
        EXPECT_EQ(copied.weapons[slot]->GetComponent<Weapon>()->owner, copy);
    }
    EXPECT_EQ(TakeCreated().size(), 3u);
}
} // namespace
