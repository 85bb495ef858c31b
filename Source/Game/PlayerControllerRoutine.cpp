/*
 * Turns keyboard or game pad state into movement axes, jump requests and attack choices on the
 * character components, and keeps the blackboard's table of living players in step with entity
 * creation and destruction. Update first stores the players' centroid, because the pad mapping
 * uses it to limit how far a player may stray. Input is then mapped with the axes already held by
 * each controller, and the camera's axes are copied last for later use. An attack type stays in
 * the inventory from the press that chose it until its own key is released.
 */
#include "Game/PlayerControllerRoutine.h"

#include "Base/AssertHandler.h"
#include "Graphics/FreeCamera.h"

#include <glm/geometric.hpp>
#include <vector>

namespace
{
// SDL scan codes of the keys and SDL game-controller buttons that the players use.
constexpr unsigned kKeyA = 4;
constexpr unsigned kKeyD = 7;
constexpr unsigned kKeyS = 22;
constexpr unsigned kKeyW = 26;

/// The buttons or keys of the jump and the three attacks, and the jump's sound.
struct ActionBindings
{
    unsigned jump;
    SFX_Event jumpSound;
    unsigned light;
    unsigned heavy;
    unsigned special;
};
constexpr ActionBindings kKeyboardActions{44, SFX_GIRLJUMP, 30, 31, 32}; // Space, 1, 2, 3
constexpr ActionBindings kPadActions{0, PLAY_JUMP, 2, 3, 1};             // A, X, Y, B

/// The distance to the centroid taken when a player stands exactly on it.
constexpr float kDistanceAtCentroid = 1000.0f;

// An index past the end reads as not pressed, so an empty or short state vector needs no check at
// the call.
bool Bit(const std::vector<bool>& bits, unsigned index)
{
    return index < bits.size() && bits[index];
}

/// Ends the chosen attack when its own key or button is released.
void ReleaseAttack(Inventory* inventory, const std::vector<bool>& released, const ActionBindings& keys)
{
    if (!inventory)
        return;
    // Only the matching key counts: releasing light during a heavy attack changes nothing.
    const AttackType current = inventory->currentAttackType;
    if ((Bit(released, keys.heavy) && current == e_atHeavy) ||
        (Bit(released, keys.light) && current == e_atLight) ||
        (Bit(released, keys.special) && current == e_atSpecial1))
        inventory->currentAttackType = e_atInvalid;
}

/// While aiming the character turns toward the move direction and stands still.
void Aim(CharacterController& controller)
{
    const glm::vec2 w = controller.forward * controller.moveForward + controller.right * controller.moveRight;
    controller.moveForward = 0.0f;
    controller.moveRight = 0.0f;
    // With forward (0, -1), right (1, 0) and both inputs 1, w is (1, -1) and the direction about
    // (0.71, -0.71). A zero w keeps the old facing and avoids a division by zero.
    if (w != glm::vec2(0.0f))
        controller.direction = w / glm::length(w);
}

bool Locked(const CharacterController& controller)
{
    return controller.positionLock || controller.fullyLocked || controller.lockPlayerInput;
}

/// The jump request with its sound, then an attack if none is chosen.
void JumpAndAttack(PlayerControllerRoutine::Record& record, const std::vector<bool>& pressed,
                   const ActionBindings& keys)
{
    CharacterController& controller = *record.controller;
    if (Bit(pressed, keys.jump))
    {
        // The request is made even in mid-air; only the sound depends on the character being
        // grounded and not jumping.
        controller.jump = true;
        if (!controller.jumping && controller.grounded && record.audio)
            record.audio->sfxQueue.push_back(keys.jumpSound);
    }

    Inventory* inventory = record.inventory;
    if (!inventory || inventory->currentAttackType != e_atInvalid)
        return;
    // When several keys go down in one frame, heavy comes before light and light before special.
    if (Bit(pressed, keys.heavy))
        inventory->currentAttackType = e_atHeavy;
    else if (Bit(pressed, keys.light))
        inventory->currentAttackType = e_atLight;
    else if (Bit(pressed, keys.special))
        inventory->currentAttackType = e_atSpecial1;
}

// Missing player data or a slot outside its array counts as active, so input works without that
// table.
bool InputActive(const PlayerDataComponent* playerData, unsigned slot)
{
    return !playerData || slot >= playerData->m_playerDataArray.size() ||
           playerData->m_playerDataArray[slot].m_inputActive;
}
} // namespace

void PlayerControllerRoutine::OnInitAppPrivate()
{
    m_playerCount = 0;
}

void PlayerControllerRoutine::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    const Record* record = m_records.Find(entity->GetId());
    const unsigned slot = record->player->playerNum;
    GlobalBlackboardComponent* blackboard = m_singletons.globalBlackboard;

    ASSERT_AT(m_playerCount < static_cast<int>(MAX_PLAYERS), "m_playerCount < MAX_PLAYERS", __FILE__,
              __LINE__);
    // A player placed directly in a level names no slot; it plays on outside the table.
    ASSERT_AT(slot < MAX_PLAYERS, "i < MAX_PLAYERS", __FILE__, __LINE__);
    if (slot >= MAX_PLAYERS || !blackboard || slot >= blackboard->players.size())
        return;
    ASSERT_AT(blackboard->players[slot].alive == false, "gb->players[i].alive == false", __FILE__, __LINE__);
    blackboard->players[slot].alive = true;
    blackboard->players[slot].entityID = entity->GetId();
    // Counted only once the slot is written. OnEntityDestroyed reads playerNum again to find the
    // entry, so the number has to stay the same while the entity lives.
    ++m_playerCount;
}

void PlayerControllerRoutine::OnEntityDestroyed(Entity* entity)
{
    // The slot is read from the record, so this has to come before the base class handles the
    // destruction.
    if (const Record* record = m_records.Find(entity->GetId()))
    {
        const unsigned slot = record->player->playerNum;
        GlobalBlackboardComponent* blackboard = m_singletons.globalBlackboard;
        ASSERT_AT(m_playerCount >= 0, "m_playerCount >= 0", __FILE__, __LINE__);
        ASSERT_AT(slot < MAX_PLAYERS, "i < MAX_PLAYERS", __FILE__, __LINE__);
        if (slot < MAX_PLAYERS && blackboard && slot < blackboard->players.size())
        {
            PlayerInfo& info = blackboard->players[slot];
            info.alive = false;
            info.entityID = 0;
            // OnEntityCreated does not set this flag, so it is restored here for the next player
            // in the slot.
            info.targetable = true;
            --m_playerCount;
        }
    }
    GameRoutine::OnEntityDestroyed(entity);
}

void PlayerControllerRoutine::OnDestroyGamePrivate()
{
    // Only the tagged values are cleared; the players table is maintained by the entity
    // notifications.
    if (m_singletons.globalBlackboard)
        m_singletons.globalBlackboard->taggedValues.clear();
}

void PlayerControllerRoutine::Update(float)
{
    // This also guarantees a record for the keyboard's begin() and a non-zero divisor for the
    // centroid.
    if (m_records.Empty())
        return;

    UpdateCentroid();
    if (const InputData* input = m_singletons.input)
    {
        // Without a pad the keyboard drives just the first record, whatever slot it names. As soon
        // as one pad is connected the keyboard is not read here.
        if (input->numControllers < 1)
            MapKeyboard(m_records.begin()->record);
        else
            for (auto& [id, record] : m_records)
                MapController(record);
    }
    // The mapping above used the axes from an earlier Update, so a camera turn affects the next
    // frame's Aim and leash.
    CopyCameraAxes();
}

void PlayerControllerRoutine::UpdateCentroid()
{
    if (!m_singletons.playerData)
        return;
    glm::vec3 sum(0.0f);
    for (const auto& [id, record] : m_records)
        sum += record.transform->pos;
    m_singletons.playerData->m_avgPlayerPosn = sum / static_cast<float>(m_records.Size());
}

void PlayerControllerRoutine::MapKeyboard(Record& record)
{
    const KeyboardData& keyboard = m_singletons.input->keyboard;
    CharacterController& controller = *record.controller;

    // Releases are handled before the inactive and locked exits, so an attack can end even while
    // other input is ignored.
    if (keyboard.keyUp)
        ReleaseAttack(record.inventory, keyboard.keysReleased, kKeyboardActions);
    // This comes before the lock test, so inactive input stops the character even when it is
    // locked too.
    if (!InputActive(m_singletons.playerData, 0))
    {
        controller.moveForward = 0.0f;
        controller.moveRight = 0.0f;
        return;
    }
    if (controller.lockPlayerInput)
        return;

    // W wins over S and A over D when both are held.
    const std::vector<bool>& down = keyboard.keysDown;
    controller.moveForward = Bit(down, kKeyW) ? 1.0f : Bit(down, kKeyS) ? -1.0f : 0.0f;
    controller.moveRight = Bit(down, kKeyA) ? -1.0f : Bit(down, kKeyD) ? 1.0f : 0.0f;
    // Aim reads the axes just set and then clears them, so it has to follow them. It depends on
    // the key being held, not on an attack having been chosen.
    if (Bit(down, kKeyboardActions.light) || Bit(down, kKeyboardActions.heavy))
        Aim(controller);

    // A position lock or full lock holds back only jumps and attacks at this point; the axes above
    // have already been written.
    if (!keyboard.keyDown || Locked(controller))
        return;
    JumpAndAttack(record, keyboard.keysPressed, kKeyboardActions);
}

void PlayerControllerRoutine::MapController(Record& record)
{
    const unsigned slot = record.player->playerNum;
    const std::vector<ControllerData>& pads = m_singletons.input->controllers;
    // The slot doubles as the pad index. A player without a pad keeps its controller state
    // untouched.
    if (slot >= pads.size())
        return;
    const ControllerData& pad = pads[slot];
    CharacterController& controller = *record.controller;

    if (pad.buttonUp)
        ReleaseAttack(record.inventory, pad.buttonsReleased, kPadActions);
    // Returning before the inactive case means a locked player keeps the axes it had.
    if (controller.lockPlayerInput)
        return;
    if (!InputActive(m_singletons.playerData, slot))
    {
        controller.moveRight = 0.0f;
        controller.moveForward = 0.0f;
        return;
    }

    // The leash: a player far from the others may not move further away.
    const glm::vec3 centroid =
        m_singletons.playerData ? m_singletons.playerData->m_avgPlayerPosn : glm::vec3(0.0f);
    // A limit of 0, also used when there is no player data, turns the leash off.
    const float maxDistance = m_singletons.playerData ? m_singletons.playerData->m_maxPlayerDistance : 0.0f;
    const glm::vec3 d = centroid - record.transform->pos;
    // The substitute distance avoids dividing by zero below. The leash cannot stop such a player,
    // since the dot product with a zero d is 0.
    const float distance = d == glm::vec3(0.0f) ? kDistanceAtCentroid : glm::length(d);
    controller.moveRight = pad.leftAxis.x;
    // A negative stick y becomes forward movement.
    controller.moveForward = -pad.leftAxis.y;
    const glm::vec2 move =
        controller.forward * controller.moveForward + controller.right * controller.moveRight;
    // A negative dot product means moving away from the centroid. With the centroid 10 away along
    // +x and a limit of 10, a move of (-1, 0) is stopped, while (1, 0) and the sideways (0, 1)
    // pass.
    if (maxDistance > 0.0f && distance >= maxDistance &&
        glm::dot(move, glm::vec2(d.x, d.y) / distance) < 0.0f)
    {
        controller.moveRight = 0.0f;
        controller.moveForward = 0.0f;
    }

    if (Bit(pad.buttonsHeld, kPadActions.light) || Bit(pad.buttonsHeld, kPadActions.heavy))
        Aim(controller);
    if (!pad.buttonDown || Locked(controller))
        return;
    JumpAndAttack(record, pad.buttonsPressed, kPadActions);
}

void PlayerControllerRoutine::CopyCameraAxes()
{
    // Until the renderer made its camera the characters keep the axes they have.
    const FreeCamera* camera = m_singletons.camera ? m_singletons.camera->camera : nullptr;
    if (!camera)
        return;
    // Dropping z projects the axes on the ground without normalising them: a look of (0, 0.6,
    // -0.8) gives forward (0, 0.6). Aim divides by the length itself, so its facing stays a unit
    // vector.
    const glm::vec2 right(camera->GetRight().x, camera->GetRight().y);
    const glm::vec2 forward(camera->GetLook().x, camera->GetLook().y);
    for (auto& [id, record] : m_records)
    {
        record.controller->right = right;
        record.controller->forward = forward;
    }
}
