#pragma once

#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Physics/FtEntity.h"

#define PT_DECLARATIONS_MoveRoutine(S, C)                                                                    \
    C(Transform, transform, e_caWrite, 5)                                                                    \
    C(Move, move, e_caWrite, 0)                                                                              \
    C(FtEntity, physics, e_caWrite | e_caOptional, 2)
PT_ROUTINE_DECLARATIONS(MoveRoutine)

// Moves entities along simple paths without forces: straight on, after or towards another entity,
// bouncing up and down with pauses, bobbing on a sine, or lobbed under gravity. It writes the
// Transform and puts the physics entity, when there is one, at the same place. Any thread for
// Update; notifications on the main one.
class GAME_API MoveRoutine : public GameRoutine<MoveRoutineDeclarations>
{
public:
    /// z is up.
    static constexpr glm::vec3 kGravity{0.0f, 0.0f, -9.8f};

    void OnEntityCreated(Entity* entity) override;
    void Update(float dt) override;

protected:
    void OnInitAppPrivate() override;

private:
    static void Bounce(Move& move, glm::vec3& position, float dt);
    void Lob(Move& move, glm::vec3& position, float dt) const;

    glm::vec3 m_gravity{0.0f};
};
