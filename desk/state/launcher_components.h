#pragma once

namespace desk::state {

// The report component as the launcher sees it: whether the classes of its two
// libraries can be created, and their registration from the program directory's
// libraries. The
// launcher goes through the desk state's implementation, so tests can stand in for the
// machine's class registrations.

class LauncherComponents {
public:
    virtual ~LauncherComponents() = default;
    virtual bool EngineAvailable() = 0;
    virtual bool DesignerAvailable() = 0;
    // Each returns true at once when its class can already be created; otherwise it
    // registers its library and returns whether that succeeded.
    virtual bool RegisterEngine() = 0;
    virtual bool RegisterDesigner() = 0;
};

// The component's real registration routines.
class SystemLauncherComponents : public LauncherComponents {
public:
    bool EngineAvailable() override;
    bool DesignerAvailable() override;
    bool RegisterEngine() override;
    bool RegisterDesigner() override;
};

}  // namespace desk::state
