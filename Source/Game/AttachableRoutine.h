#pragma once

#include "Core/DestroyEntity.h"
#include "Core/Transform.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"

#include <unordered_map>

#define PT_DECLARATIONS_AttachableRoutine(S, C)                                                              \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 4)                                             \
    C(Attachable, attachable, e_caWrite, 0)                                                                  \
    C(Transform, transform, e_caWrite, 10)
PT_ROUTINE_DECLARATIONS(AttachableRoutine)

// Keeps an attached entity at its offset from the parent it was announced with, and destroys it
// when the parent goes if it asks to be. It holds a reference to that parent from announcement to
// destruction, so the parent stays an object to be asked whether it is destroyed. Any thread for
// Update; the notifications, which take and drop the references, on the main one.
class GAME_API AttachableRoutine : public GameRoutine<AttachableRoutineDeclarations>
{
public:
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void Update(float dt) override;

private:
    void Release(unsigned id);

    /// Per attached entity, the parent whose reference it holds. Scripts may change
    /// pOtherEntity meanwhile; this one is followed and released.
    std::unordered_map<unsigned, Entity*> m_parents;
};
