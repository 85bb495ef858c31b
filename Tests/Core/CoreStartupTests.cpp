#include "Core.h"
#include "CoreLog.h"
#include "Design.h"
#include "Log.h"
#include "TestSupport.h"

namespace
{
// Start and stop of the core in a scratch folder, where "Log_Core.txt" is written.
class CoreStartup : public Testing::CheckedTest
{
protected:
    Testing::ScratchDir m_dir;
};

TEST_F(CoreStartup, StartOpensTheCoreLogAndMakesTheDesign)
{
    InitCore();
    ASSERT_NE(GetCoreLog(), nullptr);
    EXPECT_EQ(GetCoreLog()->GetName(), "Log_Core.txt");
    EXPECT_NE(Design::GetInstance(), nullptr);

    // Problems reported anywhere reach the core log.
    Base::ReportProblem("a problem for the core log");
    GetCoreLog()->Write();
    EXPECT_NE(m_dir.Read("Log_Core.txt").find("a problem for the core log\n"), std::string::npos);

    DestroyCore();
    EXPECT_EQ(Design::GetInstance(), nullptr);
    EXPECT_EQ(GetCoreLog(), nullptr);
    Base::ReportProblem("after the core stopped");
    EXPECT_EQ(m_dir.Read("Log_Core.txt").find("after the core stopped"), std::string::npos);
}

TEST_F(CoreStartup, StopWithoutDesignSkipsOnlyTheDesign)
{
    InitCore();
    delete Design::GetInstance();
    DestroyCore();
    EXPECT_EQ(GetCoreLog(), nullptr);

    // A second stop finds nothing left to stop.
    DestroyCore();
    EXPECT_EQ(Design::GetInstance(), nullptr);
}
} // namespace
