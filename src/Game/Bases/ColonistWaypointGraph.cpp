/*
 * Answers what a walker asks of the waypoint graph: which nodes it may stroll to, which one is
 * nearest, and how to get from one to another. Nodes are handed around as indices into one array,
 * and Node turns an index into a waypoint or null, so the searches pass over empty slots. Path
 * finding runs on an adjacency list made from the edges at its first call.
 */
#include "Game/Bases/ColonistWaypointGraph.h"

#include <limits>

#include "Engine/Core/Random.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/BaseLoadout.h"

REGISTER_COMPONENT(ColonistWaypoint);
REGISTER_COMPONENT(ColonistWaypointGraph);
REGISTER_COMPONENT(ColonistKeepOutZone);

void ColonistWaypoint::Describe(Fields& fields) {
    fields("kind", kind)("activityAnimationTrigger", activityAnimationTrigger)("activityDwellMin", activityDwellMin)(
        "activityDwellMax", activityDwellMax)("requiredBuilding", requiredBuilding)("gizmoRadius", gizmoRadius);
}

ColonistWaypoint* ColonistWaypointGraph::Node(int index) const {
    if (index < 0 || index >= NodeCount()) return nullptr;
    return nodes[index].Get();
}

// A node tied to no building is always open; otherwise it opens and closes with the building's
// object.
bool ColonistWaypointGraph::IsNodeAvailable(const ColonistWaypoint& node) {
    if (!node.requiredBuilding) return true;
    return node.requiredBuilding->Object().ActiveInHierarchy();
}

void ColonistWaypointGraph::NodesForWander(std::vector<int>& out) const {
    out.clear();
    for (int i = 0; i < NodeCount(); ++i) {
        ColonistWaypoint* node = Node(i);
        if (!node) continue;
        // Shelter and aerial nodes are left out, and a junction is taken without asking whether
        // its building is shown.
        if (node->kind == WaypointKind::Junction || (node->kind == WaypointKind::Activity && IsNodeAvailable(*node)))
            out.push_back(i);
    }
}

namespace {
float SquaredDistance(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

int ColonistWaypointGraph::NearestNode(Vec3 position) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < NodeCount(); ++i)
        if (ColonistWaypoint* node = Node(i)) {
            float d = SquaredDistance(node->Object().Position(), position);
            if (d < bestDistance) best = i, bestDistance = d;
        }
    return best;
}

int ColonistWaypointGraph::NearestNodeOfKind(Vec3 position, WaypointKind kind) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < NodeCount(); ++i) {
        ColonistWaypoint* node = Node(i);
        if (!node || node->kind != kind || !IsNodeAvailable(*node)) continue;
        float d = SquaredDistance(node->Object().Position(), position);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

int ColonistWaypointGraph::RandomNode() const {
    if (NodeCount() == 0) return -1;
    return Random::Shared().Range(0, NodeCount());
}

void ColonistWaypointGraph::EnsureAdjacency() {
    // Built once: edges changed after the first path search have no effect on later ones.
    if (adjacencyBuilt) return;
    adjacencyBuilt = true;
    adjacency.assign(nodes.size(), {});
    for (const Edge& e : edges) {
        // Both ends index adjacency directly, so an edge pointing outside the node array is
        // dropped.
        if (e.a < 0 || e.a >= NodeCount() || e.b < 0 || e.b >= NodeCount()) continue;
        adjacency[e.a].push_back({e.b, e.length});
        adjacency[e.b].push_back({e.a, e.length});
    }
}

// Dijkstra's algorithm with a plain scan for the next node. With edges 0-1 and 1-2 of length 2 and
// 0-2 of length 5, node 2 is first reached at 5, then improved to 4 through node 1, giving 0, 1,
// 2. Availability is not looked at, so a path may cross a closed activity node.
bool ColonistWaypointGraph::TryFindPath(int from, int to, std::vector<int>& out) {
    out.clear();
    int count = NodeCount();
    if (from < 0 || to < 0 || count == 0 || from >= count || to >= count) return false;
    EnsureAdjacency();
    if (from == to) {
        out.push_back(from);
        return true;
    }
    constexpr float unreached = std::numeric_limits<float>::max();
    std::vector<float> dist(count, unreached);
    std::vector<int> prev(count, -1);
    std::vector<bool> done(count, false);
    dist[from] = 0;
    for (int pass = 0; pass < count; ++pass) {
        int current = -1;
        float best = unreached;
        for (int i = 0; i < count; ++i)
            if (!done[i] && dist[i] < best) best = dist[i], current = i;
        // What is left cannot be reached from the start.
        if (current < 0) break;
        done[current] = true;
        if (current == to) break;
        for (const AdjEdge& edge : adjacency[current]) {
            float alt = dist[current] + edge.length;
            if (alt < dist[edge.to]) dist[edge.to] = alt, prev[edge.to] = current;
        }
    }
    if (dist[to] == unreached) return false;
    // Follows prev back from the goal, inserting at the front so the list comes out in walking
    // order.
    for (int node = to; node != -1; node = node == from ? -1 : prev[node]) out.insert(out.begin(), node);
    return true;
}

bool ColonistKeepOutZone::Overlaps(Vec2 point) const {
    Vec3 p = Object().Position();
    // The y of the 2D point is world z. With radius 4, offsets of 3 and 2 give 13 < 16, which is
    // inside.
    float dx = point.x - p.x, dz = point.y - p.z;
    return dx * dx + dz * dz < radius * radius;
}
