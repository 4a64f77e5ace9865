#pragma once
// Creating the report objects through the class registry, as the desk does. Each
// gives null when the class is not registered or its library cannot be loaded.

#include "platform/class_registry.h"
#include "report/class_ids.h"
#include "report/report.h"
#include "report/viewer.h"

#include <memory>
#include <string>

namespace report {

inline std::unique_ptr<Object> CreateObject(const std::string& progIdOrClsid, std::string* error = nullptr)
{
    return std::unique_ptr<Object>(static_cast<Object*>(platform::CreateClassObject(progIdOrClsid, error)));
}

template <typename Interface, Interface* (Object::*As)()>
std::unique_ptr<Interface> CreateAs(const std::string& progIdOrClsid)
{
    std::unique_ptr<Object> object = CreateObject(progIdOrClsid);
    if (!object || !((*object).*As)()) {
        return nullptr;
    }
    return std::unique_ptr<Interface>(((*object.release()).*As)());
}

// The report class, by CLSID, as the program creates its report objects.
inline std::unique_ptr<Report> CreateReport()
{
    return CreateAs<Report, &Object::AsReport>(kReportClsid);
}

// The viewer class, by CLSID.
inline std::unique_ptr<Viewer> CreateViewer()
{
    return CreateAs<Viewer, &Object::AsViewer>(kViewerClsid);
}

// "vellumrpt.designer"
inline std::unique_ptr<Designer> CreateDesigner()
{
    return CreateAs<Designer, &Object::AsDesigner>(kDesignerProgId);
}

}  // namespace report
