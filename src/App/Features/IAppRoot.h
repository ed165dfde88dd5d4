// What the features below the application root read of it: the active configuration and the shared views pool.
// The root (TheApp) implements it; Running() finds it as the running application, and the features ask it instead
// of naming the root.
// Rule: without a running root, Running() gives none and the callers fall back as they would without the root.
#pragma once

class IViewsPool;
struct AppConfig;

class IAppRoot {
public:
    virtual ~IAppRoot() = default;

    // The running root, or none.
    static IAppRoot* Running();

    virtual const AppConfig* activeAppConfig() const = 0;
    virtual IViewsPool* viewsPool() const = 0;
};
