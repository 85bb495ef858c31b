#pragma once
// Fixtures shared by the test programs of the libraries that stand on the core: the core log as
// InitCore opens it, the end of a game, a pooled clone of a component, stand-in meta types, and a
// Design in a scratch folder. Header-only, for programs that link Core; main thread only.

#include "Base/AssertHandler.h"
#include "Base/Log.h"
#include "Core/Components.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/MetaManager.h"
#include "Core/MetaRegistration.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"
#include "Tests/Support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing
{
/// Gives every component class a meta type when the registry has none for it yet, so that
/// components go through files member by member.
inline void RegisterMissingComponentTypes()
{
#define PT_TEST_COMPONENT_META(name, id, singleton)                                                          \
    if (!meta::IsRegisteredName(#name))                                                                      \
    {                                                                                                        \
        auto* type = new meta::ComponentType(                                                                \
            #name, sizeof(name), nullptr, nullptr, meta::StructFamily<name>(),                               \
            []() -> void* { return static_cast<Component*>(name::Create()); }, nullptr, singleton);          \
        meta::Register(type);                                                                                \
        meta::RegisterStruct(type);                                                                          \
        meta::Instance::Set<name>(type);                                                                     \
    }
    PT_COMPONENT_TYPES(PT_TEST_COMPONENT_META)
#undef PT_TEST_COMPONENT_META
}

/// "Log_Core.txt" of the working folder as the core log and the log of every report, as
/// InitCore opens it, while it lives.
class CoreLog
{
public:
    CoreLog() : m_log(Log::CreateLog("Log_Core.txt"))
    {
        SetCoreLog(m_log);
        Base::SetAssertLog(m_log);
    }
    ~CoreLog()
    {
        Base::SetAssertLog(nullptr);
        SetCoreLog(nullptr);
        Log::DestroyLog(m_log);
    }
    CoreLog(const CoreLog&) = delete;
    CoreLog& operator=(const CoreLog&) = delete;

    Log* Get() const { return m_log; }
    /// How often the text occurs in what the log holds so far.
    int Count(const ScratchDir& dir, const std::string& text) const
    {
        m_log->Write();
        const std::string log = dir.Read("Log_Core.txt");
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

private:
    Log* m_log;
};

/// What the game-state manager does when a game ends: every live entity is marked, and so
/// announced to the routines while they still run, then released.
inline void DestroyLiveEntities(Design& design)
{
    while (!design.GetAllEntities().empty())
        design.MarkEntityDestroy(design.GetAllEntities().begin()->second);
    ReleaseFlaggedGameObjs();
}

/// A pooled copy of source, released at the end of the scope.
template <class C> struct PooledClone
{
    explicit PooledClone(const C& source) : copy(static_cast<C*>(source.Clone())) {}
    ~PooledClone() { copy->Release(); }
    PooledClone(const PooledClone&) = delete;
    PooledClone& operator=(const PooledClone&) = delete;
    C* copy;
};

/// Owns a Design (not yet loaded) in a scratch folder with the core log open, and the routines a
/// test adds. On tear-down every entity is marked and released before the Design goes, then the
/// scheduler, then the routines.
class DesignTest : public CheckedTest
{
protected:
    void SetUp() override
    {
        RegisterMissingComponentTypes();
        m_log = std::make_unique<CoreLog>();
        RoutineManager::Get();
        m_design = std::make_unique<Design>();
    }
    void TearDown() override
    {
        DestroyDesign();
        RoutineManager::Destroy();
        m_routines.clear();
        m_log.reset();
        CheckedTest::TearDown();
    }

    void DestroyDesign()
    {
        if (!m_design)
            return;
        DestroyLiveEntities(*m_design);
        m_design.reset();
    }

    /// Writes the design file and loads it.
    bool LoadDesign(const std::string& text)
    {
        m_dir.Write("Levels/design.txt", text);
        return m_design->LoadDesign();
    }

    /// How often the text occurs in what the core log holds so far.
    int LogCount(const std::string& text) const { return m_log->Count(m_dir, text); }

    Design& D() { return *m_design; }

    /// A routine of the test's own type; it outlives the scheduler.
    template <class R, class... Args> R& AddRoutine(Args&&... args)
    {
        m_routines.push_back(std::make_unique<R>(std::forward<Args>(args)...));
        return static_cast<R&>(*m_routines.back());
    }

    ScratchDir m_dir;
    std::unique_ptr<CoreLog> m_log;
    std::unique_ptr<Design> m_design;
    std::vector<std::unique_ptr<Routine>> m_routines;
};
} // namespace Testing
