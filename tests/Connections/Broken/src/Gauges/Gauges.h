// A small tree with one gap of each kind for the connection check: IWidget has no implementer, Hooks::onDone is set
// by a test alone; IGauge, its creation and Hooks::onStart are connected and must pass.
#pragma once

#include <functional>
#include <memory>

class IWidget {
public:
    virtual ~IWidget() = default;
    virtual void Show() = 0;
};

class IGauge {
public:
    virtual ~IGauge() = default;
    virtual float Level() const = 0;
};

class Gauge : public IGauge {
public:
    float Level() const override { return 1; }
};

struct Hooks {
    std::function<void()> onStart;
    std::function<void()> onDone;
};

inline std::unique_ptr<IGauge> Start(Hooks& hooks) {
    hooks.onStart = [] {};
    return std::make_unique<Gauge>();
}
