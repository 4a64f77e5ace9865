#pragma once
// Creating the engine's objects in-process; the libraries' factories and the tests
// use these.

#include "report/object.h"

#include <memory>

namespace report::engine {

// The report class, the viewer class (needs a QApplication) or the designer class
// by CLSID; null for another class.
Object* CreateEngineObject(const char* clsid);
Object* CreateDesignerObject(const char* clsid);

std::unique_ptr<Report> NewReport();
std::unique_ptr<Viewer> NewViewer();

}  // namespace report::engine
