#pragma once

#include "Core/CoreAPI.h"
#include "Base/Smart.h"

#include <string>
#include <unordered_map>
#include <vector>

// A reference-counted object with a process-wide id, registered by that id, that is never deleted
// on the spot: it is flagged and released at the end of the frame. Flagging, release and the leak
// report run on the main thread. Construction and look-ups run anywhere: the registry is guarded
// by a shared lock (look-ups shared, construction and destruction exclusive).
class CORE_API GameObj : public RefCounted
{
public:
    GameObj();
    /// A copy is a new object: new id, count 1, not flagged.
    GameObj(const GameObj& other);
    /// Changes nothing in the target: id, count and flag stay.
    GameObj& operator=(const GameObj& other);
    ~GameObj() override;

    virtual std::string GetDescription() const { return "GameObj"; }
    /// Called with false right after the object is flagged.
    virtual void OnFlaggedForDeletion(bool) {}

    unsigned GetId() const { return m_id; }
    bool IsDestroyed() const { return m_destroyed; }

    /// Flags the object and queues it for the next ReleaseFlaggedGameObjs; a second flag is reported
    /// and ignored.
    void FlagForDeletion();

    /// The live object with that id; nullptr when there is none.
    static GameObj* LookUpGameObj(unsigned id);
    static int GetLiveObjectCount();
    /// The last id handed out (0 before the first object).
    static unsigned GetLastObjectId();
    /// Rewinds the id counter (the level load goes back to the ids after the design file).
    static void SetLastObjectId(unsigned id);
    /// The highest id a live object holds; 0 when none is alive.
    static unsigned GetHighestLiveId();

private:
    friend CORE_API void ReleaseFlaggedGameObjs();
    friend CORE_API bool ReportLeakedGameObjs();

    unsigned m_id;
    bool m_destroyed = false;

    static std::unordered_map<unsigned, GameObj*> s_gameObjs;
    /// Flagged since the last release, in flagging order.
    static std::vector<GameObj*> s_flaggedObjects;
    static int s_liveObjectCount;
    static unsigned s_nextObjectId;
};

/// End-of-frame release: drops a reference of every flagged object, also of those flagged while
/// this runs, and deletes those left without one.
CORE_API void ReleaseFlaggedGameObjs();

/// Writes the leak report to the core log when objects are still alive, then forgets them; true
/// when none was alive.
CORE_API bool ReportLeakedGameObjs();
