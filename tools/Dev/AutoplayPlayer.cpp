#include "Dev/AutoplayPlayer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "App/Story/StoryQuestFeature.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Ui/UiQuery.h"
#include "Game/Chunks/WallPassageObstacleView.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/HeroHealth.h"
#include "Game/Dravik/ZoneHarvestModule.h"
#include "Game/Enemies/EnemyRegistry.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/WorldConfig.h"
#include "GameCore/GameInventory.h"
#include "GameCore/WorldEntityQuery.h"

namespace {

// The buttons that answer a window, best first; the last part of a tappable path is matched.
const std::vector<std::string> AnswerButtons{"Continue", "DialogueAction", "Accept", "Complete", "Submit",
                                             "Claim",    "Collect",        "Ok",     "Build",    "Close"};
// The order in which module lines are upgraded when no quest asks for one: the harvest first, then the rest.
const std::vector<std::string> UpgradeOrder{"thresher",       "drill",    "engine", "generator", "chassis",
                                            "laser_turret",   "saw",      "radar",  "magnet",    "repair",
                                            "missile_turret", "drone_pad"};

std::string LastPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

std::string Key(const void* object) { return fmt::format("{}", object); }

}  // namespace

AutoplayPlayer::AutoplayPlayer(ScriptDriver& d) : driver(d) {}

bool AutoplayPlayer::Decide(std::string& error) {
    game = TheGame::instance();
    TheApp* app = TheApp::instance();
    story = app && app->features() ? app->features()->GetAppFeature<StoryQuestFeature>() : nullptr;
    failed = false;
    if (!game || !game->IsFullyInitialized() || !game->Dravik()) {
        doing = "waiting for the session";
        Frames(DriveSeconds);
    } else if (AnswerWindow() || Retreat() || Upgrade() || Claim() || Interact() || VisitGiver() || Fight() ||
               FollowStory() || Harvest() || Explore()) {
    } else {
        doing = "idle";
        Frames(DriveSeconds);
    }
    if (failed) error = failure;
    return !failed;
}

// --- Behaviours ---

bool AutoplayPlayer::AnswerWindow() {
    // The top window of the window stack, else the last thing drawn in the window layer (a conversation).
    std::vector<std::string> buttons, texts;
    UiQuery::Describe(buttons, texts);
    auto state = AppLaunch::State();
    std::string window = state["window"].is_string() ? state["window"].get<std::string>() : std::string();
    constexpr std::string_view Layer = "/UI/Windows/";
    for (const std::string& path : buttons)
        if (auto at = path.find(Layer); window.empty() && at != std::string::npos) {
            auto from = at + Layer.size();
            window = path.substr(from, path.find('/', from) - from);
        }
    if (window.empty()) return false;
    doing = "answering " + window;
    Stick({0, 0});
    for (const std::string& wanted : AnswerButtons)
        for (const std::string& path : buttons)
            if (path.find("/" + window + "/") != std::string::npos && LastPart(path) == wanted) {
                Tap(path);
                Frames(0.3f);
                return true;
            }
    driver.Step("key Escape", failure);
    Frames(0.3f);
    return true;
}

bool AutoplayPlayer::Retreat() {
    float health = HealthFraction();
    if (health < RetreatHealth) retreating = true;
    if (health > 0.95f || health <= 0) retreating = false;
    if (!retreating) return false;
    doing = "going home to heal";
    Vec2 logical = game->State().position;
    DriveTo(SceneOf(game->GetDefaultSpawnPosition(logical)));
    return true;
}

bool AutoplayPlayer::Upgrade() {
    DravikLoadout* loadout = game->Loadout();
    const ModuleRegistry* modules = game->Modules();
    IGameInventory* inventory = game->Inventory();
    if (!loadout || !modules || !inventory) return false;
    std::vector<std::string> order;
    if (const StoryQuestDefinition* quest = Quest(); quest && quest->condition == "module_tier")
        order.push_back(quest->moduleLineId);
    // While a quest waits for materials they are saved up, and only what a quest asks for is upgraded.
    bool saving = false;
    if (story)
        for (const StoryQuestDefinition& quest : story->Quests())
            saving = saving || (story->IsCurrent(&quest) && !quest.costs.empty() && !story->HasMaterials(&quest));
    if (!saving) order.insert(order.end(), UpgradeOrder.begin(), UpgradeOrder.end());
    for (const std::string& lineId : order) {
        bool can = false;
        if (lineId == "chassis") {
            can = loadout->CanUpgradeChassis(*inventory) == ChassisUpgradeResult::Ok;
        } else if (const ModuleLine* line = modules->Find(lineId); line && loadout->CurrentTier(lineId) > 0) {
            can = loadout->CanUpgrade(*line, *inventory) == UpgradeResult::Ok;
        }
        if (!can) continue;
        doing = "upgrading " + lineId;
        Stick({0, 0});
        if (!Tap("Modules")) return true;
        Frames(0.3f);
        if (Tap(lineId)) {
            Frames(0.2f);
            Tap("Upgrade");
            Frames(0.3f);
        }
        Tap("Close");
        Frames(0.3f);
        return true;
    }
    return false;
}

bool AutoplayPlayer::Claim() {
    if (gameSeconds < nextClaim) return false;
    nextClaim = gameSeconds + ClaimEverySeconds;
    doing = "claiming";
    Stick({0, 0});
    for (const char* hud : {"Notebook", "Pass"}) {
        if (!Tap(hud)) continue;
        Frames(0.5f);
        for (int taps = 0; taps < 20; ++taps) {
            bool tapped = false;
            for (const char* claim : {"Claim", "ClaimFree"})
                if (!tapped && Tap(claim)) tapped = true, Frames(0.5f);
            if (!tapped) break;
            // A claim shows its reward; taking it returns to the window.
            for (int answer = 0; answer < 5 && CanTap("RewardPopup/Ok"); ++answer) Tap("RewardPopup/Ok"), Frames(0.5f);
        }
        Tap("Close");
        Frames(0.3f);
    }
    return true;
}

bool AutoplayPlayer::Interact() {
    if (gameSeconds < nextInteract || !CanTap("Interact")) return false;
    doing = "talking";
    Stick({0, 0});
    Tap("Interact");
    Frames(0.5f);
    nextInteract = gameSeconds + 4;
    return true;
}

bool AutoplayPlayer::VisitGiver() {
    if (!story) return false;
    std::optional<Vec3> nearest;
    std::string who;
    for (const StoryQuestDefinition& quest : story->Quests()) {
        if (!story->HasConversation(&quest) || shunned.contains("giver " + quest.giver)) continue;
        if (story->State(&quest) == StoryQuestState::Ready || story->HasMaterials(&quest) || quest.costs.empty()) {
            for (const StorySite& site : game->StorySites())
                if (site.id == quest.giver) {
                    Vec3 place = SceneOf(site.position);
                    if (!nearest || Flat(place, Here()) < Flat(*nearest, Here())) nearest = place, who = quest.giver;
                }
        }
    }
    if (!nearest) return false;
    doing = "going to " + who;
    Pursue("giver " + who, *nearest, 120);
    return true;
}

bool AutoplayPlayer::Fight() {
    IWorldEntityQuery* query = game->EntityQuery();
    if (!query) return false;
    const StoryQuestDefinition* quest = Quest();
    bool hunting = quest && story->State(quest) == StoryQuestState::Active && Hunting(quest);
    IEnemy* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (IEnemy* enemy : query->GetActiveEnemies()) {
        if (enemy->IsDead() || enemy->IsPeacefulWithPlayer()) continue;
        float distance = Flat(enemy->Transform().Position(), Here());
        bool wanted = enemy->IsAttacking() && distance < FightRange;
        if (hunting && distance < HarvestRange) {
            const EnemyDefinition* definition = enemy->Definition();
            std::string id = definition ? definition->enemyId : std::string();
            wanted = wanted || quest->condition == "kills" || quest->condition == "combat_test" ||
                     StoryQuestFeature::MatchesTarget(id, quest->targetId);
        }
        if (wanted && distance < bestDistance && !shunned.contains(Key(enemy)) &&
            !Blocked(enemy->Transform().Position()))
            best = enemy, bestDistance = distance;
    }
    if (!best) return false;
    doing =
        fmt::format("fighting {} {:.0f} m off", best->Definition() ? best->Definition()->enemyId : "", bestDistance);
    Pursue(Key(best), best->Transform().Position(), 30);
    return true;
}

bool AutoplayPlayer::Harvest() {
    IWorldEntityQuery* query = game->EntityQuery();
    DravikLoadout* loadout = game->Loadout();
    if (!query || !loadout) return false;
    auto harvesters = loadout->ModulesOf<ZoneHarvestModule>();
    IResourcePoint* best = nullptr;
    float bestSpeed = 0;
    float bestScore = std::numeric_limits<float>::max();
    for (IResourcePoint* point : query->GetAllResourcePointViews()) {
        float speed = 0;
        for (ZoneHarvestModule* module : harvesters) speed = std::max(speed, module->HarvestProgressPerSecond(*point));
        if (speed <= 0 || shunned.contains(Key(point)) || Blocked(point->Transform().Position())) continue;
        float distance = Flat(point->Transform().Position(), Here());
        if (distance > HarvestRange) continue;
        // Near and quick points first: seconds to get there and to work it.
        float score = distance / 8 + 1 / speed;
        if (Key(point) == target) score *= 0.5f;
        if (score < bestScore) best = point, bestScore = score, bestSpeed = speed;
    }
    if (!best) return false;
    doing = "harvesting";
    Pursue(Key(best), best->Transform().Position(), 30 + 1.5f / bestSpeed);
    return true;
}

bool AutoplayPlayer::FollowStory() {
    const StoryQuestDefinition* quest = Quest();
    if (!quest || story->State(quest) != StoryQuestState::Active) return false;
    // Enemies to hunt that are not in sight are looked for, half of the time; the other half goes to harvesting.
    if (Hunting(quest)) return static_cast<int>(gameSeconds / 60) % 2 == 0 && Explore();
    std::optional<Vec3> place;
    if (quest->condition == "passage" || quest->condition == "ice_passage") {
        int drill = game->StoryModuleTier("drill");
        for (WallPassageObstacleView* passage : game->EntityQuery()->GetAllWallPassageViews()) {
            if (passage->requiredDrillTier > drill) continue;
            Vec3 at = passage->Object().Position();
            if (!place || Flat(at, Here()) < Flat(*place, Here())) place = at;
        }
    } else {
        std::string kind = !quest->discovery.empty()                                   ? quest->discovery
                           : quest->condition == "ufo" || quest->condition == "repair" ? StorySite::UfoKind
                           : quest->condition == "base"                                ? StorySite::BaseKind
                                                                                       : std::string();
        if (kind.empty()) return false;
        for (const StorySite& site : game->StorySites()) {
            if (site.kind != kind) continue;
            Vec3 at = SceneOf(site.position);
            if (!place || Flat(at, Here()) < Flat(*place, Here())) place = at;
        }
    }
    if (!place || shunned.contains("story " + quest->id)) return false;
    doing = "following the story to " + quest->id;
    Pursue("story " + quest->id, *place, 600);
    return true;
}

bool AutoplayPlayer::Explore() {
    exploreSeconds -= DriveSeconds;
    if (exploreSeconds <= 0) {
        exploreAngle += 2.4f;  // a wide turn each time, so the search spreads round the start
        exploreSeconds = 30;
    }
    doing = "exploring";
    Vec3 here = Here();
    DriveTo(here + Vec3{std::cos(exploreAngle), 0, std::sin(exploreAngle)} * 30.0f);
    return true;
}

// --- Acting ---

bool AutoplayPlayer::Tap(const std::string& name) {
    std::string error;
    if (!CanTap(name)) return false;
    if (!driver.Step("tap " + name, error)) {
        failed = true;
        failure = error;
        return false;
    }
    return true;
}

bool AutoplayPlayer::CanTap(const std::string& name) const {
    std::string why;
    return UiQuery::Locate(name, why).has_value();
}

void AutoplayPlayer::Pursue(const std::string& key, Vec3 goal, float patienceSeconds) {
    if (target != key) target = key, targetSeconds = 0, detours = 0, stillSeconds = 0, closest = 1e9f;
    targetSeconds += DriveSeconds;
    DriveTo(goal);
    // A goal that the way round does not reach, or that takes too long, is left alone for a while.
    if (targetSeconds > patienceSeconds || detours >= 3) {
        shunned[key] = gameSeconds + 4 * patienceSeconds;
        // What lies behind the same cliff is as far out of reach: the place where the way ended is remembered.
        Vec2 way = Logical(goal) - Logical(Here());
        if (glm::length(way) > 0) blocked.push_back({Logical(Here()), glm::normalize(way), gameSeconds + 300});
    }
}

void AutoplayPlayer::DriveTo(Vec3 goal) {
    Vec3 here = Here();
    Vec2 way{goal.x - here.x, goal.z - here.z};
    float distance = glm::length(way);
    if (detourSeconds > 0) {
        detourSeconds -= DriveSeconds;
        Stick(detour);
    } else if (distance < 0.5f) {
        Stick({0, 0});
    } else {
        Stick(way / distance);
    }
    Frames(DriveSeconds);
    // Pushing against what it works counts as making way; sliding along a cliff without getting closer does not.
    if (distance < 6 || distance < closest - 1) {
        closest = distance;
        stillSeconds = 0;
        return;
    }
    stillSeconds += DriveSeconds;
    if (stillSeconds >= 4 && distance > 0.5f) {
        Vec2 ahead = way / distance;
        detour = glm::normalize(Vec2{-ahead.y, ahead.x} * static_cast<float>(detourSide) - ahead * 0.3f);
        detourSide = -detourSide;
        detourSeconds = 2;
        stillSeconds = 0;
        closest = distance;
        ++detours;
    }
}

void AutoplayPlayer::Stick(Vec2 direction) {
    std::string error;
    if (!driver.Step(fmt::format("stick {:.3f} {:.3f}", direction.x, direction.y), error))
        failed = true, failure = error;
    gameSeconds += 1 / ScriptDriver::FramesPerSecond;
}

void AutoplayPlayer::Frames(float seconds) {
    int frames = std::max(1, static_cast<int>(std::lround(seconds * ScriptDriver::FramesPerSecond)));
    driver.Frames(frames);
    gameSeconds += frames / ScriptDriver::FramesPerSecond;
    for (auto it = shunned.begin(); it != shunned.end();) it = it->second < gameSeconds ? shunned.erase(it) : ++it;
    std::erase_if(blocked, [&](const BlockedWay& end) { return end.until < gameSeconds; });
}

// --- Reading ---

bool AutoplayPlayer::Hunting(const StoryQuestDefinition* quest) {
    return quest->condition == "kills" || quest->condition == "kill_type" || quest->condition == "combat_test" ||
           quest->condition == "kill_boss";
}

Vec3 AutoplayPlayer::Here() const { return game && game->Dravik() ? game->Dravik()->Position() : Vec3{0}; }

Vec3 AutoplayPlayer::SceneOf(Vec2 logical) const {
    Vec2 here = game->State().position;
    float size = game->Config() ? static_cast<float>(game->Config()->WorldSize()) : 0;
    Vec2 delta = logical - here;
    if (size > 0) {
        delta.x -= size * std::round(delta.x / size);
        delta.y -= size * std::round(delta.y / size);
    }
    return Here() + Vec3{delta.x, 0, delta.y};
}

Vec2 AutoplayPlayer::Logical(Vec3 scene) const {
    Vec3 here = Here();
    return game->State().position + Vec2{scene.x - here.x, scene.z - here.z};
}

bool AutoplayPlayer::Blocked(Vec3 scene) const {
    Vec2 from = Logical(Here()), to = Logical(scene);
    Vec2 along = to - from;
    if (glm::length(along) < 1) return false;
    return std::any_of(blocked.begin(), blocked.end(), [&](const BlockedWay& end) {
        // Beside the place, a way on in much the same heading ends there too.
        if (glm::length(end.place - from) < BlockedRadius) return glm::dot(glm::normalize(along), end.heading) > 0.5f;
        // Further off, the straight way to the goal passes the place.
        float t = Math::Clamp01(glm::dot(end.place - from, along) / glm::dot(along, along));
        return glm::length(from + along * t - end.place) < BlockedRadius;
    });
}

float AutoplayPlayer::HealthFraction() const {
    TheGameState state = game->State();
    return state.maxHp > 0 ? state.hp / state.maxHp : 0;
}

const StoryQuestDefinition* AutoplayPlayer::Quest() const {
    if (!story) return nullptr;
    // An active quest that play can advance comes before one that only waits for a conversation.
    for (const StoryQuestDefinition& quest : story->Quests())
        if (story->State(&quest) == StoryQuestState::Active) return &quest;
    return story->Tracked();
}
