#include "BehaviorTree.h"

namespace BT
{
void Behavior::Terminate()
{
    // A task ended from outside gets no OnTerminate: clean-up on every exit lives in its destructor.
    m_status = BH_INVALID;
    if (m_task != nullptr)
    {
        delete m_task;
        m_task = nullptr;
    }
}
} // namespace BT
