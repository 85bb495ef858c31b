/*
 * Tests each trigger that has not fired against its collider's contacts and activates the entity's
 * script once the rule is met. Each Update rebuilds the player flags from the current contacts
 * before IsTriggered counts them, so a player who left no longer counts. The alreadyTriggered flag
 * is what keeps a trigger from firing again.
 */
#include "Game/PassiveTriggerRoutine.h"

#include "Game/Contacts.h"

#include <algorithm>

void PassiveTriggerRoutine::OnEntityCreated(Entity* entity)
{
    GameRoutine::OnEntityCreated(entity);
    std::vector<bool>& inside = m_records.Find(entity->GetId())->trigger->playersInside;
    inside.resize(MAX_PLAYERS);
    std::fill(inside.begin(), inside.begin() + MAX_PLAYERS, false);
}

void PassiveTriggerRoutine::Update(float)
{
    for (auto& [id, record] : m_records)
    {
        PassiveTrigger& trigger = *record.trigger;
        // A fired trigger is skipped before its flags are rebuilt, so playersInside keeps the
        // state that fired it.
        if (trigger.alreadyTriggered)
            continue;
        MarkPlayersInside(trigger, *record.collider);
        if (!IsTriggered(trigger))
            continue;
        trigger.alreadyTriggered = true;
        record.script->scriptActive = true;
    }
}

void PassiveTriggerRoutine::MarkPlayersInside(PassiveTrigger& trigger, const Collider& collider) const
{
    // A trigger changed from outside since its announcement still has its four flags.
    std::vector<bool>& inside = trigger.playersInside;
    // Growing only when too short keeps any extra entries, while the first MAX_PLAYERS must exist
    // for the fill here and the count in IsTriggered.
    inside.resize(std::max<std::size_t>(inside.size(), MAX_PLAYERS));
    std::fill(inside.begin(), inside.begin() + MAX_PLAYERS, false);

    const unsigned self = collider.GetId();
    const ComponentType playerType = DeclaredType(ComponentRow::player);
    for (const FtCollisionRecord& contact : collider.contacts)
    {
        // Static colliders, entities that are gone and entities that are no players count for
        // nothing.
        const bool otherIsB = Contacts::SideId(contact.userDataA) == self;
        if (otherIsB ? contact.isStaticB : contact.isStaticA)
            continue;
        const Entity* other = Contacts::LiveOther(contact, self);
        const auto* player =
            other ? static_cast<const PlayerController*>(other->GetComponent(playerType)) : nullptr;
        if (!player)
            continue;
        if (player->playerNum < MAX_PLAYERS)
            inside[player->playerNum] = true;
        // One player is enough, whichever slot it plays.
        if (!trigger.useAllPlayers)
            break;
    }
}

bool PassiveTriggerRoutine::IsTriggered(const PassiveTrigger& trigger) const
{
    const unsigned active = m_singletons.playerData ? m_singletons.playerData->m_activePlayers : 0u;
    // Without this test a useAllPlayers trigger would fire in an empty game, because a count of 0
    // is >= 0.
    if (active == 0)
        return false;
    const auto first = trigger.playersInside.begin();
    const auto count = static_cast<unsigned>(std::count(first, first + MAX_PLAYERS, true));
    // Flags are counted, not matched to particular slots: with two active players, flags in slots
    // 0 and 3 satisfy useAllPlayers.
    return trigger.useAllPlayers ? count >= active : count > 0;
}
