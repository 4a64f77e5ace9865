/*
 * Forwards each of the four launcher queries to the matching common report registration routine,
 * so the desk state's default components act on the machine's real registrations.
 */
#include "desk/state/launcher_components.h"

#include "common/report_registration.h"

namespace desk::state {

bool SystemLauncherComponents::EngineAvailable()
{
    return common::ReportEngineAvailable();
}

bool SystemLauncherComponents::DesignerAvailable()
{
    return common::ReportDesignerAvailable();
}

bool SystemLauncherComponents::RegisterEngine()
{
    return common::RegisterReportEngine();
}

bool SystemLauncherComponents::RegisterDesigner()
{
    return common::RegisterReportDesigner();
}

}  // namespace desk::state
