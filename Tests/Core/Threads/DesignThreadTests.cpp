// Clones and copies on some threads while others look entities up, by id in the Design and in
// the game-object registry and by name: under ThreadSanitizer a missing lock shows up as a race.

#include "Tests/Support/CoreFixtures.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
using DesignThreads = Testing::DesignTest;

TEST_F(DesignThreads, LookUpsRunBesideClonesAndCopies)
{
    ASSERT_TRUE(LoadDesign("[PLAYER_KNIGHT]\ntype = Entity\nComponents = Transform\n"
                           "[Transform_PLAYER_KNIGHT]\ntype = Transform\n"));
    constexpr int kClonesPerThread = 300;
    const unsigned firstId = GameObj::GetLastObjectId() + 1;
    std::atomic<bool> done{false};
    std::atomic<int> found{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kClonesPerThread; ++i)
                {
                    Entity* clone = D().CloneEntity("PLAYER_KNIGHT");
                    if (i % 3 == 0)
                        D().CopyEntity(clone->GetId());
                }
            });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                unsigned id = firstId;
                while (!done.load())
                {
                    Entity* entity = D().LookUpEntity(id);
                    if (entity && GameObj::LookUpGameObj(id) == entity && D().GetParentEntityDef(entity))
                        ++found;
                    D().GetEntity("PLAYER_KNIGHT_1");
                    id = id + 1 < GameObj::GetLastObjectId() ? id + 1 : firstId;
                }
            });
    threads[0].join();
    threads[1].join();
    // On a loaded machine the readers may start only after the clones are made; the clones stay
    // alive, so let the readers find one before they stop.
    while (found.load() == 0)
        std::this_thread::yield();
    done = true;
    threads[2].join();
    threads[3].join();

    // Every clone got its own number and id.
    const int expected = 2 * (kClonesPerThread + kClonesPerThread / 3);
    EXPECT_EQ(D().GetAllEntities().size(), static_cast<std::size_t>(expected));
    EXPECT_EQ(D().CloneEntity("PLAYER_KNIGHT")->m_name,
              "PLAYER_KNIGHT_" + std::to_string(2 * kClonesPerThread + 1));
    EXPECT_GT(found.load(), 0);
}
} // namespace
