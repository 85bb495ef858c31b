// The dependency graph: chains, requirements, the level-by-level run order and its log.

#include "Tests/Core/RoutineTestRoutine.h"

#include <sstream>

using Testing::TestRoutine;

namespace
{
// Checks the graph from two sides: through the nodes that the manager exposes, and through the
// text it writes to the core log. The helpers read the file anew on each call, so they see what
// was logged up to then.
class RoutineGraph : public Testing::RoutineTest
{
protected:
    /// The lines of the core log so far.
    std::vector<std::string> LogLines() const
    {
        std::istringstream text(m_dir.Read("Log_Core.txt"));
        std::vector<std::string> lines;
        // Blank lines are kept as empty strings, which the tests use to find where a section ends.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    /// The log lines that start with a prefix.
    std::vector<std::string> LogLinesStarting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : LogLines())
        {
            // Searching backwards from position 0 can match at the start of the line and nowhere
            // else.
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }
    /// The priority warnings.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> found;
        for (const std::string& line : LogLines())
        {
            // The warning begins with a routine's name, so it is recognised by its fixed middle
            // part.
            if (line.find(" routines share ") != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
    /// The level lines that follow "Sorted Routines order:".
    std::vector<std::string> Levels() const
    {
        std::vector<std::string> lines = LogLines();
        std::vector<std::string> levels;
        bool inside = false;
        for (const std::string& line : lines)
        {
            // The levels end at the time line, or at the blank line that precedes a list of
            // unsatisfied routines.
            if (inside && (line.empty() || line.rfind("Dependency Graph time:", 0) == 0))
                break;
            if (inside)
                levels.push_back(line);
            // Set last in the pass, so the heading itself is not collected and the line after it
            // is the first level.
            inside = inside || line == "Sorted Routines order:";
        }
        return levels;
    }
};

TEST_F(RoutineGraph, WorkedExampleLogsChainsAndRunOrder)
{
    auto& a = Add("A").Writes(e_ctTransform, 4);
    auto& b = Add("B").Writes(e_ctTransform, 2);
    auto& c = Add("C", true).Reads(e_ctTransform);
    auto& d = Add("D").Reads(e_ctInputData);
    auto& w = Add("W", true).Writes(e_ctInputData, 0);

    ASSERT_TRUE(Manager().Initialize());

    // In a component line, the parentheses hold the readers, and the chain after them runs from
    // its head, which goes last, to the routine that goes first. "(C)<-A<-B" thus reads as C waits
    // for A and A waits for B. B and W wait for nothing and form the first level, A and D the
    // second, C the third. The component count covers the types known to the program, so a new
    // type changes it.
    const std::vector<std::string> expected = {
        "Routine Count = 5",
        "Component Count = 59",
        "Total Component Registrations: 5",
        "Component Graph: ",
        "InputData: (D)<-W",
        "Transform: (C)<-A<-B",
        "",
        "Sorted Routines order:",
        "B W ",
        "A D ",
        "C ",
        "Dependency Graph time: 0",
        "",
    };
    EXPECT_EQ(LogLines(), expected);

    EXPECT_TRUE(Requires(a, b));
    EXPECT_TRUE(Requires(c, a));
    EXPECT_TRUE(Requires(d, w));
    // Three bits in total, together with the three checks above, rule out extra edges such as C
    // waiting for B directly.
    EXPECT_EQ(
        NodeOf(a).requirements.count() + NodeOf(c).requirements.count() + NodeOf(d).requirements.count(), 3u);
    EXPECT_TRUE(NodeOf(b).requirements.none());
    EXPECT_TRUE(NodeOf(w).requirements.none());

    EXPECT_EQ(RoutineNames(), (std::vector<std::string>{"B", "W", "A", "D", "C"}));
    EXPECT_EQ(Names(RoutineManager::GetMainThreadNodes()), (std::vector<std::string>{"W", "C"}));
    // Worker nodes are listed here by registration, unlike the main-thread nodes, where W precedes
    // C although it was registered later.
    EXPECT_EQ(Names(RoutineManager::GetWorkerNodes()), (std::vector<std::string>{"A", "B", "D"}));
    // A routine's id becomes its position in the run order, while the node's index stays the
    // registration number. The two must not be mixed up.
    for (int position = 0; position < 5; ++position)
        EXPECT_EQ(Manager().GetRoutines()[position]->GetId(), position);

    // The nodes keep their registration index, and every one has been placed.
    EXPECT_EQ(NodeOf(a).index, 0);
    EXPECT_EQ(NodeOf(w).index, 4);
    // Follows from the library name "Game", the default in Add.
    EXPECT_TRUE(NodeOf(a).pausable);
    for (int i = 0; i < RoutineManager::GetRoutineNodeCount(); ++i)
        EXPECT_FALSE(RoutineManager::GetRoutineNodes()[i].frameFlag.load());
}

TEST_F(RoutineGraph, WritersRunInAscendingPriorityAndDefaultReadersLast)
{
    auto& late = Add("Late").Writes(e_ctMove, 5);
    auto& early = Add("Early").Writes(e_ctMove, 2);
    auto& reader = Add("Reader").Reads(e_ctMove);

    ASSERT_TRUE(Manager().Initialize());
    EXPECT_TRUE(Requires(late, early));
    EXPECT_TRUE(Requires(reader, late));
    // The reader waits for the last writer alone; that writer's own wait covers the earlier one.
    EXPECT_FALSE(Requires(reader, early));
    // Dependents mirror the requirements: if Late requires Early, Early's set holds Late's index.
    EXPECT_TRUE(NodeOf(early).dependents.test(NodeOf(late).index));
    EXPECT_EQ(Levels(), (std::vector<std::string>{"Early ", "Late ", "Reader "}));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(RoutineGraph, DefaultPriorityWritersKeepRegistrationOrderWithoutWarning)
{
    auto& first = Add("First").Writes(e_ctWeapon);
    auto& second = Add("Second").Writes(e_ctWeapon);

    ASSERT_TRUE(Manager().Initialize());
    // The first registered is the head of the chain and so runs last.
    EXPECT_TRUE(Requires(first, second));
    EXPECT_EQ(LogLinesStarting("Weapon:"), (std::vector<std::string>{"Weapon: ()<-First<-Second"}));
    EXPECT_EQ(Levels(), (std::vector<std::string>{"Second ", "First "}));
    // Both share the default priority, but the warning is kept for priorities that were given
    // explicitly.
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(RoutineGraph, EqualExplicitPrioritiesWarnOnceAndKeepInsertionOrder)
{
    auto& earlier = Add("Earlier").Writes(e_ctTransform, 4);
    auto& later = Add("Later").Writes(e_ctTransform, 4);
    // Two readers on one priority share no write: no warning between them.
    Add("ReaderOne").Reads(e_ctMove, 7);
    Add("ReaderTwo").Reads(e_ctMove, 7);

    ASSERT_TRUE(Manager().Initialize());
    // The message names the later registered routine first, and comparing the whole list also
    // proves that it appears just once.
    const std::vector<std::string> warnings = {
        "Later and Earlier routines share Transform component's same priority level 4"};
    EXPECT_EQ(Warnings(), warnings);
    // The earlier one stays nearer the head and runs after the later one.
    EXPECT_TRUE(Requires(earlier, later));
    EXPECT_FALSE(Requires(later, earlier));
}

TEST_F(RoutineGraph, ReaderWithExplicitPriorityJoinsTheChain)
{
    auto& writer = Add("Writer").Writes(e_ctResourceStore, 5);
    // An explicit priority puts a reader into the chain, here at the head because 10 is above the
    // writer's 5. The log still lists it among the readers as well, but it does not wait for
    // itself, since start-up succeeds.
    auto& placedReader = Add("PlacedReader").Reads(e_ctResourceStore, 10);
    auto& defaultReader = Add("DefaultReader").Reads(e_ctResourceStore);

    ASSERT_TRUE(Manager().Initialize());
    EXPECT_TRUE(Requires(placedReader, writer));
    EXPECT_TRUE(Requires(defaultReader, placedReader));
    EXPECT_FALSE(Requires(defaultReader, writer));
    EXPECT_EQ(
        LogLinesStarting("ResourceStore:"),
        (std::vector<std::string>{"ResourceStore: (PlacedReader,DefaultReader)<-PlacedReader<-Writer"}));
}

// Reading needs no order by itself. Without a writer or an explicit priority there is no chain to
// wait for, so both routines are ready in the first level and the type gets no log line.
TEST_F(RoutineGraph, TypeWithOnlyDefaultReadersHasNoChain)
{
    auto& one = Add("One").Reads(e_ctDeath);
    auto& two = Add("Two", true).Reads(e_ctDeath);

    ASSERT_TRUE(Manager().Initialize());
    EXPECT_TRUE(NodeOf(one).requirements.none());
    EXPECT_TRUE(NodeOf(two).requirements.none());
    EXPECT_TRUE(LogLinesStarting("Death").empty());
    EXPECT_EQ(Levels(), (std::vector<std::string>{"One Two "}));
}

TEST_F(RoutineGraph, SelfRequiringRoutineIsReportedAndStartUpStops)
{
    // Two separate declarations of one type: the write makes the routine the head of the chain,
    // and the default read makes it wait for that head, which is itself.
    auto& self = Add("Selfish").Writes(e_ctInventory, 3).Reads(e_ctInventory);
    Add("Fine").Reads(e_ctMove);

    EXPECT_FALSE(Manager().Initialize());
    EXPECT_TRUE(Requires(self, self));
    const std::vector<std::string> lines = LogLines();
    const auto unsatisfied = std::find(lines.begin(), lines.end(), "Unsatisfied routine: Selfish ");
    ASSERT_NE(unsatisfied, lines.end());
    // A blank line sets the unsatisfied list apart, and Levels relies on it to stop.
    EXPECT_EQ(*(unsatisfied - 1), "");
    EXPECT_EQ(Levels(), (std::vector<std::string>{"Fine "}));

    // Nothing was started, and a frame asked for anyway runs nothing.
    EXPECT_EQ(self.initApp, 0);
    EXPECT_FALSE(Manager().IsInitialized());
    EXPECT_EQ(RoutineManager::GetWorkerThreadCount(), 1u);
    // The call reports the failed m_initialized check and returns without running a routine.
    Manager().Update(0.01f);
    EXPECT_TRUE(Expect("m_initialized"));
    EXPECT_EQ(self.updates, 0);
}

// Left reads the Weapon that Right writes, and Right reads the Move that Left writes. Neither
// becomes ready, so both end up in one unsatisfied line.
TEST_F(RoutineGraph, MutualWaitIsReportedForBothRoutines)
{
    Add("Left").Writes(e_ctMove, 1).Reads(e_ctWeapon);
    Add("Right").Writes(e_ctWeapon, 1).Reads(e_ctMove);

    EXPECT_FALSE(Manager().Initialize());
    EXPECT_EQ(LogLinesStarting("Unsatisfied"),
              (std::vector<std::string>{"Unsatisfied routine: Left Right "}));
}

// A level takes at most one main-thread routine. Few, Many and None are all ready at the start,
// and Many goes first with two dependents against one and none. That frees both weapon readers,
// which share the next level with Few; NeedsMove and None are left for the third.
TEST_F(RoutineGraph, ReadyMainThreadRoutinesTakeOneLevelEachMostDependentsFirst)
{
    auto& few = Add("Few", true).Writes(e_ctMove, 1);
    auto& many = Add("Many", true).Writes(e_ctWeapon, 1);
    auto& none = Add("None", true);
    Add("NeedsMove").Reads(e_ctMove);
    Add("NeedsWeapon1").Reads(e_ctWeapon);
    Add("NeedsWeapon2").Reads(e_ctWeapon);

    ASSERT_TRUE(Manager().Initialize());
    EXPECT_EQ(NodeOf(many).dependents.count(), 2u);
    EXPECT_EQ(NodeOf(few).dependents.count(), 1u);
    EXPECT_TRUE(NodeOf(none).dependents.none());
    EXPECT_EQ(Levels(),
              (std::vector<std::string>{"Many ", "NeedsWeapon1 NeedsWeapon2 Few ", "NeedsMove None "}));
    EXPECT_EQ(Names(RoutineManager::GetMainThreadNodes()), (std::vector<std::string>{"Many", "Few", "None"}));
}

TEST_F(RoutineGraph, NoRoutinesGiveAnEmptyOrder)
{
    ASSERT_TRUE(Manager().Initialize());
    const std::vector<std::string> lines = LogLines();
    const auto sorted = std::find(lines.begin(), lines.end(), "Sorted Routines order:");
    ASSERT_NE(sorted, lines.end());
    // The time line directly after the heading means that no level was written.
    EXPECT_EQ((sorted + 1)->rfind("Dependency Graph time:", 0), 0u);
    EXPECT_TRUE(RoutineManager::GetMainThreadNodes().empty());
    EXPECT_TRUE(RoutineManager::GetWorkerNodes().empty());
    EXPECT_EQ(LogLinesStarting("Routine Count"), (std::vector<std::string>{"Routine Count = 0"}));

    // A frame with nothing to run ends at once.
    Manager().Update(0.01f);
}

TEST_F(RoutineGraph, SixtyFourRoutinesAreScheduledButNotSixtyFive)
{
    // Distinct priorities from 0 to 63 make one chain of 64 routines, each waiting for the one
    // before it. This tests the highest index as well as the count.
    for (int i = 0; i < RoutineManager::kMaxRoutines; ++i)
        Add("R" + std::to_string(i)).Writes(e_ctTransform, i);
    ASSERT_TRUE(Manager().Initialize());
    EXPECT_EQ(RoutineManager::GetRoutineNodeCount(), 64);
    EXPECT_TRUE(Requires(*m_routines[63], *m_routines[62]));
    Manager().Update(0.01f);
    // All must have run when Update returns, including the last link of the chain.
    for (const auto& routine : m_routines)
        EXPECT_EQ(routine->updates, 1);
}

TEST_F(RoutineGraph, MoreThanSixtyFourRoutinesStopStartUpWithAMessage)
{
    for (int i = 0; i < RoutineManager::kMaxRoutines + 1; ++i)
        Add("R" + std::to_string(i)).Reads(e_ctMove);

    EXPECT_FALSE(Manager().Initialize());
    EXPECT_EQ(LogLinesStarting("Too many routines"),
              (std::vector<std::string>{"Too many routines: 65, at most 64 can be scheduled"}));
    // The limit is checked before any node is kept, so a refused start-up leaves no partial graph
    // behind.
    EXPECT_EQ(RoutineManager::GetRoutineNodeCount(), 0);
    EXPECT_EQ(m_routines[0]->initApp, 0);
}

TEST_F(RoutineGraph, AccessTablesFollowTheDeclarations)
{
    auto& routine = Add("Access")
                        .Writes(e_ctMove, 3)
                        .Reads(e_ctTransform)
                        .Declare(e_ctWeapon, e_caRead | e_caOptional)
                        .DeclareSingleton(e_ctInputData, e_caWrite | e_caOptional);
    auto& other = Add("Other").Reads(e_ctMove);

    ASSERT_TRUE(Manager().Initialize());
    // The expected answers for a const access (read) and a non-const access (write).
    struct Case
    {
        const Routine* routine;
        ComponentType type;
        bool read;
        bool write;
    };
    // A write declaration allows reading too, and optional types and singleton types follow the
    // same rule. A null routine and the unknown type are answered with false.
    const Case cases[] = {
        {&routine, e_ctMove, true, true},        {&routine, e_ctTransform, true, false},
        {&routine, e_ctWeapon, true, false},     {&routine, e_ctInputData, true, true},
        {&routine, e_ctInventory, false, false}, {&other, e_ctMove, true, false},
        {&other, e_ctTransform, false, false},   {nullptr, e_ctMove, false, false},
        {&routine, e_ctUnknown, false, false},
    };
    for (const Case& c : cases)
    {
        // Names the component type in a failure message, as the checks below are shared by all the
        // cases.
        SCOPED_TRACE(std::to_string(c.type));
        EXPECT_EQ(Manager().CheckComponentRoutineRegistration(c.routine, c.type, true), c.read);
        EXPECT_EQ(Manager().CheckComponentRoutineRegistration(c.routine, c.type, false), c.write);
    }
}

// The access tables are filled by Initialize, so before it even a declared write is refused.
TEST_F(RoutineGraph, AccessCheckBeforeTheGraphIsBuiltFails)
{
    auto& routine = Add("Early").Writes(e_ctMove, 3);
    EXPECT_FALSE(Manager().CheckComponentRoutineRegistration(&routine, e_ctMove, false));
}

TEST_F(RoutineGraph, DestroyWithoutManagerIsReported)
{
    RoutineManager::Destroy();
    // The first Destroy removes the manager that SetUp created; this second one finds none and
    // triggers the report.
    RoutineManager::Destroy();
    EXPECT_TRUE(Expect("s_manager"));
    RoutineManager::Get();
}
} // namespace
