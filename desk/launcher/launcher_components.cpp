/*
 * Answers the launcher's component questions with the report-registration routines. It keeps the
 * object in use in a file-level holder, which CurrentLauncherComponents reads and
 * SetLauncherComponents replaces, returning what the holder's Install returns.
 */
#include "desk/launcher/launcher_components.h"

#include "common/report_registration.h"
#include "platform/replaceable.h"

namespace {

platform::Replaceable<LauncherComponents, SystemLauncherComponents> componentsInUse;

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
    return componentsInUse.Current();
}

LauncherComponents* SetLauncherComponents(LauncherComponents* components)
{
    return componentsInUse.Install(components);
}
