/*
 * Gives each new object an id, keeps a map from id to live object, and puts deletion off to a
 * release pass. A flagged object waits in a queue until ReleaseFlaggedGameObjs, which the main
 * loop calls after the routines' update, takes one reference from it and deletes it if none is
 * left. The queue is not covered by the registry mutex. ReportLeakedGameObjs reads the same
 * registry and then empties it.
 */
#include "Core/GameObj.h"

#include "Base/AssertHandler.h"
#include "Core/CoreLog.h"
#include "Base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeinfo>

std::unordered_map<unsigned, GameObj*> GameObj::s_gameObjs;
std::vector<GameObj*> GameObj::s_flaggedObjects;
int GameObj::s_liveObjectCount = 0;
unsigned GameObj::s_nextObjectId = 0;

namespace
{
/// Guards the registry, the live count and the id counter.
std::shared_mutex& RegistryMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}
} // namespace

GameObj::GameObj()
{
    std::unique_lock lock(RegistryMutex());
    // Incremented first, so ids start at 1 and 0 can stand for no object.
    m_id = ++s_nextObjectId;
    ++s_liveObjectCount;
    s_gameObjs[m_id] = this;
}

GameObj::GameObj(const GameObj&) : GameObj() {}

GameObj& GameObj::operator=(const GameObj&)
{
    return *this;
}

GameObj::~GameObj()
{
    ASSERT_AT(m_destroyed, "!\"Deleted without Flagging of Deletion\"", __FILE__, __LINE__);
    std::unique_lock lock(RegistryMutex());
    --s_liveObjectCount;

    // An id handed out again after a level change may name a newer object by now.
    const auto found = s_gameObjs.find(m_id);
    // If the counter was rewound to 6 while an object held id 7, the next object took over entry
    // 7; deleting the older one must leave that entry alone.
    if (found != s_gameObjs.end() && found->second == this)
        s_gameObjs.erase(found);
}

void GameObj::FlagForDeletion()
{
    // Queued twice, the object would lose two references and be released twice.
    if (m_destroyed)
    {
        ASSERT_AT(false, "!\"Already Flagged for deletion\"", __FILE__, __LINE__);
        return;
    }
    // Set before the hook runs, so a hook that flags this object again is stopped by the check
    // above.
    m_destroyed = true;
    s_flaggedObjects.push_back(this);
    OnFlaggedForDeletion(false);
}

GameObj* GameObj::LookUpGameObj(unsigned id)
{
    std::shared_lock lock(RegistryMutex());
    const auto found = s_gameObjs.find(id);
    return found == s_gameObjs.end() ? nullptr : found->second;
}

int GameObj::GetLiveObjectCount()
{
    std::shared_lock lock(RegistryMutex());
    return s_liveObjectCount;
}

unsigned GameObj::GetLastObjectId()
{
    std::shared_lock lock(RegistryMutex());
    return s_nextObjectId;
}

void GameObj::SetLastObjectId(unsigned id)
{
    std::unique_lock lock(RegistryMutex());
    // The next object gets id + 1. StartLevel passes the larger of the design's last id and the
    // highest live one: with 40 and 52, the next id is 53.
    s_nextObjectId = id;
}

unsigned GameObj::GetHighestLiveId()
{
    std::shared_lock lock(RegistryMutex());
    unsigned highest = 0;
    for (const auto& [id, object] : s_gameObjs)
        highest = std::max(highest, id);
    return highest;
}

void ReleaseFlaggedGameObjs()
{
    // The length is read at every step: what a release flags goes in the same walk.
    for (std::size_t i = 0; i < GameObj::s_flaggedObjects.size(); ++i)
    {
        // Copied out because a release that flags another object can grow the vector and move its
        // storage.
        GameObj* gameObj = GameObj::s_flaggedObjects[i];
        BASE_ASSERT(gameObj->IsDestroyed());
        // An object with two references drops to one and survives, still flagged but no longer
        // queued after the clear below.
        if (gameObj->RemoveRef() <= 0)
            gameObj->DeleteSelf();
    }
    GameObj::s_flaggedObjects.clear();
}

namespace
{
std::string DemangledTypeName(const GameObj& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the free deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}
} // namespace

bool ReportLeakedGameObjs()
{
    // Written from a snapshot: a description may look objects up.
    int liveCount = 0;
    std::vector<GameObj*> leaked;
    {
        std::shared_lock lock(RegistryMutex());
        // Can exceed the number of objects listed, since two objects that shared an id have one
        // map entry.
        liveCount = GameObj::s_liveObjectCount;
        for (const auto& [id, object] : GameObj::s_gameObjs)
            leaked.push_back(object);
    }
    if (liveCount == 0)
        return true;

    if (Log* log = GetCoreLog())
    {
        log->Write("%d Game objects leaked", liveCount);
        for (const GameObj* object : leaked)
        {
            log->Write("This object's memory was not release:");
            log->Write("IsDestroyed: %d", object->IsDestroyed() ? 1 : 0);
            log->Write("Ref count:   %d", object->GetRefCount());
            log->Write("Type:        %s", DemangledTypeName(*object).c_str());
            log->Write("Description: %s", object->GetDescription().c_str());
        }
    }
    ASSERT_AT(false, "!\"Game objects leaked\"", __FILE__, __LINE__);

    // The leaked objects stay allocated; only the registry forgets them.
    std::unique_lock lock(RegistryMutex());
    GameObj::s_gameObjs.clear();
    GameObj::s_liveObjectCount = 0;
    return false;
}
