// The tests' view of a ship: its state, where it roams, what it carries and whether it hunts golems.
// Rule: read-only; the tests drive the object through what the game calls.
#pragma once

#include "Game/Enemies/AlienShip.h"

// The tests' view of a ship: its state, where it roams, what it carries and whether it hunts golems.
struct AlienShipBehaviorProbe {
    static AlienShipBehavior::ShipState State(const AlienShipBehavior& o) { return o.state; }
    static Vec3 RoamDestination(const AlienShipBehavior& o) { return o.roamDestination; }
    static size_t DropCount(const AlienShipBehavior& o) { return o.myDrops.size(); }
    static bool HuntGolemsMode(const AlienShipBehavior& o) { return o.huntGolemsMode; }
};
