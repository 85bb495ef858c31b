// Random acyclic routine sets run for thousands of frames on the main thread and the workers:
// no routine starts before its requirements have finished, no two routines that share a
// written type overlap, and main-thread routines run on the main thread only. The routines also
// touch plain shared data per type, so that a missing order shows up under ThreadSanitizer as a
// race. A worker held up for milliseconds inside a routine changes none of it.

#include "Tests/Core/RoutineTestRoutine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <numeric>
#include <random>
#include <thread>

using Testing::TestRoutine;

namespace
{
constexpr int kTypeCount = 10;
constexpr ComponentType kFirstType = e_ctMove;

/// What one routine of a scenario declared and did in the current frame.
struct Probe
{
    std::vector<int> writes;
    std::vector<int> reads;
    bool pausable = false;
    bool mainThread = false;
    int spin = 0;
    /// How long the update holds its thread.
    std::chrono::milliseconds sleep{0};
    int start = -1;
    int end = -1;
    int runs = 0;
    /// Every run of the frame was on the thread the routine asked for.
    bool rightThread = true;
};

class RoutineStress : public Testing::RoutineTest
{
protected:
    /// Declarations that cannot form a cycle: each routine gets a rank, chain members of a type
    /// use their rank as priority (so a chain runs in rank order), and a default reader only
    /// reads a type whose chain holds lower ranks than its own.
    void BuildScenario(std::mt19937& random)
    {
        const int count = std::uniform_int_distribution<int>(1, RoutineManager::kMaxRoutines)(random);
        std::vector<int> rank(count);
        std::iota(rank.begin(), rank.end(), 0);
        std::shuffle(rank.begin(), rank.end(), random);

        enum Role
        {
            None,
            Writer,
            PlacedReader
        };
        std::vector<std::vector<Role>> roles(count, std::vector<Role>(kTypeCount, None));
        std::vector<int> highestChainRank(kTypeCount, -1);
        std::uniform_int_distribution<int> roll(0, 99);
        for (int i = 0; i < count; ++i)
        {
            for (int t = 0; t < kTypeCount; ++t)
            {
                const int r = roll(random);
                roles[i][t] = r < 12 ? Writer : r < 18 ? PlacedReader : None;
                if (roles[i][t] != None)
                    highestChainRank[t] = std::max(highestChainRank[t], rank[i]);
            }
        }

        m_probes.assign(count, Probe{});
        for (int i = 0; i < count; ++i)
        {
            const bool mainThread = roll(random) < 15;
            const bool pausable = roll(random) < 30;
            auto& routine = Add("R" + std::to_string(i), mainThread, pausable ? "Game" : "Windows");
            Probe& probe = m_probes[i];
            probe.pausable = pausable;
            probe.mainThread = mainThread;
            probe.spin = std::uniform_int_distribution<int>(0, 300)(random);
            for (int t = 0; t < kTypeCount; ++t)
            {
                const auto type = static_cast<ComponentType>(kFirstType + t);
                const int optional = roll(random) < 30 ? e_caOptional : 0;
                if (roles[i][t] == Writer)
                {
                    routine.Declare(type, e_caWrite | optional, rank[i]);
                    probe.writes.push_back(t);
                }
                else if (roles[i][t] == PlacedReader)
                {
                    routine.Declare(type, e_caRead | optional, rank[i]);
                    probe.reads.push_back(t);
                }
                else if (highestChainRank[t] < rank[i] && roll(random) < 25)
                {
                    routine.Declare(type, e_caRead | optional);
                    probe.reads.push_back(t);
                }
            }
            routine.onUpdate = [this, i](TestRoutine&) { Work(m_probes[i]); };
        }
    }

    /// Adds a routine to a hand-made scenario: it writes each (type, priority) of `writes` and
    /// reads each type of `reads` with the default priority.
    void AddProbed(bool mainThread, std::initializer_list<std::pair<int, int>> writes,
                   std::initializer_list<int> reads, std::chrono::milliseconds sleep = {})
    {
        const int i = static_cast<int>(m_probes.size());
        auto& routine = Add("R" + std::to_string(i), mainThread, "Windows");
        Probe& probe = m_probes.emplace_back();
        probe.mainThread = mainThread;
        probe.sleep = sleep;
        for (auto [type, priority] : writes)
        {
            routine.Writes(static_cast<ComponentType>(kFirstType + type), priority);
            probe.writes.push_back(type);
        }
        for (int type : reads)
        {
            routine.Reads(static_cast<ComponentType>(kFirstType + type));
            probe.reads.push_back(type);
        }
        routine.onUpdate = [this, i](TestRoutine&) { Work(m_probes[i]); };
    }

    /// Runs one frame and checks it; false after the first fault found.
    bool RunAndCheckFrame(int frame)
    {
        for (Probe& probe : m_probes)
            probe.start = probe.end = -1, probe.runs = 0, probe.rightThread = true;
        Manager().Update(0.01f);
        return CheckFrame(frame);
    }

    void Work(Probe& probe)
    {
        probe.start = m_clock++;
        ++probe.runs;
        probe.rightThread = probe.rightThread && (std::this_thread::get_id() == m_mainThread) == probe.mainThread;
        if (probe.sleep.count() > 0)
            std::this_thread::sleep_for(probe.sleep);
        for (int t : probe.writes)
            m_shared[t] += 1;
        int seen = 0;
        for (int s = 0; s < probe.spin; ++s)
        {
            for (int t : probe.reads)
                seen += m_shared[t];
        }
        m_sink += seen;
        for (int t : probe.writes)
            m_shared[t] += 1;
        probe.end = m_clock++;
    }

    /// Checks the frame just run; returns false after the first fault found.
    bool CheckFrame(int frame)
    {
        const RoutineNode* nodes = RoutineManager::GetRoutineNodes();
        const int count = RoutineManager::GetRoutineNodeCount();
        for (int i = 0; i < count; ++i)
        {
            const Probe& probe = m_probes[i];
            const bool skipped = s_paused && probe.pausable;
            EXPECT_EQ(probe.runs, skipped ? 0 : 1) << "R" << i << " in frame " << frame;
            if (skipped || probe.runs != 1)
                continue;
            if (!probe.rightThread)
            {
                ADD_FAILURE() << "R" << i << (probe.mainThread ? " ran on a worker" : " ran on the main thread")
                              << " in frame " << frame;
                return false;
            }
            for (int j = 0; j < count; ++j)
            {
                const Probe& before = m_probes[j];
                if (nodes[i].requirements.test(j) && before.runs == 1 && before.end > probe.start)
                {
                    ADD_FAILURE() << "R" << i << " started before its requirement R" << j << " ended, frame "
                                  << frame;
                    return false;
                }
            }
        }
        for (auto [a, b] : m_conflicts)
        {
            const Probe& x = m_probes[a];
            const Probe& y = m_probes[b];
            if (x.runs == 1 && y.runs == 1 && !(x.end < y.start || y.end < x.start))
            {
                ADD_FAILURE() << "R" << a << " and R" << b << " overlap in frame " << frame;
                return false;
            }
        }
        return true;
    }

    /// Pairs of routines of which one writes a type that the other touches.
    void FindConflicts()
    {
        m_conflicts.clear();
        for (std::size_t a = 0; a < m_probes.size(); ++a)
        {
            for (std::size_t b = a + 1; b < m_probes.size(); ++b)
            {
                auto touches = [](const Probe& p, int t)
                {
                    return std::count(p.writes.begin(), p.writes.end(), t) +
                               std::count(p.reads.begin(), p.reads.end(), t) >
                           0;
                };
                bool conflict = false;
                for (int t : m_probes[a].writes)
                    conflict = conflict || touches(m_probes[b], t);
                for (int t : m_probes[b].writes)
                    conflict = conflict || touches(m_probes[a], t);
                if (conflict)
                    m_conflicts.emplace_back(static_cast<int>(a), static_cast<int>(b));
            }
        }
    }

    std::vector<Probe> m_probes;
    std::vector<std::pair<int, int>> m_conflicts;
    /// Plain data, one per type: only the scheduler's order keeps its accesses apart.
    int m_shared[kTypeCount] = {};
    std::atomic<int> m_clock{0};
    std::atomic<int> m_sink{0};
    const std::thread::id m_mainThread = std::this_thread::get_id();
};

TEST_F(RoutineStress, RandomAcyclicSetsKeepTheirOrderOverThousandsOfFrames)
{
    constexpr int scenarios = 30;
    constexpr int framesPerScenario = 150;
    for (int scenario = 0; scenario < scenarios; ++scenario)
    {
        const unsigned seed = 1000 + scenario;
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        BuildScenario(random);
        FindConflicts();
        // One worker, two, and the engine's own count.
        const unsigned workers[] = {1, 2, 0};
        RoutineManager::SetWorkerThreadCountOverride(workers[scenario % 3]);
        ASSERT_TRUE(Manager().Initialize());
        if (workers[scenario % 3] != 0)
        {
            ASSERT_EQ(RoutineManager::GetWorkerThreadCount(), workers[scenario % 3]);
        }
        ASSERT_EQ(RoutineManager::GetRoutineNodeCount(), static_cast<int>(m_probes.size()));

        std::uniform_int_distribution<int> roll(0, 99);
        for (int frame = 0; frame < framesPerScenario; ++frame)
        {
            s_paused = roll(random) < 10;
            ASSERT_TRUE(RunAndCheckFrame(frame));
        }

        RoutineManager::Destroy();
        m_routines.clear();
        RoutineManager::Get();
    }
    RoutineManager::SetWorkerThreadCountOverride(0);
}
TEST_F(RoutineStress, AWorkerHeldUpForMillisecondsHoldsUpOnlyWhatWaitsForIt)
{
    using std::chrono::milliseconds;
    // A worker routine that sleeps 5 ms, with a writer after it and six readers (one on the main
    // thread) that the writer frees at once.
    AddProbed(false, {{0, 0}}, {}, milliseconds(5));
    AddProbed(false, {{0, 1}}, {});
    for (int i = 0; i < 6; ++i)
        AddProbed(i == 0, {}, {0});
    // A main-thread routine that sleeps 1 ms and frees three worker readers.
    AddProbed(true, {{5, 0}}, {}, milliseconds(1));
    for (int i = 0; i < 3; ++i)
        AddProbed(false, {}, {5});
    // Meanwhile the other workers run four chains of six short writers, eight routines on their
    // own and a main-thread reader at the end of the first chain.
    for (int type = 1; type <= 4; ++type)
    {
        for (int priority = 0; priority < 6; ++priority)
            AddProbed(false, {{type, priority}}, {});
    }
    for (int i = 0; i < 8; ++i)
        AddProbed(false, {}, {});
    AddProbed(true, {}, {1});
    FindConflicts();
    ASSERT_TRUE(Manager().Initialize());

    for (int frame = 0; frame < 1000; ++frame)
        ASSERT_TRUE(RunAndCheckFrame(frame));
}
} // namespace
