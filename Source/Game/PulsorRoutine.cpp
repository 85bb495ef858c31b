#include "Game/PulsorRoutine.h"

void PulsorRoutine::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    PulsorComponent& pulsor = *m_records.Find(entity->GetId())->pulsor;
    pulsor.currTime = 2.0f * pulsor.pulseTime;
}

void PulsorRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        PulsorComponent& p = *record.pulsor;
        if (p.pulses == 0)
            continue;
        p.currTime -= dt;
        if (p.currTime < 0.0f)
        {
            // Dark between pulses and after the last one.
            p.currTime = 2.0f * p.pulseTime;
            record.render->TintColor = glm::vec3(0.0f);
            --p.pulses;
            continue;
        }

        // The countdown runs from twice pulseTime to 0: the tint rises to finalColor over its
        // first half and falls back over its second. A pulse of no length shows nothing.
        float brightness = 0.0f;
        if (p.pulseTime > 0.0f)
            brightness = p.currTime < p.pulseTime ? p.currTime / p.pulseTime
                                                  : 1.0f - (p.currTime - p.pulseTime) / p.pulseTime;
        record.render->TintColor = p.finalColor * brightness;
    }
}
