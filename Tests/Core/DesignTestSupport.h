#pragma once
// A Design in a scratch folder with an open core log, for the design, level and drain tests.

#include "Core/Components.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Base/Log.h"
#include "Core/MetaManager.h"
#include "Core/MetaRegistration.h"
#include "Core/RoutineManager.h"
#include "Tests/Core/RoutineTestRoutine.h"
#include "Tests/Support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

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

/// The test name of a case of a table whose rows start with `const char* what`.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.what;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

/// Owns a Design (not yet loaded) and the core log "Log_Core.txt" of the scratch folder. On
/// tear-down every entity is marked and released before the Design goes.
class DesignTest : public CheckedTest
{
protected:
    void SetUp() override
    {
        RegisterMissingComponentTypes();
        // As the core runs: problems with files go to the core log too.
        m_log = Log::CreateLog("Log_Core.txt");
        SetCoreLog(m_log);
        Base::SetAssertLog(m_log);
        RoutineManager::Get();
        m_design = std::make_unique<Design>();
    }
    void TearDown() override
    {
        DestroyDesign();
        RoutineManager::Destroy();
        m_routines.clear();
        Base::SetAssertLog(nullptr);
        SetCoreLog(nullptr);
        Log::DestroyLog(m_log);
        CheckedTest::TearDown();
    }

    void DestroyDesign()
    {
        if (!m_design)
            return;
        while (!m_design->GetAllEntities().empty())
            m_design->MarkEntityDestroy(m_design->GetAllEntities().begin()->second);
        ReleaseFlaggedGameObjs();
        m_design.reset();
    }

    /// Writes the design file and loads it.
    bool LoadDesign(const std::string& text)
    {
        m_dir.Write("Levels/design.txt", text);
        return m_design->LoadDesign();
    }

    /// How often the text occurs in what the core log holds so far.
    int LogCount(const std::string& text)
    {
        m_log->Write();
        const std::string log = m_dir.Read("Log_Core.txt");
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    Design& D() { return *m_design; }

    /// A routine that hears of every entity; it outlives the manager.
    TestRoutine& AddListener(const std::string& name)
    {
        m_routines.push_back(std::make_unique<TestRoutine>(name));
        return *m_routines.back();
    }

    ScratchDir m_dir;
    Log* m_log = nullptr;
    std::unique_ptr<Design> m_design;
    std::vector<std::unique_ptr<TestRoutine>> m_routines;
};
} // namespace Testing
