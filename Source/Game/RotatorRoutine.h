#pragma once

#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/RotatorComponent.h"
#include "Physics/FtEntity.h"

#define PT_DECLARATIONS_RotatorRoutine(S, C)                                                                 \
    C(RotatorComponent, rotator, e_caWrite, 0)                                                               \
    C(Transform, transform, e_caWrite, 7)                                                                    \
    C(FtEntity, physics, e_caWrite | e_caOptional, 4)
PT_ROUTINE_DECLARATIONS(RotatorRoutine)

// Carries out the turns that scripts and boss trees order on a RotatorComponent: spinning at an
// angular velocity, turning to fixed angles, or turning towards another entity for as long as it
// is there. A mode starts when the component's mode differs from the one it last started; one
// that ends sets both to none, so a mode ordered again in the same frame starts afresh. Angles are
// degrees, x roll, y pitch, z yaw. Any thread for Update; notifications on the main one.
class GAME_API RotatorRoutine : public GameRoutine<RotatorRoutineDeclarations>
{
public:
    /// Each angle brought into [0, 360].
    static glm::vec3 Wrap(glm::vec3 angles);
    /// Per angle, the shorter turn from one set of angles to the other.
    static glm::vec3 ShortestDifference(const glm::vec3& from, const glm::vec3& to);
    /// The angles that look from one point to the other (no roll).
    static glm::vec3 LookAngles(const glm::vec3& from, const glm::vec3& to);
    /// q turned by the angles times k: yaw about the world's z, pitch (its sign reversed) and roll
    /// about the entity's own axes.
    static glm::quat Turn(const glm::quat& q, const glm::vec3& angles, float k);

    void Update(float dt) override;

private:
    static void Enter(Record& record);
    static void Step(Record& record, float dt);
};
