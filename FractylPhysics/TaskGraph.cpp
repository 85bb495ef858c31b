/*
 * Picks the next runnable task by scanning nodes in insertion order, and reads the tasks' own
 * flags rather than keeping progress of its own.
 */
#include "FractylPhysics/TaskGraph.h"

#include "FractylPhysics/Task.h"

namespace Fractyl
{
TaskGraph::TaskGraph()
{
    m_nodes.reserve(10);
}

int TaskGraph::AddNode(Task* task, std::initializer_list<int> dependsOn)
{
    m_nodes.push_back(Node{task, dependsOn});
    return static_cast<int>(m_nodes.size()) - 1;
}

Task* TaskGraph::GetReadyTask()
{
    for (Node& node : m_nodes)
    {
        Task* task = node.task;
        if (task->done)
        {
            // A finished task with work left to offer goes ahead of ready tasks later in the
            // order.
            if (!task->IsComplete())
                if (Task* sub = task->NextSubTask())
                    return sub;
            continue;
        }
        if (task->taken)
            continue;
        bool ready = true;
        for (int d : node.dependsOn)
        {
            Task* dependency = m_nodes[d].task;
            ready = ready && dependency->done && dependency->IsComplete();
        }
        // The task is not marked taken here; until the caller does so, another call can return it
        // again.
        if (ready)
            return task;
    }
    return nullptr;
}

bool TaskGraph::AllComplete() const
{
    for (const Node& node : m_nodes)
        if (!node.task->done || !node.task->IsComplete())
            return false;
    return true;
}

void TaskGraph::ResetAll()
{
    for (Node& node : m_nodes)
    {
        node.task->done = false;
        node.task->taken = false;
    }
    // Flags are cleared in a separate pass first, so each Reset finds the whole graph idle.
    for (Node& node : m_nodes)
        node.task->Reset();
}
} // namespace Fractyl
