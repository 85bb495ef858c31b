/*
 * Turns queued sound events into log lines and a running total. The entity notifications keep the
 * component pointers that Update walks each frame. Each plain event queue goes through Drain,
 * which logs, counts and clears it, while RTPC events are handled in Update itself because they
 * carry a value as well as a name.
 */
#include "Audio/AudioEventRoutine.h"

#include "Audio/Audio.h"
#include "Audio/AudioComponent.h"
#include "Core/Entity.h"
#include "Base/Log.h"

#include <iterator>

namespace
{
AudioEventRoutine s_audioEventRoutine;

// Event names by value; every enum numbers its values from 0 without gaps.
#define PT_AUDIO_EVENT_NAME(name, value) #name,
const char* const kSfxNames[] = {PT_VALUES_SFX_Event(PT_AUDIO_EVENT_NAME)};
const char* const kBgmNames[] = {PT_VALUES_BGM_Event(PT_AUDIO_EVENT_NAME)};
const char* const kMiscNames[] = {PT_VALUES_MISC_Event(PT_AUDIO_EVENT_NAME)};
const char* const kRtpcNames[] = {PT_VALUES_RTPC_Event(PT_AUDIO_EVENT_NAME)};
#undef PT_AUDIO_EVENT_NAME

// N comes from the array, so the range check follows the event list by itself. With 3 names, 2
// gives the last one, and 3 or -1 gives "(unknown)".
template <std::size_t N> const char* NameOf(const char* const (&names)[N], int value)
{
    return value >= 0 && value < static_cast<int>(N) ? names[value] : "(unknown)";
}

template <typename Event, std::size_t N>
unsigned Drain(std::vector<Event>& queue, const char* kind, const char* const (&names)[N], unsigned id)
{
    if (Log* log = GetAudioLog())
    {
        for (const Event event : queue)
            log->Write("%s %s (entity %u)", kind, NameOf(names, static_cast<int>(event)), id);
    }
    // Taken before clear, which leaves the size at 0. The queue is counted and emptied even when
    // there is no log.
    const auto count = static_cast<unsigned>(queue.size());
    queue.clear();
    return count;
}
} // namespace

AudioEventRoutine::AudioEventRoutine() : Routine(-1, false)
{
    m_singletonEntries.resize(1);
    // Write access, because draining clears the queues.
    RegisterSingletonComponent(GlobalAudio::GetComponentType(), 0, e_caWrite | e_caOptional, kDrainPriority);
    m_componentEntries.resize(1);
    RegisterComponent(AudioComponent::GetComponentType(), 0, e_caWrite, kDrainPriority);
}

void AudioEventRoutine::OnSingletonEntityCreated(Entity* singleton)
{
    // May be null, which Update checks for.
    m_globalAudio =
        static_cast<GlobalAudio*>(GetComponent(singleton, GlobalAudio::GetComponentType(), false));
}

void AudioEventRoutine::OnEntityCreated(Entity* entity)
{
    // Stored even when the lookup gives null; Update skips such entries.
    m_components[entity->GetId()] =
        static_cast<AudioComponent*>(GetComponent(entity, AudioComponent::GetComponentType(), false));
}

void AudioEventRoutine::OnEntityDestroyed(Entity* entity)
{
    // Without this, Update would go on using the pointer of a destroyed entity.
    m_components.erase(entity->GetId());
}

void AudioEventRoutine::OnDestroyGame()
{
    m_components.clear();
    Routine::OnDestroyGame();
}

void AudioEventRoutine::Update(float)
{
    if (m_globalAudio)
    {
        const unsigned id = m_globalAudio->GetId();
        m_drained += Drain(m_globalAudio->sfxQueue, "SFX", kSfxNames, id);
        m_drained += Drain(m_globalAudio->bgmQueue, "BGM", kBgmNames, id);
        m_drained += Drain(m_globalAudio->miscQueue, "MISC", kMiscNames, id);

        Log* log = GetAudioLog();
        for (const RTPCEvent& event : m_globalAudio->rtpcQueue)
        {
            if (log)
                log->Write("RTPC %s %g (entity %u)", NameOf(kRtpcNames, event.rtpcEvent),
                           static_cast<double>(event.value), id);
        }
        // Added once for the whole queue, outside the loop, so the total does not depend on a log
        // being open.
        m_drained += static_cast<unsigned>(m_globalAudio->rtpcQueue.size());
        m_globalAudio->rtpcQueue.clear();
    }

    for (auto& [id, audio] : m_components)
    {
        if (audio)
            m_drained += Drain(audio->sfxQueue, "SFX", kSfxNames, id);
    }
}
