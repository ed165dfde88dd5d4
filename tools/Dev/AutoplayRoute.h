// Routes for the autoplay vehicle over the whole world: an A* search on square cells of half a terrain tile over the
// torus, and a follower that steers at the furthest waypoint of the route in clear sight. A cell is open when the
// vehicle's circle fits on open ground at its centre; the answers are kept until Forget (a passage opens).
// Rule: positions are logical; a goal is planned to through the image its last way led to while that one is reached,
// else through its nearest image on the torus, and through the images beside it (the long ways round) only when no
// way reaches the nearest one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Engine/Core/Math.h"

class AutoplayRoute {
public:
    // Whether the vehicle can stand at a logical position (wrapped or not).
    using OpenTest = std::function<bool(Vec2 logical)>;

    AutoplayRoute(float worldSize, float cellSize, float clearance, OpenTest open);

    // Plans from the start to the goal. False when the goal cannot be reached: the route then ends at the reached
    // cell nearest to it. A goal whose own cell is closed (a point on a cliff's foot) counts as reached from an open
    // cell beside it (diagonals included), or from one within the reach. A start on a closed cell sets out from the
    // nearest open one within StartSearch cells; a start hemmed in by cells learned to be blocked forgets them.
    bool Plan(Vec2 start, Vec2 goal, float reach = 0);
    // The logical point to steer at from here: the furthest of the next waypoints in clear sight, the goal once the
    // route is run. Sets offRoute when here is more than two cells from every waypoint ahead.
    Vec2 Next(Vec2 here, bool& offRoute);
    // Drops the remembered cell answers, for when the ground changes (a passage opens).
    void Forget();
    // Counts the cell at the logical position as blocked until Forget: something the open test does not know of
    // stops the vehicle there.
    void MarkBlocked(Vec2 logical);

    bool Planned() const { return planned; }
    bool Reaches() const { return reaches; }
    Vec2 Goal() const { return goal; }
    // The length of the planned way, in world units.
    float Length() const { return length; }
    const std::vector<Vec2>& Waypoints() const { return waypoints; }

    // How many waypoints ahead the follower looks for one in clear sight.
    static constexpr int LookAhead = 16;
    // How many cells round a start on closed ground an open one is looked for.
    static constexpr int StartSearch = 3;
    // How much further than the goal's nearest image, as a share of the world's size, the image the last way led
    // to may lie and still be kept.
    static constexpr float KeptImageMargin = 0.125f;

private:
    bool Blocked(int gx, int gz);
    // The search from the start to the goal's images; the way found, or the one toward the nearest image.
    bool Search(Vec2 start, float reach, std::vector<Vec2>& shortest);
    // The shortest wrapped offset from b to a.
    Vec2 Delta(Vec2 a, Vec2 b) const;

    float worldSize;
    float cellSize;
    float clearance;
    int side;
    OpenTest open;
    std::vector<int8_t> known;  // per wrapped cell: -1 not asked yet, 0 open, 1 blocked
    bool learned = false;       // some cell is blocked by MarkBlocked

    bool planned = false;
    bool reaches = false;
    Vec2 goal{0, 0};
    float length = 0;
    std::vector<Vec2> waypoints;  // wrapped logical cell centres, the goal last when reached
    size_t progress = 0;
    // The goal's image that the last way reaching it led to: the goal, the start planned from and the offset.
    struct KeptImage {
        Vec2 goal, start, offset;
    };
    std::optional<KeptImage> image;
};
