// The player of dravik-dev autoplay. It reads whatever it likes of the running game to decide (the session, the
// story, the interface tree) but acts only as a player can: the stick and taps on what is shown, through the script
// driver. Each decision runs the first behaviour that has something to do, in this order: leave or answer the open
// window, go home to heal, upgrade, claim rewards, talk or inspect, go to a quest giver, fight what attacks or what a
// quest asks for, go to the story's target, harvest, explore. Rule: a behaviour that acts returns true and has already
// run its frames; one that returns false did nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"

class ScriptDriver;
class TheGame;
class StoryQuestFeature;
struct StoryQuestDefinition;

class AutoplayPlayer {
public:
    explicit AutoplayPlayer(ScriptDriver& driver);

    // One decision and the frames it runs (at least one); false when a step failed, with the reason.
    bool Decide(std::string& error);
    // The behaviour that acted last, for the stuck report.
    const std::string& Doing() const { return doing; }

    // Seconds of game time a decision drives the stick for.
    static constexpr float DriveSeconds = 0.5f;
    // Below this fraction of its hit points the vehicle goes home.
    static constexpr float RetreatHealth = 0.35f;
    // Enemies closer than this that attack are fought.
    static constexpr float FightRange = 18;
    // Harvestable points are looked for this far away.
    static constexpr float HarvestRange = 90;
    // How near to a place where a way ended another way counts as ending there too.
    static constexpr float BlockedRadius = 12;
    // Game seconds between two rounds of the journal and the pass for rewards that can be claimed.
    static constexpr float ClaimEverySeconds = 180;

private:
    // --- Behaviours ---
    bool AnswerWindow();
    bool Retreat();
    bool Upgrade();
    bool Claim();
    bool Interact();
    bool VisitGiver();
    bool Fight();
    bool Harvest();
    bool FollowStory();
    bool Explore();

    // --- Acting ---
    bool Tap(const std::string& name);
    bool CanTap(const std::string& name) const;
    // Drives toward the goal under the key for one decision; a goal not reached in the patience, or that blocks the
    // way three times, is shunned for four times as long.
    void Pursue(const std::string& key, Vec3 goal, float patienceSeconds);
    // Drives toward a scene position for one decision, going round what blocks the way.
    void DriveTo(Vec3 target);
    void Stick(Vec2 direction);
    void Frames(float seconds);

    // --- Reading ---
    Vec3 Here() const;
    // The scene position of a logical one, through the nearest image on the torus.
    Vec3 SceneOf(Vec2 logical) const;
    // The logical position of a scene one, by the vehicle's own.
    Vec2 Logical(Vec3 scene) const;
    // The straight way there passes near a place where a way ended lately.
    bool Blocked(Vec3 scene) const;
    float HealthFraction() const;
    // The quest the player works on now: the tracked one, else the first current one.
    const StoryQuestDefinition* Quest() const;
    // The quest asks for kills.
    static bool Hunting(const StoryQuestDefinition* quest);

    ScriptDriver& driver;
    TheGame* game = nullptr;
    StoryQuestFeature* story = nullptr;
    std::string doing;
    bool failed = false;
    std::string failure;

    // Going round: the sideways escape under way.
    // The nearest the vehicle has come to the goal, and how long it has not come nearer.
    float stillSeconds = 0;
    float closest = 1e9f;
    float detourSeconds = 0;
    Vec2 detour{0, 0};
    int detourSide = 1;
    int detours = 0;
    // Targets given up for a while (a point or place the vehicle cannot reach), by key, until the game second.
    std::map<std::string, double> shunned;
    // Logical places where a way ended, with its heading, until the game second; goals beyond them are left alone.
    struct BlockedWay {
        Vec2 place{0, 0};
        Vec2 heading{0, 0};
        double until = 0;
    };
    std::vector<BlockedWay> blocked;
    std::string target;
    float targetSeconds = 0;
    // Exploring: the heading and how long it is kept.
    float exploreAngle = 0;
    float exploreSeconds = 0;
    bool retreating = false;
    double nextInteract = 0;
    double nextClaim = 60;
    double gameSeconds = 0;
};
