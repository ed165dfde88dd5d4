// A small tree with one gap of each kind for the connection check. Gaps: IWidget has no implementer; Dial
// implements IDial and declares a constructor, but nothing makes one (a lookup is not a making); Meter is abstract
// and nothing implements it; Hooks::onDone is set by a test alone (src/ only clears it), as is Hooks::onStop despite
// its empty default; SetGauge takes an interface by reference and only a test calls it; Panel::onFull is listened to
// by a test alone, and so is the messenger's GaugeEventType::Emptied. IGauge, its creation, Hooks::onStart,
// Hooks::onReset (a default function), SetPanelGauge, Panel::onEmpty and GaugeEventType::Filled are connected.
#pragma once

#include <functional>
#include <memory>

#include "Events/Event.h"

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

class IDial {
public:
    virtual ~IDial() = default;
    virtual int Turn() = 0;
};

class Dial : public IDial {
public:
    explicit Dial(int start) : at(start) {}
    int Turn() override { return ++at; }

private:
    int at;
};

class Meter {
public:
    virtual ~Meter() = default;
    virtual int Read() const = 0;
};

struct Hooks {
    std::function<void()> onStart;
    std::function<void()> onDone;
    std::function<void()> onStop = nullptr;
    std::function<void()> onReset = [] {};
};

void SetGauge(IGauge& gauge);
void SetPanelGauge(IGauge& gauge);

enum class GaugeEventType { Filled = 101, Emptied = 102 };

class Panel {
public:
    Event<> onFull;
    Event<> onEmpty;
    EventMessenger* Events();
};

inline std::unique_ptr<IGauge> Start(Hooks& hooks, Panel& panel) {
    hooks.onStart = [] {};
    hooks.onDone = nullptr;
    panel.onEmpty.Subscribe(nullptr, [] {});
    panel.Events()->AddListener(static_cast<int>(GaugeEventType::Filled), nullptr, [] {});
    IDial* dial = GetComponent<Dial>();
    dial->Turn();
    auto gauge = std::make_unique<Gauge>();
    SetPanelGauge(*gauge);
    return gauge;
}
