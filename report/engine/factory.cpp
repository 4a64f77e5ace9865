/*
 * Turns a CLSID string into a newly created engine object, or null for a null or unknown CLSID.
 * NewReport and NewViewer return owned instances of the same report and viewer classes without a
 * CLSID lookup.
 */
#include "report/engine/factory.h"

#include "report/class_ids.h"
#include "report/engine/model.h"
#include "report/engine/viewer_widget.h"

#include <QApplication>

#include <string_view>

namespace report::engine {

Object* CreateEngineObject(const char* clsid)
{
    if (clsid == nullptr) {
        return nullptr;
    }
    const std::string_view id = clsid;
    if (id == kReportClsid) {
        return new ReportImpl();
    }
    // A widget needs a QApplication, so under a console-only QCoreApplication, or with no
    // application at all, the viewer CLSID yields null.
    if (id == kViewerClsid && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        return new ViewerWidget();
    }
    return nullptr;
}

Object* CreateDesignerObject(const char* clsid)
{
    if (clsid != nullptr && std::string_view(clsid) == kDesignerClsid) {
        return new DesignerImpl();
    }
    return nullptr;
}

std::unique_ptr<Report> NewReport()
{
    return std::make_unique<ReportImpl>();
}

std::unique_ptr<Viewer> NewViewer()
{
    return std::make_unique<ViewerWidget>();
}

}  // namespace report::engine
