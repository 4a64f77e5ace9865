/*
 * Answers the launcher's component questions with the report-registration routines. A caller may
 * put another LauncherComponents in place of the system one; the pointer is not owned here.
 */
#include "desk/launcher_components.h"

#include "common/report_registration.h"

namespace {

LauncherComponents* installed = nullptr;

}  // namespace

bool SystemLauncherComponents::EngineAvailable()
{
    return ReportEngineAvailable();
}

bool SystemLauncherComponents::DesignerAvailable()
{
    return ReportDesignerAvailable();
}

bool SystemLauncherComponents::RegisterEngine()
{
    return RegisterReportEngine();
}

bool SystemLauncherComponents::RegisterDesigner()
{
    return RegisterReportDesigner();
}

LauncherComponents& CurrentLauncherComponents()
{
    static SystemLauncherComponents real;
    return installed != nullptr ? *installed : real;
}

LauncherComponents* SetLauncherComponents(LauncherComponents* components)
{
    // Returns the one it replaces so the caller can put it back; passing nullptr brings back the
    // function-local system object.
    LauncherComponents* previous = installed;
    installed = components;
    return previous;
}
