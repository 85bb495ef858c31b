#pragma once

#include "Audio/AudioComponent.h"
#include "Core/DestroyEntity.h"
#include "Core/Transform.h"
#include "Game/Combat.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/Resources.h"
#include "Physics/Collider.h"

#define PT_DECLARATIONS_ExplodeManager(S, C)                                                                 \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 6)                                             \
    C(Explode, explode, e_caWrite, 1)                                                                        \
    C(Collider const, collider, e_caRead | e_caOptional, -1)                                                 \
    C(ResourceStore, resources, e_caWrite | e_caOptional, 2)                                                 \
    C(CharacterController, controller, e_caWrite | e_caOptional, 8)                                          \
    C(Transform const, transform, e_caRead | e_caOptional, -1)                                               \
    C(AudioComponent, audio, e_caWrite | e_caOptional, 3)
PT_ROUTINE_DECLARATIONS(ExplodeManager)

// Runs every damage area: an entity with an Explode hits what its collider touches by queueing a
// negative health buff on the target's store, knocks back and stuns characters, plays a hit sound,
// spawns an effect, and destroys itself after its lifetime, on contact or after its hits. The
// targets' components are those of the declared types. Any thread for Update; notifications on
// the main one.
class GAME_API ExplodeManager : public GameRoutine<ExplodeManagerDeclarations>
{
public:
    /// The stun marker outlasts the stun by this long.
    static constexpr float kStunMarkerExtraTime = 0.5f;

    void Update(float dt) override;

private:
    /// The prototype of the marker over a stunned character's head.
    static constexpr const char* kStunMarkerName = "STUN_PARTICLE_ATTACHMENT";

    /// True when the target took the hit.
    bool Hit(Record& record, Entity& target);
    /// targetRecord holds the target's components of the declared types.
    void KnockBack(const Record& record, Entity& target, const Record& targetRecord);
    /// A clone of the prototype moved to the position (when both have one); null without a clone.
    static Entity* Spawn(EntityDef* prototype, const glm::vec3* position);
    /// The marker's prototype; its absence is reported once.
    EntityDef* StunMarker();

    bool m_reportedNoStunMarker = false;
};
