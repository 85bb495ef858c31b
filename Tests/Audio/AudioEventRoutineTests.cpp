#include "Audio/Audio.h"
#include "Audio/AudioComponent.h"
#include "Tests/Support/GameFixture.h"

#include <string>
#include <vector>

namespace
{
// A game started over a design with one prototype that carries an AudioComponent; the audio
// library's routine is the only routine in the process, run frame by frame.
class AudioEventRoutineTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Testing::RegisterMissingComponentTypes();
        InitAudio();
        StartGame("[NOISY]\ntype = Entity\nComponents = AudioComponent\n\n"
                  "[AudioComponent_NOISY]\ntype = AudioComponent\n",
                  {}, true);
        m_global = m_design->GetSingletonEntity()->GetComponent<GlobalAudio>();
        ASSERT_NE(m_global, nullptr);
    }

    void TearDown() override
    {
        EndGame();
        DestroyAudio();
        GameFixture::TearDown();
    }

    std::string AudioLog()
    {
        GetAudioLog()->Write();
        return m_dir.Read("Log_Audio.txt");
    }

    GlobalAudio* m_global = nullptr;
};

TEST_F(AudioEventRoutineTest, EveryQueueIsEmptiedEachFrameAndEachEventLogged)
{
    m_global->sfxQueue = {PLAY_JUMP, PLAY_CHEER};
    m_global->bgmQueue = {BGM_TRACK1};
    m_global->miscQueue = {MUTE_AUDIO};
    m_global->rtpcQueue = {RTPCEvent{VOLUME_MUSIC, 0.5f}};
    Entity* noisy = m_design->CloneEntity("NOISY");
    ASSERT_NE(noisy, nullptr);
    Frame();

    EXPECT_TRUE(m_global->sfxQueue.empty());
    EXPECT_TRUE(m_global->bgmQueue.empty());
    EXPECT_TRUE(m_global->miscQueue.empty());
    EXPECT_TRUE(m_global->rtpcQueue.empty());
    EXPECT_GE(m_global->sfxQueue.capacity(), 2u) << "a drained queue keeps its storage for the next frame";

    // The clone was announced after the first frame's routines; its queue is drained from then on.
    auto* audio = noisy->GetComponent<AudioComponent>();
    audio->sfxQueue = {PLAY_HURT, PLAY_HURT};
    Frame();
    EXPECT_TRUE(audio->sfxQueue.empty());

    const std::string log = AudioLog();
    const std::string global = " (entity " + std::to_string(m_global->GetId()) + ")";
    const std::string entity = " (entity " + std::to_string(noisy->GetId()) + ")";
    for (const std::string& line :
         {"SFX PLAY_JUMP" + global, "SFX PLAY_CHEER" + global, "BGM BGM_TRACK1" + global,
          "MISC MUTE_AUDIO" + global, "RTPC VOLUME_MUSIC 0.5" + global,
          "SFX PLAY_HURT" + entity + "\nSFX PLAY_HURT" + entity})
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << "\nin:\n" << log;
}

TEST_F(AudioEventRoutineTest, ADestroyedEntityIsNoLongerVisited)
{
    Entity* first = m_design->CloneEntity("NOISY");
    Frame();
    auto* firstAudio = first->GetComponent<AudioComponent>();
    m_design->MarkEntityDestroy(first);
    ReleaseFlaggedGameObjs();

    // The pools hand the released slot out again, so a forgotten entry would now reach the new
    // clone's queue before the clone is announced.
    Entity* second = m_design->CloneEntity("NOISY");
    auto* secondAudio = second->GetComponent<AudioComponent>();
    ASSERT_EQ(secondAudio, firstAudio) << "the test relies on the pool's reuse";
    secondAudio->sfxQueue = {PLAY_GATE};
    Frame();
    EXPECT_EQ(secondAudio->sfxQueue.size(), 1u) << "not yet announced during that frame";
    Frame();
    EXPECT_TRUE(secondAudio->sfxQueue.empty());
}

TEST_F(AudioEventRoutineTest, AnEventOutsideItsEnumIsLoggedAsUnknown)
{
    m_global->sfxQueue = {static_cast<SFX_Event>(100)};
    Frame();
    EXPECT_TRUE(m_global->sfxQueue.empty());
    EXPECT_NE(AudioLog().find("SFX (unknown)"), std::string::npos);
}
} // namespace
