#pragma once
// Class identities of the report libraries and the names of the libraries.

#include "platform/class_registry.h"

namespace report {

inline constexpr const char* kReportProgId = "vellumrpt.report";
inline constexpr const char* kDesignerProgId = "vellumrpt.designer";

inline constexpr const char* kReportClsid = "{5A7E2C41-8B3D-4F6A-9C21-3E0D7B6F4A18}";
inline constexpr const char* kViewerClsid = "{9C4B1E72-2D5A-4B8E-A613-7F2C9D0E5B34}";
inline constexpr const char* kDesignerClsid = "{3F6D2A95-7C1E-4B0A-8E53-A2D4C6B8E971}";

// The classes each library serves. A library is available when every one of them can
// be created, and it registers them all in one step.
inline constexpr platform::ClassEntry kEngineClasses[] = {{kReportProgId, kReportClsid}, {"", kViewerClsid}};
inline constexpr platform::ClassEntry kDesignerClasses[] = {{kDesignerProgId, kDesignerClsid}};

// Library file names without the platform's suffix (see platform::kLibrarySuffix).
inline constexpr const char* kEngineLibraryStem = "vrpteng";
inline constexpr const char* kDesignerLibraryStem = "vrptdes";

}  // namespace report
