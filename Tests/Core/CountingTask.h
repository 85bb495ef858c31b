#pragma once
// A behaviour-tree task for tests that counts how it ends, so a test sees whether its runner or
// component deleted it and whether OnTerminate was called. Single-threaded.

#include "Core/BehaviorTree.h"

namespace Testing
{
class CountingTask : public BT::Task
{
public:
    CountingTask(int& destroyed, int& terminated)
        : Task(nullptr, nullptr), m_destroyed(destroyed), m_terminated(terminated)
    {
    }
    ~CountingTask() override { ++m_destroyed; }
    BT::Status Update(float) override { return BT::BH_RUNNING; }
    void OnTerminate(BT::Status) override { ++m_terminated; }

private:
    int& m_destroyed;
    int& m_terminated;
};
} // namespace Testing
