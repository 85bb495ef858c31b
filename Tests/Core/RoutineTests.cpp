// Routine declarations, their priority rules and the lifecycle hooks.

#include "Tests/Core/RoutineTestRoutine.h"

using Testing::TestRoutine;

namespace
{
using RoutineDeclarations = Testing::RoutineTest;

// A priority of -1 stands for the default of 300 in both kinds of declaration. Below -1 the kinds
// differ: an ordinary declaration turns -7 into 300, while a singleton keeps -7 as given. Zero is
// a real priority and never becomes the default.
TEST_F(RoutineDeclarations, NegativePrioritiesBecomeTheDefaultOnlyWhereTheRulesSay)
{
    struct Case
    {
        bool singleton;
        int given;
        int stored;
    };
    const Case cases[] = {
        {false, -7, 300}, {false, -1, 300}, {false, 0, 0}, {false, 12, 12}, {false, 300, 300},
        {true, -7, -7},   {true, -1, 300},  {true, 0, 0},  {true, 5, 5},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new routine, though all share one name, so its single declaration sits
        // at index 0 of both lists.
        auto& routine = Add("R");
        if (c.singleton)
            routine.DeclareSingleton(e_ctInputData, e_caRead | e_caOptional, c.given);
        else
            routine.Declare(e_ctTransform, e_caRead, c.given);
        // A declaration is stored twice, in the list of its kind and in the combined list, and
        // both must hold the adjusted priority.
        const auto& indexed =
            c.singleton ? routine.GetSingletonAccessInfo() : routine.GetComponentAccessInfo();
        ASSERT_EQ(indexed.size(), 1u);
        EXPECT_EQ(indexed[0].priority, c.stored) << (c.singleton ? "singleton " : "ordinary ") << c.given;
        EXPECT_EQ(routine.GetAllEntries().at(0).priority, c.stored);
    }
}

TEST_F(RoutineDeclarations, MasksAndCountsFollowEveryDeclaration)
{
    auto& routine = Add("R")
                        .Writes(e_ctTransform, 2)
                        .Writes(e_ctTransform, 5)
                        .Reads(e_ctMove)
                        .Declare(e_ctWeapon, e_caRead | e_caOptional)
                        .Declare(e_ctBody, e_caWrite | e_caOptional, 1)
                        .DeclareSingleton(e_ctGameSettings, e_caWrite | e_caOptional, 4);

    // Every call lands in the combined list in call order, duplicates included.
    const auto& all = routine.GetAllEntries();
    ASSERT_EQ(all.size(), 6u);
    const ComponentType types[] = {e_ctTransform, e_ctTransform, e_ctMove,
                                   e_ctWeapon,    e_ctBody,      e_ctGameSettings};
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].type, types[i]) << i;
    EXPECT_EQ(routine.GetComponentAccessInfo().size(), 5u);
    EXPECT_EQ(routine.GetSingletonAccessInfo().size(), 1u);
    // Four writes: Transform twice, the optional Body and the optional singleton. The count goes
    // by call, not by distinct type, and optional access still counts.
    EXPECT_EQ(routine.GetWriteCount(), 4);

    // Only declarations without the optional flag are required. Transform was declared twice but
    // sets one bit.
    std::bitset<64> required;
    required.set(e_ctTransform).set(e_ctMove);
    EXPECT_EQ(routine.GetRequiredMask(), required);
    std::bitset<64> access = required;
    // The access mask adds the optional types and the singleton to the required ones.
    access.set(e_ctWeapon).set(e_ctBody).set(e_ctGameSettings);
    EXPECT_EQ(routine.GetAccessMask(), access);
}

TEST_F(RoutineDeclarations, OptionalOnlyRoutineRequiresNothing)
{
    auto& routine =
        Add("R").Declare(e_ctTransform, e_caRead | e_caOptional).DeclareSingleton(e_ctInputData, 5);
    // Both types show in the access mask, so the routine is known to touch them, yet an entity or
    // singleton need not be there for it.
    EXPECT_TRUE(routine.GetRequiredMask().none());
    EXPECT_EQ(routine.GetAccessMask().count(), 2u);
}

TEST_F(RoutineDeclarations, UnknownTypeIsReportedAndLeftOut)
{
    // The refused call still returns the routine, so the chain goes on and Move becomes the first
    // entry.
    auto& routine = Add("R").Writes(e_ctUnknown, 3).Reads(e_ctMove);
    EXPECT_TRUE(Expect("type < e_ctCount"));
    ASSERT_EQ(routine.GetAllEntries().size(), 1u);
    EXPECT_EQ(routine.GetAllEntries()[0].type, e_ctMove);
    // The refused declaration was a write, so zero shows that it is dropped before anything is
    // counted.
    EXPECT_EQ(routine.GetWriteCount(), 0);
    EXPECT_EQ(routine.GetAccessMask().count(), 1u);
}

TEST_F(RoutineDeclarations, EntryIndexOutsideTheVectorIsReportedAndTheDeclarationKept)
{
    auto& routine = Add("R");
    // Valid indices run from 0 to size - 1. The list is still empty, so even 0 is out of range.
    routine.RegisterComponent(e_ctMove, 0, e_caWrite, 1);
    EXPECT_TRUE(Expect("index >= 0 && index < static_cast<int>(entries.size())"));
    EXPECT_TRUE(routine.GetComponentAccessInfo().empty());
    // Only the indexed list misses the entry; the combined list and the write count still take it.
    EXPECT_EQ(routine.GetAllEntries().size(), 1u);
    EXPECT_EQ(routine.GetWriteCount(), 1);
}

TEST_F(RoutineDeclarations, RoutinesJoinTheManagerInConstructionOrder)
{
    Add("Second");
    Add("First");
    Add("Third", true);
    // Neither the name nor the main-thread flag changes the order.
    EXPECT_EQ(RoutineNames(), (std::vector<std::string>{"Second", "First", "Third"}));
    // Joining the manager gives no id yet; it stays at -1.
    EXPECT_EQ(m_routines[0]->GetId(), -1);
    EXPECT_TRUE(m_routines[2]->IsMainThread());
}

TEST_F(RoutineDeclarations, CopyKeepsTheDeclarationsAndIsNotRegistered)
{
    auto& original = Add("Original", true).Writes(e_ctMove, 3).DeclareSingleton(e_ctInputData, 5);
    const TestRoutine copy(original);
    // The manager still holds only the original, so copying must not go through the registration
    // that construction does.
    EXPECT_EQ(Manager().GetRoutines().size(), 1u);
    EXPECT_EQ(copy.GetAllEntries().size(), 2u);
    EXPECT_EQ(copy.GetComponentAccessInfo()[0].priority, 3);
    EXPECT_EQ(copy.GetRequiredMask(), original.GetRequiredMask());
    EXPECT_EQ(copy.GetWriteCount(), 1);
    EXPECT_TRUE(copy.IsMainThread());
}

TEST_F(RoutineDeclarations, PublicLifecycleCallsReachTheirPrivateForms)
{
    auto& routine = Add("R");
    // The hooks append the routine's name and their own to this list, so it shows both that they
    // ran and in which order.
    routine.calls = &m_calls;
    routine.OnInitApp();
    routine.OnNewGame();
    routine.OnDestroyGame();
    routine.OnDestroyApp();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"R:InitApp", "R:NewGame", "R:DestroyGame", "R:DestroyApp"}));
}

TEST_F(RoutineDeclarations, UpdateAndProfileTimesOneUpdate)
{
    auto& routine = Add("R");
    routine.UpdateAndProfile(0.25f);
    EXPECT_EQ(routine.updates, 1);
    EXPECT_FLOAT_EQ(routine.lastDt, 0.25f);
    EXPECT_EQ(routine.GetTimer().GetSampleCnt(), 1u);
}
} // namespace
