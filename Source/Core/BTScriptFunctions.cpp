/*
 * Gives Lua leaves sound, logging, component access and waypoint and contact queries. Component
 * requests go through GetComponentFor to the blackboard's routine, while LookUpEntity and the
 * contact count share one replaceable function pointer, so a substituted look-up affects both.
 * Waypoint results travel back through the agent component's own fields.
 */
#include "Core/BTScriptFunctions.h"

#include "Base/AssertHandler.h"
#include "Base/Log.h"
#include "Core/BehaviorTree.h"
#include "Core/Components.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Core/Entity.h"
#include "Core/Routine.h"

namespace
{
// Never null: SetScriptEntityLookUp puts the default back for a null argument, so it is called
// unchecked.
ScriptEntityLookUp s_lookUpEntity = Design::FindLive;

/// The id behind one side's user data of a contact record; 0 when it has none.
unsigned ContactEntityId(const void* userData)
{
    return userData ? *static_cast<const unsigned*>(userData) : 0u;
}
} // namespace

void SetScriptEntityLookUp(ScriptEntityLookUp lookUp)
{
    s_lookUpEntity = lookUp ? lookUp : Design::FindLive;
}

// Routine::GetComponent is for routines and whatever acts in their name; script functions act in
// the name of the blackboard's routine.
struct ScriptComponentAccess
{
    static Component* Get(Routine& routine, Entity* entity, ComponentType type, bool isConst)
    {
        return routine.GetComponent(entity, type, isConst);
    }
};

namespace BTScript
{
Component* GetComponentFor(Entity* entity, Blackboard* blackboard, ComponentType type, bool isConst)
{
    if (!entity || !blackboard || !blackboard->routine)
        return nullptr;
    return ScriptComponentAccess::Get(*blackboard->routine, entity, type, isConst);
}

void PlayBTAudio(LuaBlackboard* luaBlackboard, SFX_Event event)
{
    if (!luaBlackboard || !luaBlackboard->blackboard)
        return;
    AudioComponent* audio = luaBlackboard->blackboard->audio;
    ASSERT_AT(audio != nullptr, "luaBlackboard->blackboard->audio", __FILE__, __LINE__);
    if (audio)
        audio->sfxQueue.push_back(event);
}

void LogString(const char* text)
{
    // The text goes in as an argument, so a percent sign in it is printed, not read as a format.
    if (Log* log = GetCoreLog())
        log->Write("%s", text ? text : "");
}

Entity* LookUpEntity(unsigned id)
{
    return s_lookUpEntity(id);
}

void GetWaypoint(AIComponent* agent, int index)
{
    ASSERT_AT(agent != nullptr && index >= 0, "agent != nullptr && index >= 0", __FILE__, __LINE__);
    if (!agent || agent->waypoints.empty())
        return;
    // With 3 waypoints, index 2 is used as it is, while 3 and -1 both read waypoint 0, which
    // exists because an empty list has already returned.
    const size_t at = index >= 0 && static_cast<size_t>(index) < agent->waypoints.size() ? index : 0;
    agent->tempV2 = agent->waypoints[at];
}

void IncrementWaypointIndex(AIComponent* agent)
{
    ASSERT_AT(agent != nullptr, "agent != nullptr", __FILE__, __LINE__);
    if (!agent)
        return;
    // An index at or past the end (an empty list included) starts over at 0
    const int next = agent->waypointIndex + 1;
    // With 3 waypoints, index 1 becomes 2 and index 2 becomes 0.
    agent->waypointIndex = next >= 0 && static_cast<size_t>(next) < agent->waypoints.size() ? next : 0;
}

int GetStaticCollisionCount(Collider* collider, Blackboard* /*blackboard*/)
{
    if (!collider)
        return 0;
    const unsigned self = collider->GetId();
    int count = 0;
    for (const FtCollisionRecord& contact : collider->contacts)
    {
        const unsigned first = ContactEntityId(contact.userDataA);
        // The collider can be on either side of a record: with self 7, the pairs (7, 12) and (12,
        // 7) both give 12.
        const unsigned other = first != self ? first : ContactEntityId(contact.userDataB);
        const Entity* entity = s_lookUpEntity(other);
        // Counts records, not distinct entities: two contacts with the same entity add 2.
        if (entity && entity->HasComponentType(e_ctBody) && !entity->HasComponentType(e_ctResourceStore))
            ++count;
    }
    return count;
}
} // namespace BTScript
