#pragma once
// A Design of one tree benchmark's own: its design text and tree script in a fresh folder, a
// routine standing in for the one that ticks the trees and declaring what their leaves reach, the
// routine graph built; every entity is released at the end. Main thread only.

#include "Bench/Core/BenchFolder.h"
#include "Core/BTManager.h"
#include "Core/BehaviorTree.h"
#include "Core/ComponentType.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"

#include <benchmark/benchmark.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class TreeBenchScene
{
public:
    /// One component type the stand-in declares: its access flags and priority.
    struct Declaration
    {
        ComponentType type;
        int accessFlags;
        int priority;
    };

    /// The scene over the design text and the tree script; tree names a tree the script must build.
    TreeBenchScene(const char* design, const char* trees, std::initializer_list<Declaration> declarations,
                   std::string tree)
        : m_tree(std::move(tree))
    {
        m_folder.Write("Levels/design.txt", design);
        m_folder.Write("Scripts/BehaviorTrees/bench.lua", trees);
        RoutineManager::SetWorkerThreadCountOverride(1);
        m_routine = std::make_unique<StandIn>(declarations);
        m_design = std::make_unique<Design>();
        m_design->LoadDesign();
        m_ready = RoutineManager::Get().Initialize() && BTManager::GetInstance() &&
                  BTManager::Get().GetBTNode(m_tree);
    }
    ~TreeBenchScene()
    {
        while (!m_design->GetAllEntities().empty())
            m_design->MarkEntityDestroy(m_design->GetAllEntities().begin()->second);
        ReleaseFlaggedGameObjs();
        m_design.reset();
        RoutineManager::Destroy();
        RoutineManager::SetWorkerThreadCountOverride(0);
    }
    TreeBenchScene(const TreeBenchScene&) = delete;
    TreeBenchScene& operator=(const TreeBenchScene&) = delete;

    /// False, with the reason given to the benchmark, when the scene could not be built.
    bool Ready(benchmark::State& state) const
    {
        if (!m_ready)
            state.SkipWithError("the design, the trees or the routine graph did not build");
        return m_ready;
    }
    Design& D() { return *m_design; }
    Routine& StandInRoutine() { return *m_routine; }
    BT::Node& Tree() const { return *BTManager::Get().GetBTNode(m_tree); }

private:
    class StandIn : public Routine
    {
    public:
        explicit StandIn(std::initializer_list<Declaration> declarations) : Routine(-1, false)
        {
            m_componentEntries.resize(declarations.size());
            int index = 0;
            for (const Declaration& declaration : declarations)
                RegisterComponent(declaration.type, index++, declaration.accessFlags, declaration.priority);
        }
        std::string GetName() const override { return "TreeBenchStandIn"; }
        const char* GetLibraryName() const override { return "Game"; }
        void Update(float) override {}
    };

    BenchFolder m_folder;
    std::string m_tree;
    std::unique_ptr<StandIn> m_routine;
    std::unique_ptr<Design> m_design;
    bool m_ready = false;
};
