#pragma once

#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Resources.h"
#include "Game/Scanner.h"
#include "Physics/Collider.h"

#define PT_DECLARATIONS_ScanRoutine(S, C)                                                                    \
    C(Scanner, scanner, e_caWrite, 2)                                                                        \
    C(Collider const, collider, e_caRead, -1)                                                                \
    C(ResourceStore const, resources, e_caRead | e_caOptional, -1)
PT_ROUTINE_DECLARATIONS(ScanRoutine)

// Answers scan requests: for a scanner whose startScan is set it lists, once, every entity with a
// ResourceStore that touches its collider, in contact order (an entity touching through two
// contacts is listed twice). Any thread for Update; notifications on the main one.
class GAME_API ScanRoutine : public GameRoutine<ScanRoutineDeclarations>
{
public:
    void Update(float dt) override;
};
