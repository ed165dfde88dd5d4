// A small tree with one gap of each kind for the connection check. Gaps: IWidget has no implementer; Dial implements
// IDial and declares a constructor, but nothing makes one (a lookup is not a making); Meter is abstract and nothing
// implements it; Hooks::onDone is set by a test alone (src/ only clears it), as is Hooks::onStop despite its empty
// default; SetGauge takes an interface by reference and only a test calls it; SetBell takes a callback that only a test
// gives it (src/ only clears it with nullptr, {} and an empty function); Chimes::onHalf and SetChime are typed through
// an alias of std::function (onHalf through an alias of that alias) and only a test sets them; Panel::onFull is
// listened to by a test alone, and so is the messenger's GaugeEventType::Emptied. IKnob's implementer is made, but
// never added as the component that GetComponent<IKnob> finds; no class overrides Lamp::Dim; BackListeners::closed is
// set by a test alone, though src/ sets FrontListeners::closed of the same name; Alarms::OnRing, an accessor outside a
// class, is listened to by a test alone. Ledger, a plain class, is asked for as a feature that nothing adds, and
// nothing adds Dial as the component that GetComponent<Dial> finds. IGauge, its creation, Hooks::onStart,
// Hooks::onReset (a default function), SetPanelGauge, Chimes::onHour, SetDoorChime, Panel::onEmpty,
// GaugeEventType::Filled, GetAppFeature<IGaugeFeature>, Lamp::Glow, FrontListeners::closed, Alarms::OnQuiet,
// GetAppFeature<Logbook> (added as a feature), GetComponent<Strap> (added as a component) and GetComponent<Rivet>
// (named by a template of assets/) are connected. The program's start (main.cpp) runs the functions that wire them;
// what only an unused function of src/ sets is not set in the game.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <type_traits>
#include <vector>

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
void SetBell(std::function<void()> ring);

using Chime = std::function<void()>;
using Tune = Chime;

struct Chimes {
    Chime onHour;
    Tune onHalf;
};

void SetChime(Chime chime);
void SetDoorChime(const Tune& chime);

enum class GaugeEventType { Filled = 101, Emptied = 102 };

class Panel {
public:
    Event<> onFull;
    Event<> onEmpty;
    EventMessenger* Events();
};

class IKnob {
public:
    virtual ~IKnob() = default;
    virtual int Position() const = 0;
};

class Knob : public Component, public IKnob {
public:
    int Position() const override { return 0; }
};

class IGaugeFeature {
public:
    virtual ~IGaugeFeature() = default;
    virtual void Refresh() = 0;
};

class GaugeFeature : public Component, public IGaugeFeature {
public:
    void Refresh() override {}
};

class Lamp {
public:
    virtual ~Lamp() = default;
    virtual void Glow() {}
    virtual void Dim() {}
};

class RedLamp : public Lamp {
public:
    void Glow() override {}
};

struct FrontListeners {
    std::function<void()> closed;
};

struct BackListeners {
    std::function<void()> closed;
};

namespace Alarms {
Event<>& OnRing();
Event<>& OnQuiet();
}  // namespace Alarms

// Plain classes that the game looks up.
class Ledger {
public:
    int Pages() const { return 0; }
};
class Logbook {
public:
    int Pages() const { return 0; }
};
class Strap {};
class Rivet {};

inline void Wire(SceneObject& object, Features& features, FrontListeners& front) {
    auto knob = std::make_unique<Knob>();
    object.GetComponent<IKnob>()->Position();
    features.AddFeature<GaugeFeature>(false);
    features.GetAppFeature<IGaugeFeature>()->Refresh();
    features.GetAppFeature<Ledger>()->Pages();
    features.AddFeature<Logbook>(false);
    features.GetAppFeature<Logbook>()->Pages();
    object.AddComponent<Strap>();
    object.GetComponent<Strap>();
    object.GetComponent<Rivet>();
    auto lamp = std::make_unique<RedLamp>();
    front.closed = [] {};
    Alarms::OnQuiet().Subscribe(nullptr, [] {});
}

inline std::unique_ptr<IGauge> Start(Hooks& hooks, Panel& panel, Chimes& chimes) {
    hooks.onStart = [] {};
    hooks.onDone = nullptr;
    SetBell(nullptr);
    SetBell({});
    SetBell(std::function<void()>());
    chimes.onHour = [] {};
    SetDoorChime([] {});
    panel.onEmpty.Subscribe(nullptr, [] {});
    panel.Events()->AddListener(static_cast<int>(GaugeEventType::Filled), nullptr, [] {});
    IDial* dial = GetComponent<Dial>();
    dial->Turn();
    auto gauge = std::make_unique<Gauge>();
    SetPanelGauge(*gauge);
    return gauge;
}

// Built from a braced list, which sets their hooks: Wiring by name, Tap pushed into a container of it, Socket as the
// braced argument of a function that takes one. None of these build the four after them, each of whose hooks is set
// nowhere: Needle is only the base of RedNeedle, Bezel only named in an if constexpr with a braced list after it, Dot
// only the start of the namespace DotStyles, and Lens only held by a pointer in a file that pushes a braced list into
// another container.
struct Wiring {
    std::function<void()> onPlug;
};

struct Tap {
    std::function<void()> onTurn;
};

struct Socket {
    std::function<void()> onFit;
};

void Fit(const Socket& socket);

struct Needle {
    std::function<void()> onSwing;
};

class RedNeedle : public Needle {
public:
    int tip = 0;
};

struct Bezel {
    std::function<void()> onTap;
};

template <class T>
void Shine(T& part, Chime chime);

template <class T>
void Polish(T& part) {
    if constexpr (std::is_base_of_v<Bezel, T>) {
        Shine(part, {[] {}});
    }
}

struct Dot {
    std::function<void()> onBlink;
};

namespace DotStyles {
inline constexpr int Round = 1;
}  // namespace DotStyles

struct Lens {
    std::function<void()> onFocus;
};

struct Pair {
    int first, second;
};

inline void Plug(std::vector<Tap>& taps) {
    Wiring wiring{[] {}};
    taps.push_back({[] {}});
    Fit({[] {}});
    std::unique_ptr<Lens> lens;
    std::vector<Pair> pairs;
    pairs.push_back({1, 2});
}

// Listener lists, each a hook: Relay's is filled by its Then, which only a test calls, though src/ calls the Then of
// Depot, which fills a list of Depot's own; Bus's list, typed through a name given to such a list, is filled only by
// a test, through the list itself; Siren's is filled by the Sound that src/ calls.
class Relay {
public:
    void Then(std::function<void()> callback) { waiting.push_back(std::move(callback)); }

private:
    std::vector<std::function<void()>> waiting;
};

class Depot {
public:
    void Then(Chime chime) { queue.emplace_back(std::move(chime)); }

private:
    std::vector<Chime> queue;
};

using Riders = std::vector<Tune>;

struct Bus {
    Riders riders;
};

class Siren {
public:
    void Sound(Chime chime) { sounds.push_back(std::move(chime)); }

private:
    std::list<Chime> sounds;
};

// A hook that only a function of src/ sets which only a test calls (Beacon::onFlash, by LightForTests), beside one
// that a function the game calls sets (Flare::onBurst, by Ignite).
struct Beacon {
    std::function<void()> onFlash;
};

inline void LightForTests(Beacon& beacon) {
    beacon.onFlash = [] {};
}

struct Flare {
    std::function<void()> onBurst;
};

inline void Ignite(Flare& flare) {
    flare.onBurst = [] {};
}

// A list of values sets the members it reaches: Short{3} sets only its count and Named{.n = 1} only its number, so
// their hooks are set nowhere; Both{1, ...} reaches its hook. A Hinge = {...}, make_unique<Latch>(...), a Valve
// returned as {...} and a Spoke emplaced with a function build theirs.
struct Short {
    int n;
    std::function<void()> onEnd;
};

struct Named {
    int n;
    std::function<void()> onName;
};

struct Both {
    int n;
    std::function<void()> onBoth;
};

struct Hinge {
    std::function<void()> onOpen;
};

struct Latch {
    std::function<void()> onShut;
};

struct Valve {
    std::function<void()> onFlow;
};

struct Spoke {
    std::function<void()> onSpin;
};

inline Valve MakeValve() {
    return {[] {}};
}

inline void Build(std::vector<Spoke>& spokes, Depot& depot, Siren& siren, Flare& flare) {
    Short s{3};
    Named d{.n = 1};
    Both both{1, [] {}};
    Hinge hinge = {[] {}};
    auto latch = std::make_unique<Latch>([] {});
    spokes.emplace_back([] {});
    depot.Then([] {});
    siren.Sound([] {});
    Ignite(flare);
    MakeValve();
}
