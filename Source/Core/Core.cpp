#include "Core/Core.h"

#include "Base/AssertHandler.h"
#include "Base/Base.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Base/Log.h"
#include "Core/MetaManager.h"
#include "Base/Timer.h"

// The core's load-time timers, in the order the timing report lists them. The scheduler finds
// "DestroyCreate" by its name.
Timer g_objFlushTimer("ObjFlush");
Timer g_destroyCreateTimer("DestroyCreate");

void InitCore()
{
    InitBase();

    Log* log = Log::CreateLog("Log_Core.txt");
    SetCoreLog(log);
    Base::SetAssertLog(log);

    // A design file that cannot be read is reported by the load; the core runs without it.
    Design* design = new Design();
    design->LoadDesign();
}

void DestroyCore()
{
    // The Design's destructor writes its leak report to the core log, so it goes first.
    delete Design::GetInstance();

    DestroyMetaManager();

    Log* log = GetCoreLog();
    Base::SetAssertLog(nullptr);
    SetCoreLog(nullptr);
    Log::DestroyLog(log);

    DestroyBase();
}
