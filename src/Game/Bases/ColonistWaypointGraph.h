// The baked walking graph of a base visual: waypoint nodes placed in the base template, with kinds (junction,
// activity, shelter, aerial), and undirected edges with stored lengths. Colonists plan every walk on it.
// Rule: node positions are read from their objects every time; edges keep the lengths they were baked with.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

class BuildingVisualToggle;

enum class WaypointKind { Junction = 0, Activity, Shelter, Aerial };

class ColonistWaypoint : public Component {
public:
    void Describe(Fields& fields) override;

    WaypointKind kind = WaypointKind::Junction;
    std::string activityAnimationTrigger;
    float activityDwellMin = 3;
    float activityDwellMax = 7;
    Ref<BuildingVisualToggle> requiredBuilding;  // the node is open only while this is shown
    float gizmoRadius = 0.4f;

    // The authoring display's colour of each kind, by kind: junction grey, activity green, shelter cyan, aerial
    // magenta.
    static constexpr std::array<Color, 4> KindColors{Color{0.5f, 0.5f, 0.5f, 1}, Color{0, 1, 0, 1}, Color{0, 1, 1, 1},
                                                     Color{1, 0, 1, 1}};
};

class ColonistWaypointGraph : public Component {
public:
    struct Edge {
        int a = 0;
        int b = 0;
        float length = 0;
        void Describe(Fields& fields) { fields("a", a)("b", b)("length", length); }
    };
    struct AdjEdge {
        int to = 0;
        float length = 0;
    };

    void Describe(Fields& fields) override { fields("nodes", nodes)("edges", edges); }

    int NodeCount() const { return static_cast<int>(nodes.size()); }
    // The node, or null outside the array or for an empty slot.
    ColonistWaypoint* Node(int index) const;
    // Junctions and open activity nodes, in node order.
    void NodesForWander(std::vector<int>& out) const;
    static bool IsNodeAvailable(const ColonistWaypoint& node);
    // The nearest present node, availability ignored; lowest index on ties; -1 without nodes.
    int NearestNode(Vec3 position) const;
    // The nearest open node of the kind; -1 when there is none.
    int NearestNodeOfKind(Vec3 position, WaypointKind kind) const;
    int RandomNode() const;
    // The shortest path from one node to another, both included; false and an empty list when there is none.
    bool TryFindPath(int from, int to, std::vector<int>& out);
    void EnsureAdjacency();

    std::vector<Ref<ColonistWaypoint>> nodes;
    std::vector<Edge> edges;

private:
    std::vector<std::vector<AdjEdge>> adjacency;
    bool adjacencyBuilt = false;
};

// A circle kept free of waypoints when graphs are baked; play never asks it.
class ColonistKeepOutZone : public Component {
public:
    void Describe(Fields& fields) override { fields("radius", radius); }
    float Radius() const { return radius; }
    // Whether the (x, z) point lies strictly inside the circle.
    bool Overlaps(Vec2 point) const;

    float radius = 4;
};
