#include "desk/state/launcher_components.h"

#include "common/report_registration.h"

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
