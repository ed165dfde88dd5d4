// The program's start: it runs the wiring of Gauges.h, so what those functions set is set in the game.
#include "Gauges/Gauges.h"

int main() {
    SceneObject object;
    Features features;
    FrontListeners front;
    Wire(object, features, front);
    Hooks hooks;
    Panel panel;
    Chimes chimes;
    Start(hooks, panel, chimes);
    std::vector<Tap> taps;
    Plug(taps);
    std::vector<Spoke> spokes;
    Depot depot;
    Siren siren;
    Flare flare;
    Build(spokes, depot, siren, flare);
}
