// The player of dravik-dev autoplay. It reads whatever it likes of the running game to decide (the session, the
// story, the interface tree) but acts only as a player can: the stick and taps on what is shown, through the script
// driver. Each decision runs the first behaviour that has something to do, in this order: leave or answer the open
// window, go home to heal, upgrade, build what a quest asks for in the bases window, pay into the construction site
// beside the vehicle, shop for what a quest waits on, claim rewards, talk or inspect, go to a quest giver, fight what
// attacks or what a quest asks for, go to the story's target (else open a passage, go to a site whose stage can be
// paid or to the lair of a boss that no quest asks for), harvest, explore. Every way is planned round the
// mountains (AutoplayRoute). Rule: a behaviour that acts returns true and has already
// run its frames; one that returns false did nothing.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Dev/AutoplayRoute.h"
#include "Engine/Core/Math.h"
#include "Game/Story/StorySite.h"

class ScriptDriver;
class TheGame;
class StoryQuestFeature;
struct ResourceCosts;
class ConstructionSite;
struct StoryQuestDefinition;

class AutoplayPlayer {
public:
    explicit AutoplayPlayer(ScriptDriver& driver);

    // One decision and the frames it runs (at least one); false when a step failed, with the reason.
    bool Decide(std::string& error);
    // The behaviour that acted last, for the stuck report.
    const std::string& Doing() const { return doing; }
    // What the player noticed or gave up on since the last call, for the trace.
    std::vector<std::string> TakeNotes() { return std::exchange(notes, {}); }

    // Game minutes without a level after which two turns in three go to harvesting before the story.
    static constexpr float HungryMinutes = 8;
    // Game minutes of one turn where errands of two kinds take turns: long enough to reach a far goal in one.
    static constexpr float TurnMinutes = 3;
    // Game seconds after which the time driven toward goals is forgotten.
    static constexpr float SpentForgetSeconds = 1200;
    // Seconds of game time a decision drives the stick for.
    static constexpr float DriveSeconds = 0.5f;
    // Below this fraction of its hit points the vehicle goes home.
    static constexpr float RetreatHealth = 0.35f;
    // A boss that sent the vehicle home is left alone this long, while every line is upgraded.
    static constexpr float StrengthenSeconds = 300;
    // Enemies closer than this that attack are fought.
    static constexpr float FightRange = 18;
    // Harvestable points are looked for this far away, and three times as far for a resource the inventory holds
    // less than ScarceAmount of; one it holds PlentyAmount of is worked only when nothing else is near.
    static constexpr float HarvestRange = 90;
    static constexpr int ScarceAmount = 300;
    static constexpr int PlentyAmount = 1500;
    // Places where a resource was seen are remembered this far apart, to go back to once it runs short.
    static constexpr float RememberSpacing = 40;
    // The room the route keeps round the vehicle's centre.
    static constexpr float RouteClearance = 2.5f;
    // Game seconds a route is followed before it is planned again from where the vehicle is.
    static constexpr float ReplanSeconds = 6;
    // How far a moving goal may get from the planned one before the route is planned again.
    static constexpr float ReplanDistance = 5;
    // Closed passages are looked for in the loaded chunks this many chunks round the vehicle's.
    static constexpr int PassageChunks = 3;
    // How far from a closed passage's centre the open ground in front of it lies.
    static constexpr float PassageReach = 28;
    // How near to a character counts as there: it is talked to from anywhere in its circle.
    static constexpr float TalkReach = 8;
    // How much nearer than the giver under way another must be to be turned to.
    static constexpr float GiverMargin = 60;
    // How near to a boss lair's centre counts as there: the boss is in sight and fought from then on.
    static constexpr float LairReach = 20;
    // How far beyond a story site's edge it can be inspected from (the game allows a little more).
    static constexpr float SiteReach = 8;
    // How near to a site's middle the vehicle works on it (a construction site offers itself a little further).
    static constexpr float WorkReach = 8;
    // How near to a goal the vehicle may be held back by the goal itself (a deposit it works, an enemy it fights).
    static constexpr float WorkRadius = 12;
    // Game seconds after which cells learned to be blocked are tried again.
    static constexpr float ForgetSeconds = 120;
    // Where the vehicle has been: a point every few seconds, for half an hour. So many goals given up within a short
    // while with the way ending near the vehicle mean it is hemmed in; it then drives back along its trail until it
    // is that far from where it was hemmed in, or the time is up.
    static constexpr float TrailSpacingSeconds = 5;
    static constexpr size_t TrailPoints = 360;
    static constexpr float HemmedReach = 60;
    static constexpr size_t HemmedGiveUps = 10;
    static constexpr float HemmedWindowSeconds = 30;
    static constexpr float RetraceDistance = 150;
    static constexpr float RetraceSeconds = 180;
    static constexpr float TrailReach = 8;
    // Going back and forth: so long without a level, a tier, a quest's step or a handful of resources, within so far
    // of where that while began, driving toward two goals or more in turn. Those goals are left alone for a while.
    static constexpr float DitherSeconds = 120;
    static constexpr float DitherReach = 200;
    static constexpr int DitherGain = 20;
    static constexpr float DitherShunSeconds = 300;
    // The speed the patience with a far goal allows for, in world units a second.
    static constexpr float RouteSpeed = 4;
    // Game seconds between two rounds of the journal and the pass for rewards that can be claimed.
    static constexpr float ClaimEverySeconds = 180;
    // Game seconds between two tries at the bases window, a construction site and the market.
    static constexpr float BuildEverySeconds = 30;
    static constexpr float ConstructEverySeconds = 45;
    static constexpr float ShopEverySeconds = 120;
    // Game seconds before an offer that the market did not show is looked for again.
    static constexpr float OfferForgetSeconds = 1200;

private:
    // --- Behaviours ---
    bool AnswerWindow();
    bool Retreat();
    // Hemmed in where no route leads out (it came in where the ground test sees no way): drives back the way it came.
    bool Retrace();
    void NoteTrail();
    // Notes what was driven toward and what changed since the while began, and leaves the goals of a while without
    // gain alone; see DitherSeconds.
    void NoteDither();
    bool Upgrade();
    bool Build();
    bool Construct();
    bool Shop();
    bool Claim();
    bool Interact();
    bool VisitGiver();
    bool Fight();
    bool Harvest();
    bool FollowStory();
    // Goes to a construction site whose next stage can be paid; to the lair of a boss that no quest asks for.
    bool BuildSite();
    bool HuntBoss();
    // The closed passages that the drill can open, by id, with their scene positions: those in sight and those seen
    // before, whose chunk may have gone out of reach on the way round to them.
    std::vector<std::pair<int, Vec3>> OpenablePassages();
    // Goes to the nearest story site not yet driven by of a kind that a quest waits to be found before it is offered.
    bool FindSite();
    bool Explore();
    // Goes to the nearest place, not given up on and not close by, where one of the resources was seen; what goes
    // there is named in the key ("deposit", "guards").
    bool GoWhereSeen(const std::vector<std::string>& resources, const std::string& what);
    // Notes where points of the resource were seen.
    void Remember(const std::string& resource, Vec2 logical);

    // --- Acting ---
    bool Tap(const std::string& name);
    bool CanTap(const std::string& name) const;
    // Closes the top window by its close button, else by the back key.
    void CloseWindow();
    // Dismisses the window without answering it.
    void Dismiss(const std::string& window);
    // Drives toward the goal under the key for one decision; a goal that no route reaches, that is not reached in
    // the patience (longer for a long route), or that blocks the way five times, is shunned for four times as long.
    // A goal counts as reached from any open ground within the reach; one to push into (a closed passage, which
    // the drill opens by working on it) is driven at straight from there.
    void Pursue(const std::string& key, Vec3 goal, float patienceSeconds, float reach = 0, bool pushInto = false);
    // Drives along the route toward a scene position for one decision, stepping aside from what blocks the way.
    void DriveTo(Vec3 target, float reach = 0, bool pushInto = false);
    // The route planner of the running session, made again for a new one; none before the world is set up.
    AutoplayRoute* Route();
    void Stick(Vec2 direction);
    void Frames(float seconds);

    // --- Reading ---
    Vec3 Here() const;
    // The number of the turn under way (TurnMinutes each).
    int Turn() const;
    // How far a goal is from the vehicle; the one under way counts as half as far, so that of two goals about as far
    // the one chosen is kept as the vehicle moves.
    float Farness(Vec3 at, const std::string& key) const;
    // The scene position of a logical one, through the nearest image on the torus.
    Vec3 SceneOf(Vec2 logical) const;
    // The logical position of a scene one, by the vehicle's own.
    Vec2 Logical(Vec3 scene) const;
    float HealthFraction() const;
    // What the tiers that the quests under way wait for cost, by item: the next tier of each such line in full, and,
    // ahead, of each tier after it up to the one asked for what the tiers before it do not ask for already (so that
    // an item the next tier does without is not spent meanwhile).
    std::map<std::string, int> Reserve(bool ahead) const;
    // What each tier of the line above the one it has, up to the given one, costs; "chassis" is the chassis.
    std::vector<ResourceCosts> CostsUpTo(const std::string& lineId, int tier) const;
    // The power that the next tiers of the lines that quests under way wait for will draw beyond what they draw now.
    float PowerToKeep() const;
    // Some item of the next tiers' reserve that has been seen to grow is held short.
    bool SavingUp() const;
    // The inventory pays the cost and keeps the reserve, the tiers ahead included.
    bool Spares(const ResourceCosts& cost) const;
    // The construction site that upgrades leave the stage cost of alone, once the quests under way ask for nothing
    // but sites: the one a quest asks to build, else, with no quest under way, the nearest unlocked one still to
    // build; none otherwise.
    const ConstructionSite* SiteToSaveFor() const;
    // Paying the cost leaves what that site's current stage still asks for.
    bool SparesSite(const ResourceCosts& cost) const;
    // Paying what the inventory holds of the cost keeps the reserve.
    bool KeepsReserve(const ResourceCosts& cost) const;
    // What the site's current stage still asks for.
    static ResourceCosts StageCost(const ConstructionSite& site);
    // The construction site of that id still to build; none without one.
    const ConstructionSite* SiteOf(const std::string& id) const;
    // The construction site nearest to the vehicle; none without one.
    const ConstructionSite* NearestSite() const;
    // The quests under way, in the story's order.
    std::vector<const StoryQuestDefinition*> ActiveQuests() const;
    // The story site the quest sends the vehicle to, if any.
    std::optional<StorySite> SiteFor(const StoryQuestDefinition& quest);
    // The quest asks for kills.
    static bool Hunting(const StoryQuestDefinition* quest);
    // The boss has not beaten the vehicle since its last upgrade.
    bool ReadyFor(const std::string& bossId) const;

    ScriptDriver& driver;
    TheGame* game = nullptr;
    StoryQuestFeature* story = nullptr;
    std::string doing;
    std::vector<std::string> notes;
    std::string questsSeen;
    // The story sites the vehicle has come near enough to find.
    std::set<std::string> sitesNear;
    bool sitesNoted = false;
    // The closed passages seen, by id: their logical place and the drill tier that opens them.
    std::map<int, std::pair<Vec2, int>> passagesSeen;
    // Logical places where points of each resource were seen, RememberSpacing apart.
    std::map<std::string, std::vector<Vec2>> seen;
    bool failed = false;
    std::string failure;

    // Going round: the sideways escape under way.
    // Where the vehicle last made way, and how long it has stood still since.
    float stillSeconds = 0;
    Vec3 stillFrom{0};
    float detourSeconds = 0;
    Vec2 detour{0, 0};
    int detourSide = 1;
    int detours = 0;
    // Targets given up for a while (a point or place the vehicle cannot reach), by key, until the game second.
    std::map<std::string, double> shunned;
    // The targets given up because no route reached them: a passage that opens may let them in again.
    std::set<std::string> noRoute;
    // The trail (game second, logical position), the recent give-ups whose way ended near the vehicle, and the drive
    // back: the trail point steered at, where it began and until when.
    std::vector<std::pair<double, Vec2>> trail;
    std::vector<double> hemmedGiveUps;
    std::optional<size_t> retraceAt;
    Vec2 retraceFrom{0, 0};
    double retraceUntil = 0;
    // The while looked at for going back and forth: when and where it began, what the vehicle had then, and the
    // goals driven toward since.
    struct DitherWhile {
        double since = 0;
        Vec2 from{0, 0};
        int level = 0, tiers = 0, held = 0;
        std::string quests;
        std::set<std::string> goals;
    };
    std::optional<DitherWhile> dither;
    std::string target;
    float targetPatience = 0;
    // The story character and the resource point last driven to, kept as goals over a fight or an errand between:
    // the character unless another is much nearer, the point unless another is much quicker to get and work.
    std::string giverUnderWay, harvestUnderWay;
    float harvestUnderWayDistance = 0;
    // Game seconds driven toward each goal since the last round of forgetting, across turns with other goals: two
    // goals that take turns are given up like one followed without a break.
    std::map<std::string, float> spentOn;
    double nextSpentForget = 0;
    // When the vehicle's level last rose; long without it, harvesting goes before the story's errands.
    int lastLevel = 0;
    double lastLevelSeconds = 0;
    // The route, the session it was made for, when it is planned again and the passages open when it was.
    std::optional<AutoplayRoute> route;
    const TheGame* routeGame = nullptr;
    float routeSeconds = 0;
    // Decisions in a row in which the vehicle, steered along the route, hardly moved the way it was steered, and
    // when the cells learned so are forgotten again.
    int pushes = 0;
    double nextForget = 0;
    double nextPassageLook = 0;
    size_t openedPassages = 0;
    // Exploring: the heading and how long it is kept.
    float exploreAngle = 0;
    float exploreSeconds = 0;
    bool retreating = false;
    int retreats = 0;
    // Whether the vehicle was dead at the last decision, and how often it has died.
    bool dead = false;
    int deaths = 0;
    // Until this game second, after losing to a boss, nothing is saved up for: the vehicle grows stronger first.
    double strengthenUntil = 0;
    // The quest whose boss the vehicle was last sent to the lair of: it is fought when met.
    std::string lairQuest;
    // The boss whose lair the vehicle was last sent to.
    std::string lairBoss;
    // The boss fought last, and the vehicle's level when each boss last sent it home: a boss is taken on again only
    // once the vehicle has grown since.
    std::string fightingBoss;
    std::map<std::string, int> lostAtLevel;
    // The window and texts shown when a window was last answered, and how many answers in a row found them so.
    std::string lastScreen;
    int sameScreens = 0;
    double nextInteract = 0;
    double nextClaim = 60;
    double nextBuild = 0;
    double nextConstruct = 0;
    double nextShop = 0;
    // Game seconds since play began, by the virtual clock (taps and answered windows run frames too).
    double startSeconds = 0;
    double gameSeconds = 0;
};
