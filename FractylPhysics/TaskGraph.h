#pragma once
// The fixed dependency graph of a threaded step. Read and reset only by the thread that runs
// the pool; workers touch nothing here but the done flags of their tasks.

#include <vector>

namespace Fractyl
{
class Task;

class TaskGraph
{
public:
    TaskGraph();
    /// Appends a node for the task; the result is the node's index for later dependencies.
    int AddNode(Task* task, std::initializer_list<int> dependsOn = {});
    /// The first task in node order that is neither done nor taken and whose dependencies are all
    /// done and complete; null when none is ready.
    Task* GetReadyTask();
    bool AllComplete() const;
    /// Returns every task to idle and calls its Reset.
    void ResetAll();
    int NodeCount() const { return static_cast<int>(m_nodes.size()); }

private:
    struct Node
    {
        Task* task;
        std::vector<int> dependsOn;
    };
    std::vector<Node> m_nodes;
};
} // namespace Fractyl
