#pragma once

#include "Audio/AudioAPI.h"
#include "Core/Routine.h"

#include <unordered_map>

class AudioComponent;
class GlobalAudio;

// Empties the sound-event queues of GlobalAudio and of every entity's AudioComponent once a frame,
// after every routine that appends to them, and logs each event. Runs on a worker; its map
// changes only in the entity notifications, which never overlap its update.
class AUDIO_API AudioEventRoutine : public Routine
{
public:
    /// Ordered after the producers on both queue types, whose priorities stay below it.
    static constexpr int kDrainPriority = 200;

    AudioEventRoutine();

    std::string GetName() const override { return "AudioEventRoutine"; }
    const char* GetLibraryName() const override { return "Audio"; }
    void Update(float dt) override;

    void OnSingletonEntityCreated(Entity* singleton) override;
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void OnDestroyGame() override;

    /// Events drained since start-up.
    unsigned GetDrainedCount() const { return m_drained; }

private:
    GlobalAudio* m_globalAudio = nullptr;
    /// Entity id to its audio component.
    std::unordered_map<unsigned, AudioComponent*> m_components;
    unsigned m_drained = 0;
};
