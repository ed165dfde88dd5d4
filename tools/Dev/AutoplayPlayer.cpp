#include "Dev/AutoplayPlayer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/TheApp.h"
#include "App/Story/StoryQuestFeature.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Core/Clock.h"
#include "Engine/Ui/UiQuery.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Bases/ConstructionSiteService.h"
#include "Game/Chunks/ChunkStreamingService.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/WallPassageObstacleView.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ZoneHarvestModule.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/WorldConfig.h"
#include "GameCore/GameInventory.h"
#include "GameCore/QuestWorldSnapshot.h"
#include "GameCore/ResourceCatalog.h"
#include "GameCore/WorldEntityQuery.h"

namespace {

// The buttons that answer a window, best first; the last part of a tappable path is matched.
const std::vector<std::string> AnswerButtons{"Continue", "DialogueAction", "Accept",  "Complete", "NotNow", "Skip",
                                             "Submit",   "Claim",          "Collect", "Ok",       "Build",  "Close"};
// The order in which module lines are upgraded when no quest asks for one: the harvest first, then the rest.
const std::vector<std::string> UpgradeOrder{"thresher",       "drill",    "engine", "generator", "chassis",
                                            "laser_turret",   "saw",      "radar",  "magnet",    "repair",
                                            "missile_turret", "drone_pad"};

// The answers of the purchase question and of a reward shown.
const char* const ConfirmOk = "ConfirmPurchasePopup/Panel/Content/Ok";
const char* const RewardOk = "RewardPopup/Panel/Content/Ok";
// Finding the same screen after answering a window this many times in a row, the next answer is tried.
constexpr int SameAnswers = 3;
// A point of the 540 by 960 screen above every pop-up's panel.
constexpr Vec2 BackdropTap{270, 150};

std::string LastPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

std::string Key(const void* object) { return fmt::format("{}", object); }

}  // namespace

AutoplayPlayer::AutoplayPlayer(ScriptDriver& d) : driver(d), startSeconds(Clock::MonotonicSeconds()) {}

bool AutoplayPlayer::Decide(std::string& error) {
    game = TheGame::instance();
    TheApp* app = TheApp::instance();
    story = app && app->features() ? app->features()->GetAppFeature<StoryQuestFeature>() : nullptr;
    failed = false;
    if (story && story->Ready) {
        std::string under;
        for (const StoryQuestDefinition& quest : story->Quests())
            if (StoryQuestState state = story->State(&quest);
                state != StoryQuestState::Locked && state != StoryQuestState::Completed)
                under += fmt::format(" {} ({})", quest.id,
                                     state == StoryQuestState::Available ? "offered"
                                     : state == StoryQuestState::Active  ? "under way"
                                                                         : "to hand in");
        if (under != questsSeen) notes.push_back("quests open:" + under), questsSeen = under;
    }
    if (!game || !game->IsFullyInitialized() || !game->Dravik()) {
        doing = "waiting for the session";
        Frames(DriveSeconds);
        if (failed) error = failure;
        return !failed;
    }
    if (!sitesNoted) {
        sitesNoted = true;
        std::string sites;
        for (const StorySite& site : game->StorySites())
            if (site.kind != StorySite::CharacterKind)
                sites += fmt::format(" {} {} at {:.0f},{:.0f};", site.kind, site.id, site.position.x, site.position.y);
        for (const std::string& boss : game->BossIds())
            if (std::optional<Vec2> lair = game->BossLair(boss))
                sites += fmt::format(" lair {} at {:.0f},{:.0f};", boss, lair->x, lair->y);
        notes.push_back("story sites:" + sites);
    }
    // Sites come near count as found (the game finds them a little further off).
    for (const StorySite& site : game->StorySites())
        if (Flat(SceneOf(site.position), Here()) < site.radius + SiteReach) sitesNear.insert(site.id);
    if (bool now = HealthFraction() <= 0; now != dead) {
        dead = now;
        Vec2 at = game->State().position;
        if (dead) notes.push_back(fmt::format("dies ({}) at {:.0f},{:.0f} while {}", ++deaths, at.x, at.y, doing));
    }
    if (int level = game->DravikLevel(); level != lastLevel) lastLevel = level, lastLevelSeconds = gameSeconds;
    // Long without a level, the vehicle lacks what upgrades cost: the story's errands wait two turns in three
    // while it harvests.
    bool hungry = gameSeconds - lastLevelSeconds > HungryMinutes * 60 && Turn() % 3 != 0;
    NoteTrail();
    NoteDither();
    if (!(AnswerWindow() || Retreat() || Retrace() || Upgrade() || Build() || Construct() || Shop() || Claim() ||
          Interact() || VisitGiver() || Fight() || (hungry && Harvest()) || FollowStory() || Harvest() || Explore())) {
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
    std::vector<std::string> answers;
    for (const std::string& wanted : AnswerButtons)
        for (const std::string& path : buttons)
            if (path.find("/" + window + "/") != std::string::npos && LastPart(path) == wanted) answers.push_back(path);
    // A button that answers nothing (a purchase that cannot be paid) leaves the screen as it was: after a few
    // tries the next answer is tried, and after the last one the window is dismissed, round and round.
    std::string screen = window + "\n";
    for (const std::string& text : texts) screen += text + "\n";
    sameScreens = screen == lastScreen ? sameScreens + 1 : 0;
    lastScreen = screen;
    if (size_t pick = sameScreens / SameAnswers % (answers.size() + 1); pick < answers.size()) {
        Tap(answers[pick]);
        Frames(0.3f);
        return true;
    }
    Dismiss(window);
    return true;
}

bool AutoplayPlayer::Retreat() {
    float health = HealthFraction();
    if (health < RetreatHealth && !retreating) {
        retreating = true;
        Vec2 at = game->State().position;
        notes.push_back(
            fmt::format("goes home to heal ({}) from {:.0f},{:.0f} while {}", ++retreats, at.x, at.y, doing));
        // Beaten by a boss: it and its quest wait while the vehicle harvests and upgrades.
        if (doing.starts_with("fighting boss") || target.starts_with("story ") || target.starts_with("boss ")) {
            if (std::string boss = doing.starts_with("fighting boss") ? fightingBoss : lairBoss; !boss.empty())
                lostAtLevel[boss] = game->DravikLevel();
            if (!target.empty()) shunned[target] = gameSeconds + StrengthenSeconds;
            if (!lairQuest.empty()) shunned["story " + lairQuest] = gameSeconds + StrengthenSeconds;
            // A boss no quest asks for waits longer: the story goes first.
            if (!lairBoss.empty()) shunned["boss " + lairBoss] = gameSeconds + 4 * StrengthenSeconds;
            lairQuest.clear();
            lairBoss.clear();
            strengthenUntil = gameSeconds + StrengthenSeconds;
            target.clear();
        }
    }
    if (health > 0.95f || health <= 0) retreating = false;
    if (!retreating) return false;
    doing = "going home to heal";
    Vec2 logical = game->State().position;
    DriveTo(SceneOf(game->GetDefaultSpawnPosition(logical)));
    return true;
}

void AutoplayPlayer::NoteTrail() {
    if (retraceAt || (!trail.empty() && gameSeconds - trail.back().first < TrailSpacingSeconds)) return;
    if (trail.size() >= TrailPoints) trail.erase(trail.begin());
    trail.emplace_back(gameSeconds, game->State().position);
}

void AutoplayPlayer::NoteDither() {
    TheGameState now = game->State();
    int tiers = 0, held = 0;
    for (const auto& [line, tier] : now.tiers) tiers += tier;
    for (const auto& [resource, amount] : now.inventory) held += amount;
    bool gained = dither && (now.level != dither->level || tiers != dither->tiers ||
                             std::abs(held - dither->held) >= DitherGain || questsSeen != dither->quests);
    if (!dither || gained || Flat(SceneOf(dither->from), Here()) > DitherReach) {
        dither = DitherWhile{gameSeconds, now.position, now.level, tiers, held, questsSeen, {}};
        return;
    }
    if (gameSeconds - dither->since < DitherSeconds) return;
    if (dither->goals.size() >= 2) {
        notes.push_back(
            fmt::format("goes back and forth between {} goals: leaves them for a while", dither->goals.size()));
        for (const std::string& goal : dither->goals)
            shunned[goal] = std::max(shunned[goal], gameSeconds + DitherShunSeconds);
        target.clear();
    }
    dither.reset();
}

bool AutoplayPlayer::Retrace() {
    std::erase_if(hemmedGiveUps, [this](double at) { return gameSeconds - at > HemmedWindowSeconds; });
    // Goals beyond a closed wall end near the vehicle too: it is hemmed in only when not even the way home leads out,
    // as every place it has come to is reachable from home.
    bool hemmed = false;
    if (!retraceAt && hemmedGiveUps.size() >= HemmedGiveUps && trail.size() > 1) {
        hemmedGiveUps.clear();
        if (AutoplayRoute* planner = Route()) {
            Vec2 from = game->State().position;
            hemmed = !planner->Plan(from, game->GetDefaultSpawnPosition(from), LairReach);
        }
    }
    if (hemmed) {
        retraceAt = trail.size() - 1;
        retraceFrom = game->State().position;
        retraceUntil = gameSeconds + RetraceSeconds;
        notes.push_back(fmt::format("hemmed in at {:.0f},{:.0f}: drives back the way it came", game->State().position.x,
                                    game->State().position.y));
    }
    if (!retraceAt) return false;
    Vec3 here = Here();
    auto apart = [this](Vec2 a, Vec2 b) { return Flat(SceneOf(a), SceneOf(b)); };
    // The earliest time the vehicle stood near where it is steered: loops driven since are left out.
    for (size_t i = 0; i < *retraceAt; ++i)
        if (apart(trail[i].second, trail[*retraceAt].second) < TrailReach) {
            retraceAt = i;
            break;
        }
    if (Flat(SceneOf(trail[*retraceAt].second), here) < TrailReach && *retraceAt > 0) --*retraceAt;
    if (apart(game->State().position, retraceFrom) >= RetraceDistance || gameSeconds >= retraceUntil ||
        *retraceAt == 0) {
        notes.push_back(
            fmt::format("drives on from {:.0f},{:.0f}", game->State().position.x, game->State().position.y));
        retraceAt.reset();
        if (route) route->Forget();
        for (const std::string& key : noRoute) shunned.erase(key);
        noRoute.clear();
        return false;
    }
    doing = "driving back the way it came";
    Vec3 to = SceneOf(trail[*retraceAt].second);
    Vec2 way{to.x - here.x, to.z - here.z};
    Stick(glm::length(way) > 0.5f ? way / glm::length(way) : Vec2{0, 0});
    Frames(DriveSeconds);
    return true;
}

bool AutoplayPlayer::Upgrade() {
    DravikLoadout* loadout = game->Loadout();
    const ModuleRegistry* modules = game->Modules();
    IGameInventory* inventory = game->Inventory();
    if (!loadout || !modules || !inventory) return false;
    std::vector<std::string> order;
    // Tiers that quests ask for come first. While the first quest under way waits for the chassis's tier, or a quest
    // for materials, they are saved up, and only what a quest asks for is upgraded. While any quest under way waits
    // for a tier, the other lines and the chassis leave what it costs alone (Reserve) and grow with the rest.
    bool saving = false;
    std::vector<const StoryQuestDefinition*> active = ActiveQuests();
    for (const StoryQuestDefinition* quest : active) {
        if (quest->condition != "module_tier") continue;
        order.push_back(quest->moduleLineId);
        // A tier the vehicle lacks the power for asks for the generator's next tier first.
        if (const ModuleLine* line = modules->Find(quest->moduleLineId);
            line && loadout->CanUpgrade(*line, *inventory) == UpgradeResult::EnergyOverBudget)
            order.insert(order.end() - 1, "generator");
    }
    if (!active.empty() && active.front()->condition == "module_tier" && active.front()->moduleLineId == "chassis")
        saving = true;
    if (story)
        for (const StoryQuestDefinition& quest : story->Quests())
            saving = saving || (story->IsCurrent(&quest) && !quest.costs.empty() && !story->HasMaterials(&quest));
    if (gameSeconds < strengthenUntil) saving = false;
    size_t asked = order.size();
    if (!saving) order.insert(order.end(), UpgradeOrder.begin(), UpgradeOrder.end());
    // A line no quest asks for, and the chassis, leave alone what the tiers that quests wait for cost and the power
    // those will draw.
    auto leaves = [&](const ResourceCosts& cost, float draws) {
        return Spares(cost) && SparesSite(cost) && (draws <= 0 || loadout->AvailableEnergy() - draws >= PowerToKeep());
    };
    for (size_t at = 0; at < order.size(); ++at) {
        const std::string& lineId = order[at];
        bool can = false;
        if (lineId == "chassis") {
            const ChassisConfig* chassis = loadout->Chassis();
            const ChassisTierData* now = chassis ? chassis->TierData(loadout->ChassisTier()) : nullptr;
            const ChassisTierData* next = chassis ? chassis->TierData(loadout->ChassisTier() + 1) : nullptr;
            can = loadout->CanUpgradeChassis(*inventory) == ChassisUpgradeResult::Ok &&
                  (at < asked || (now && next && leaves(next->upgradeCost, next->energyCost - now->energyCost)));
        } else if (const ModuleLine* line = modules->Find(lineId); line && loadout->CurrentTier(lineId) > 0) {
            const ModuleDefinition* now = line->TierDefinition(loadout->CurrentTier(lineId));
            const ModuleDefinition* next = line->TierDefinition(loadout->CurrentTier(lineId) + 1);
            can = loadout->CanUpgrade(*line, *inventory) == UpgradeResult::Ok &&
                  (at < asked || (now && next && leaves(next->upgradeCost, next->energyCost - now->energyCost)));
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

std::vector<ResourceCosts> AutoplayPlayer::CostsUpTo(const std::string& lineId, int tier) const {
    std::vector<ResourceCosts> costs;
    DravikLoadout* loadout = game->Loadout();
    const ModuleRegistry* modules = game->Modules();
    if (!loadout) return costs;
    if (lineId == "chassis") {
        if (const ChassisConfig* chassis = loadout->Chassis())
            for (int next = loadout->ChassisTier() + 1; next <= tier; ++next)
                if (const ChassisTierData* data = chassis->TierData(next)) costs.push_back(data->upgradeCost);
        return costs;
    }
    const ModuleLine* line = modules ? modules->Find(lineId) : nullptr;
    int owned = loadout->CurrentTier(lineId);
    if (!line || owned < 1) return costs;
    for (int next = owned + 1; next <= tier; ++next)
        if (const ModuleDefinition* definition = line->TierDefinition(next)) costs.push_back(definition->upgradeCost);
    return costs;
}

std::map<std::string, int> AutoplayPlayer::Reserve(bool ahead) const {
    std::map<std::string, int> reserve;
    DravikLoadout* loadout = game->Loadout();
    const ModuleRegistry* modules = game->Modules();
    IGameInventory* inventory = game->Inventory();
    if (!loadout || !modules || !inventory) return reserve;
    for (const StoryQuestDefinition* quest : ActiveQuests()) {
        if (quest->condition != "module_tier") continue;
        std::vector<ResourceCosts> tiers = CostsUpTo(quest->moduleLineId, quest->amount);
        if (tiers.empty()) continue;
        std::map<std::string, int> kept;
        for (const auto& [item, amount] : tiers.front().AllAmounts()) kept[item] += amount;
        if (ahead)
            for (size_t at = 1; at < tiers.size(); ++at)
                for (const auto& [item, amount] : tiers[at].AllAmounts()) kept.try_emplace(item, amount);
        for (const auto& [item, amount] : kept) reserve[item] += amount;
        // A tier the vehicle lacks the power for waits for the generator's next tier too.
        const ModuleLine* line = modules->Find(quest->moduleLineId);
        const ModuleLine* generator = modules->Find("generator");
        if (line && generator && loadout->CanUpgrade(*line, *inventory) == UpgradeResult::EnergyOverBudget)
            if (const ModuleDefinition* next = generator->TierDefinition(loadout->CurrentTier("generator") + 1))
                for (const auto& [item, amount] : next->upgradeCost.AllAmounts()) reserve[item] += amount;
    }
    return reserve;
}

float AutoplayPlayer::PowerToKeep() const {
    DravikLoadout* loadout = game->Loadout();
    const ModuleRegistry* modules = game->Modules();
    float power = 0;
    if (!loadout || !modules) return power;
    for (const StoryQuestDefinition* quest : ActiveQuests()) {
        const ModuleLine* line = quest->condition == "module_tier" ? modules->Find(quest->moduleLineId) : nullptr;
        int owned = line ? loadout->CurrentTier(line->lineId) : 0;
        const ModuleDefinition* now = owned > 0 ? line->TierDefinition(owned) : nullptr;
        const ModuleDefinition* next = now && owned < quest->amount ? line->TierDefinition(owned + 1) : nullptr;
        if (next && next->energyCost > now->energyCost) power += next->energyCost - now->energyCost;
    }
    return power;
}

bool AutoplayPlayer::KeepsReserve(const ResourceCosts& cost) const {
    IGameInventory* inventory = game->Inventory();
    if (!inventory) return false;
    std::vector<std::pair<std::string, int>> paid = cost.AllAmounts();
    for (const auto& [item, kept] : Reserve(true))
        for (const auto& [what, amount] : paid)
            if (what == item && inventory->GetAmount(item) - amount < kept) return false;
    return true;
}

ResourceCosts AutoplayPlayer::StageCost(const ConstructionSite& site) {
    ResourceCosts stage;
    for (int type = 0; type < GameResourceTypeCount; ++type)
        stage = stage.WithAdded(static_cast<GameResourceType>(type),
                                site.RemainingForCurrentStage(static_cast<GameResourceType>(type)));
    return stage;
}

const ConstructionSite* AutoplayPlayer::SiteOf(const std::string& id) const {
    if (const ConstructionSiteService* sites = game->ConstructionSites())
        for (const Ref<ConstructionSite>& ref : sites->Sites())
            if (const ConstructionSite* site = ref.Get(); site && site->SiteId() == id && !site->IsCompleted())
                return site;
    return nullptr;
}

const ConstructionSite* AutoplayPlayer::NearestSite() const {
    const ConstructionSiteService* sites = game->ConstructionSites();
    const ConstructionSite* nearest = nullptr;
    if (!sites) return nearest;
    for (const Ref<ConstructionSite>& ref : sites->Sites())
        if (const ConstructionSite* site = ref.Get();
            site && (!nearest || Flat(SceneOf(site->Position()), Here()) < Flat(SceneOf(nearest->Position()), Here())))
            nearest = site;
    return nearest;
}

bool AutoplayPlayer::SavingUp() const {
    IGameInventory* inventory = game->Inventory();
    // Only what has been seen to grow within reach is waited for: what lies beyond a closed wall is not.
    for (const auto& [item, kept] : Reserve(false))
        if (inventory && inventory->GetAmount(item) < kept && seen.contains(item)) return true;
    return false;
}

bool AutoplayPlayer::Spares(const ResourceCosts& cost) const {
    IGameInventory* inventory = game->Inventory();
    if (!inventory) return false;
    std::map<std::string, int> reserve = Reserve(true);
    for (const auto& [item, amount] : cost.AllAmounts())
        if (auto kept = reserve.find(item);
            inventory->GetAmount(item) < amount + (kept == reserve.end() ? 0 : kept->second))
            return false;
    return true;
}

const ConstructionSite* AutoplayPlayer::SiteToSaveFor() const {
    std::vector<const StoryQuestDefinition*> active = ActiveQuests();
    const ConstructionSiteService* sites = game->ConstructionSites();
    // While the story asks for anything else, the vehicle grows first: a site is saved for only once the quests
    // under way ask for nothing but sites.
    bool onlySites = std::all_of(active.begin(), active.end(), [](const StoryQuestDefinition* quest) {
        return quest->condition == "base" || quest->condition == "repair";
    });
    if (!sites || !onlySites) return nullptr;
    const ConstructionSite* best = nullptr;
    for (const Ref<ConstructionSite>& ref : sites->Sites()) {
        const ConstructionSite* site = ref.Get();
        if (!site || site->IsCompleted() || site->IsLocked() || !site->SiteId()) continue;
        bool asked = false;
        for (const StoryQuestDefinition* quest : active)
            for (const StorySite& place : game->StorySites())
                asked = asked || (place.id == *site->SiteId() &&
                                  ((quest->condition == "base" && place.kind == StorySite::BaseKind) ||
                                   (quest->condition == "repair" && place.kind == StorySite::UfoKind)));
        if (asked) return site;
        // With no quest under way, the site with the fewest stages left, so that one is finished at a time; of
        // those, the nearest.
        auto left = [](const ConstructionSite* s) { return s->TotalStages() - 1 - s->StageIndex(); };
        auto nearer = [this](const ConstructionSite* a, const ConstructionSite* b) {
            return Flat(SceneOf(a->Position()), Here()) < Flat(SceneOf(b->Position()), Here());
        };
        if (active.empty() && (!best || left(site) < left(best) || (left(site) == left(best) && nearer(site, best))))
            best = site;
    }
    return best;
}

bool AutoplayPlayer::SparesSite(const ResourceCosts& cost) const {
    const ConstructionSite* site = SiteToSaveFor();
    IGameInventory* inventory = game->Inventory();
    if (!site || !inventory) return true;
    ResourceCosts stage = StageCost(*site);
    for (const auto& [item, amount] : cost.AllAmounts())
        for (const auto& [what, kept] : stage.AllAmounts())
            if (what == item && inventory->GetAmount(item) < amount + kept) return false;
    return true;
}

bool AutoplayPlayer::Build() {
    const StoryQuestDefinition* quest = nullptr;
    for (const StoryQuestDefinition* active : ActiveQuests())
        if (!quest && active->condition == "building") quest = active;
    if (!quest) return false;
    if (gameSeconds < nextBuild || !CanTap("Bases")) return false;
    nextBuild = gameSeconds + BuildEverySeconds;
    doing = "building " + quest->moduleLineId;
    Stick({0, 0});
    Tap("Bases");
    Frames(0.5f);
    if (Tap(quest->moduleLineId)) {
        Frames(0.3f);
        // A kit pays for the building when there is one; else the price is paid, when it can be.
        for (const char* action : {"BuildByKit", "UpgradeByKit", "Build", "Upgrade"})
            if (Tap(action)) {
                Frames(0.5f);
                break;
            }
    }
    CloseWindow();
    return true;
}

bool AutoplayPlayer::Construct() {
    if (gameSeconds < nextConstruct || !game->Inventory() || !CanTap("ObjectInfo/Enter")) return false;
    nextConstruct = gameSeconds + ConstructEverySeconds;
    // A deposit that would take from what a quest's module tier waits for is not made; the story's site waits.
    const ConstructionSite* nearest = NearestSite();
    // While a site is saved for, what is held goes to that one only.
    if (const ConstructionSite* saved = SiteToSaveFor(); saved && nearest != saved) return false;
    if (const ConstructionSite* site = nearest; site && !KeepsReserve(StageCost(*site))) {
        if (target.starts_with("site ")) shunned[target] = gameSeconds + 300, target.clear();
        return false;
    }
    doing = "paying into a construction site";
    Stick({0, 0});
    Tap("ObjectInfo/Enter");
    Frames(0.5f);
    // Each deposit pays what the inventory holds towards one stage; the window closes itself once the site is built.
    auto held = [this] {
        int sum = 0;
        for (const auto& [item, amount] : game->Inventory()->Items()) sum += amount;
        return sum;
    };
    int before = held();
    // A deposit that completes a stage opens the next one, whose cost is looked at again before the next deposit.
    std::optional<std::string> id = nearest ? nearest->SiteId() : std::nullopt;
    for (int deposit = 0; deposit < 4 && CanTap("ConstructionWindow/Panel/Content/Deposit"); ++deposit) {
        const ConstructionSite* site = id ? SiteOf(*id) : nullptr;
        if (deposit > 0 && (!site || !KeepsReserve(StageCost(*site)))) break;
        Tap("ConstructionWindow/Panel/Content/Deposit"), Frames(0.5f);
    }
    if (CanTap("ConstructionWindow/Panel/Content/Deposit")) CloseWindow();
    // Nothing to pay with: the site the story sent the vehicle to waits while it harvests.
    if (held() == before && target.starts_with("site ")) shunned[target] = gameSeconds + 300, target.clear();
    return true;
}

bool AutoplayPlayer::Shop() {
    if (gameSeconds < nextShop || !CanTap("Market")) return false;
    // The market helps when a quest waits on an upgrade or a building that the inventory cannot pay for: its kit.
    std::string offer;
    for (const StoryQuestDefinition* quest : ActiveQuests()) {
        if (!offer.empty()) break;
        if (quest->condition == "module_tier")
            offer = quest->moduleLineId == "chassis" ? "chassis_kit" : "module_kit_" + quest->moduleLineId;
        else if (quest->condition == "building")
            offer = "build_kit_" + quest->moduleLineId;
    }
    if (offer.empty() || shunned.contains("offer " + offer)) return false;
    nextShop = gameSeconds + ShopEverySeconds;
    doing = "shopping for " + offer;
    Stick({0, 0});
    Tap("Market");
    Frames(0.5f);
    // The offers lie in a scrolled list: it is pushed up a little at a time until the offer shows.
    for (int drag = 0; drag < 8 && !CanTap(offer); ++drag) {
        if (!driver.Step("drag 270 700 270 450", failure)) failed = true;
        Frames(0.3f);
    }
    // Not in the list (the market has no kit for every line, and a kit sells out): not looked for again for a while.
    if (!CanTap(offer)) shunned["offer " + offer] = gameSeconds + OfferForgetSeconds;
    if (Tap(offer)) {
        Frames(0.5f);
        if (Tap(ConfirmOk)) Frames(0.5f);
        for (int answer = 0; answer < 3 && CanTap(RewardOk); ++answer) Tap(RewardOk), Frames(0.5f);
        // Still asked: the offer costs more than is held, and the question is dismissed.
        if (CanTap(ConfirmOk)) Dismiss("ConfirmPurchasePopup");
    }
    CloseWindow();
    return true;
}

bool AutoplayPlayer::Claim() {
    if (gameSeconds < nextClaim) return false;
    nextClaim = gameSeconds + ClaimEverySeconds;
    doing = "claiming";
    Stick({0, 0});
    for (const char* hud : {"Notebook", "BattlePass"}) {
        if (!Tap(hud)) continue;
        Frames(0.5f);
        for (int taps = 0; taps < 20; ++taps) {
            bool tapped = false;
            for (const char* claim : {"Claim", "ClaimFree"})
                if (!tapped && Tap(claim)) tapped = true, Frames(0.5f);
            if (!tapped) break;
            // A claim shows its reward; taking it returns to the window.
            for (int answer = 0; answer < 5 && CanTap(RewardOk); ++answer) Tap(RewardOk), Frames(0.5f);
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
    float nearestDistance = 0;
    std::string who;
    for (const StoryQuestDefinition& quest : story->Quests()) {
        if (!story->HasConversation(&quest) || shunned.contains("giver " + quest.giver)) continue;
        if (story->State(&quest) == StoryQuestState::Ready || story->HasMaterials(&quest) || quest.costs.empty()) {
            for (const StorySite& site : game->StorySites())
                if (site.id == quest.giver) {
                    // The giver under way counts as nearer by a margin: givers who stand together far off are
                    // about as far, and turning to whichever is nearer by a metre at the moment plans each time a
                    // new way round the world.
                    Vec3 place = SceneOf(site.position);
                    float distance = Flat(place, Here()) - (quest.giver == giverUnderWay ? GiverMargin : 0);
                    if (!nearest || distance < nearestDistance)
                        nearest = place, nearestDistance = distance, who = quest.giver;
                }
        }
    }
    if (!nearest) return false;
    doing = "going to " + who;
    giverUnderWay = who;
    Pursue("giver " + who, *nearest, 120, TalkReach);
    return true;
}

bool AutoplayPlayer::Fight() {
    IWorldEntityQuery* query = game->EntityQuery();
    if (!query) return false;
    std::vector<const StoryQuestDefinition*> hunts, active = ActiveQuests();
    for (const StoryQuestDefinition* quest : active)
        if (Hunting(quest)) hunts.push_back(quest);
    IEnemy* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (IEnemy* enemy : query->GetActiveEnemies()) {
        if (enemy->IsDead() || enemy->IsPeacefulWithPlayer()) continue;
        float distance = Flat(enemy->Transform().Position(), Here());
        const EnemyDefinition* kind = enemy->Definition();
        std::string id = kind ? kind->enemyId : std::string();
        bool boss = kind && !kind->bossId.empty();
        if (boss && !ReadyFor(kind->bossId)) continue;
        // A boss is fought only when a quest asks for it or the vehicle went to its lair: met on the way it is
        // driven past.
        bool wanted = (!boss && enemy->IsAttacking() && distance < FightRange) || (boss && kind->bossId == lairBoss);
        for (const StoryQuestDefinition* quest : hunts) {
            if (boss) {
                // A boss is taken on when its quest is the first under way, or once the vehicle went to its lair.
                wanted = wanted || (quest->condition == "kill_boss" && quest->targetId == kind->bossId &&
                                    (quest == active.front() || quest->id == lairQuest));
            } else if (distance < HarvestRange) {
                wanted = wanted || quest->condition == "kills" || quest->condition == "combat_test" ||
                         (quest->condition == "kill_type" && StoryQuestFeature::MatchesTarget(id, quest->targetId));
            }
        }
        if (wanted && distance < bestDistance && !shunned.contains(Key(enemy))) best = enemy, bestDistance = distance;
    }
    fightingBoss = best && best->Definition() ? best->Definition()->bossId : std::string();
    if (!best) return false;
    doing =
        fmt::format("fighting {} {:.0f} m off", best->Definition() ? best->Definition()->enemyId : "", bestDistance);
    Pursue(Key(best), best->Transform().Position(), 30);
    return true;
}

bool AutoplayPlayer::Harvest() {
    IWorldEntityQuery* query = game->EntityQuery();
    DravikLoadout* loadout = game->Loadout();
    IGameInventory* inventory = game->Inventory();
    if (!query || !loadout || !inventory) return false;
    auto harvesters = loadout->ModulesOf<ZoneHarvestModule>();
    // What the quests' module tiers wait for and what the site to save for still asks for are looked for first.
    std::map<std::string, int> reserve = Reserve(false);
    const ConstructionSite* saveFor = SiteToSaveFor();
    if (saveFor)
        for (const auto& [item, amount] : StageCost(*saveFor).AllAmounts()) reserve[item] += amount;
    IResourcePoint* best = nullptr;
    float bestSpeed = 0, bestDistance = 0;
    bool bestWanted = false;
    float bestScore = std::numeric_limits<float>::max();
    for (IResourcePoint* point : query->GetAllResourcePointViews()) {
        float speed = 0;
        for (ZoneHarvestModule* module : harvesters) speed = std::max(speed, module->HarvestProgressPerSecond(*point));
        if (speed <= 0) continue;
        std::string resource(ResourceTypeName(point->ResourceType()).value_or(""));
        Remember(resource, Logical(point->Transform().Position()));
        if (shunned.contains(Key(point))) continue;
        bool underWay = Key(point) == harvestUnderWay;
        // The point under way counts as near as it was when chosen: its way may lead off before it comes back, and
        // a point that looks nearer meanwhile lies as far round.
        float distance = Flat(point->Transform().Position(), Here());
        if (underWay) distance = std::min(distance, harvestUnderWayDistance);
        // What the inventory lacks is looked for further away and worked first, above all what a quest's module
        // tier waits for; what it holds plenty of comes last.
        int held = inventory->GetAmount(resource);
        bool wanted = held < reserve[resource];
        bool scarce = held < ScarceAmount || wanted;
        // The point under way is kept a little beyond the range, else one at the range's edge is left and taken up
        // again as the vehicle turns.
        float range = (scarce ? 3 * HarvestRange : HarvestRange) * (underWay ? 1.5f : 1.0f);
        if (distance > range) continue;
        // Near and quick points first: seconds to get there and to work it.
        float score = distance / 8 + 1 / speed;
        if (underWay) score *= 0.5f;
        if (scarce) score *= 0.25f;
        if (wanted) score *= 0.25f;
        if (held >= PlentyAmount && !wanted) score *= 3;
        if (score < bestScore)
            best = point, bestScore = score, bestSpeed = speed, bestDistance = distance, bestWanted = wanted;
    }
    // Saving for a site, what its stage still lacks is gone for where it was seen, when none is in reach: else the
    // vehicle works what lies near while the one thing the stage waits for lies in a region it no longer visits.
    if (saveFor && !bestWanted) {
        std::vector<std::string> lacking;
        for (const auto& [item, amount] : StageCost(*saveFor).AllAmounts())
            if (inventory->GetAmount(item) < reserve[item] && seen.contains(item)) lacking.push_back(item);
        if (!lacking.empty() && GoWhereSeen(lacking, "deposit")) return true;
    }
    // Nothing to harvest in reach: the nearest place where something the inventory lacks was seen before, if any.
    if (!best) {
        std::vector<std::string> lacking;
        for (const auto& [resource, places] : seen)
            if (int held = inventory->GetAmount(resource); held < ScarceAmount || held < reserve[resource])
                lacking.push_back(resource);
        return GoWhereSeen(lacking, "deposit");
    }
    doing = fmt::format("harvesting {} {:.0f} m off", ResourceTypeName(best->ResourceType()).value_or(""),
                        Flat(best->Transform().Position(), Here()));
    if (Key(best) != harvestUnderWay) harvestUnderWay = Key(best), harvestUnderWayDistance = bestDistance;
    Pursue(Key(best), best->Transform().Position(), 30 + 1.5f / bestSpeed);
    return true;
}

bool AutoplayPlayer::GoWhereSeen(const std::vector<std::string>& resources, const std::string& what) {
    std::optional<Vec3> place;
    std::string key;
    for (const std::string& resource : resources)
        for (Vec2 at : seen[resource]) {
            std::string id = fmt::format("{} {} {:.0f},{:.0f}", what, resource, at.x, at.y);
            Vec3 scene = SceneOf(at);
            if (shunned.contains(id)) continue;
            // A place this near is in sight, and Harvest found nothing there to work: it is not gone to for a
            // while, else two such places on either side of the half range take turns for ever.
            if (Flat(scene, Here()) < HarvestRange / 2) {
                shunned[id] = gameSeconds + 600;
                continue;
            }
            if (!place || Farness(scene, id) < Farness(*place, key)) place = scene, key = id;
        }
    if (!place) return false;
    doing = "going for " + key;
    Pursue(key, *place, 300, WorkRadius);
    // Once there, what is in sight is worked or fought; the place is not gone to again for a while.
    if (Flat(*place, Here()) < WorkRadius) shunned[key] = gameSeconds + 600, target.clear();
    return true;
}

void AutoplayPlayer::Remember(const std::string& resource, Vec2 logical) {
    if (resource.empty()) return;
    std::vector<Vec2>& places = seen[resource];
    float size = game->Config() ? static_cast<float>(game->Config()->WorldSize()) : 0;
    for (Vec2 at : places) {
        Vec2 d = at - logical;
        if (size > 0) d -= size * glm::round(d / size);
        if (glm::length(d) < RememberSpacing) return;
    }
    places.push_back(logical);
}

bool AutoplayPlayer::FollowStory() {
    // The first quest under way that has a place to go to that is not given up on; enemies to hunt that are not in
    // sight and have no lair are looked for half of the time, and the other half goes to harvesting.
    bool hunt = false;
    for (const StoryQuestDefinition* quest : ActiveQuests()) {
        std::string key = "story " + quest->id;
        std::optional<Vec3> place;
        float reach = 0;
        if (quest->condition == "kill_boss") {
            // A boss is looked for in its lair, once the vehicle has grown since the boss last beat it.
            if (std::optional<Vec2> lair = game->BossLair(quest->targetId); lair && ReadyFor(quest->targetId))
                place = SceneOf(*lair), reach = LairReach;
        } else if (quest->condition == "passage" || quest->condition == "ice_passage") {
            // A closed passage fills the gap in the wall: it is worked from the open ground in front of it.
            reach = PassageReach;
            for (const auto& [id, at] : OpenablePassages())
                if (!place || Flat(at, Here()) < Flat(*place, Here())) place = at;
        } else if (std::optional<StorySite> site = SiteFor(*quest)) {
            key = "site " + site->id;
            place = SceneOf(site->position);
            // A site to inspect is inspected from anywhere near its edge; a site to build or mend is worked from
            // its middle.
            reach = story->QuestForSite(&*site) == quest ? site->radius + SiteReach : WorkReach;
            // A base is gone to once its next stage can be paid in full, not for every handful of ore.
            if (const ConstructionSite* build = SiteOf(site->id); build && !Spares(StageCost(*build))) place.reset();
        }
        if (!place || shunned.contains(key)) {
            hunt = hunt || Hunting(quest);
            continue;
        }
        doing = "following the story to " + quest->id;
        // Only the boss of the lair the vehicle is on its way to is fought from afar: going elsewhere, the last one
        // is forgotten, else the two goals take turns and neither is reached.
        if (quest->condition == "kill_boss")
            lairQuest = quest->id, lairBoss = quest->targetId;
        else
            lairQuest.clear(), lairBoss.clear();
        bool passage = quest->condition == "passage" || quest->condition == "ice_passage";
        Pursue(key, *place, 600, reach, passage);
        return true;
    }
    // Nothing of the story to go to: a closed passage that the drill can open is opened, for what lies beyond. While
    // a quest waits for a module tier that the inventory cannot pay, two turns in three go to harvesting instead.
    int turn = Turn();
    if ((!hunt || turn % 2 == 0) && (!SavingUp() || turn % 3 == 0)) {
        std::optional<Vec3> passage;
        std::string key;
        for (const auto& [number, at] : OpenablePassages()) {
            std::string id = fmt::format("passage {}", number);
            if (!shunned.contains(id) && (!passage || Farness(at, id) < Farness(*passage, key))) passage = at, key = id;
        }
        if (passage) {
            doing = "opening " + key;
            lairQuest.clear(), lairBoss.clear();
            Pursue(key, *passage, 300, PassageReach, true);
            return true;
        }
        if (FindSite() || BuildSite() || HuntBoss()) return true;
    }
    if (!hunt || turn % 2 != 0) return false;
    // The guards of a resource's deposits are looked for where that resource was seen, else anywhere.
    for (const StoryQuestDefinition* quest : ActiveQuests())
        if (std::string family = quest->targetId; quest->condition == "kill_type" && family.ends_with("_golem")) {
            std::string resource = family.substr(0, family.size() - 6);
            if (!resource.empty())
                resource[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(resource[0])));
            if (GoWhereSeen({resource}, "guards")) return true;
        }
    return Explore();
}

std::vector<std::pair<int, Vec3>> AutoplayPlayer::OpenablePassages() {
    // Read from the loaded chunks themselves: the query's list is gathered once a frame, and still names a passage
    // that opened later in that frame, whose object is gone by now.
    const WorldConfig* config = game->Config();
    auto* streaming = dynamic_cast<ChunkStreamingService*>(game->EntityQuery());
    if (config && streaming && config->chunkSize > 0 && config->worldSizeInChunks > 0) {
        int count = config->worldSizeInChunks, size = config->chunkSize;
        Vec2 at = game->State().position;
        int cx = static_cast<int>(std::floor(at.x / size)), cz = static_cast<int>(std::floor(at.y / size));
        for (int dz = -PassageChunks; dz <= PassageChunks; ++dz)
            for (int dx = -PassageChunks; dx <= PassageChunks; ++dx) {
                ChunkCoord coord{((cx + dx) % count + count) % count, ((cz + dz) % count + count) % count};
                if (const ChunkView* chunk = streaming->TryGetLoadedChunk(coord))
                    for (WallPassageObstacleView* view : chunk->wallPassageViews())
                        passagesSeen[view->passageId] = {Logical(view->Object().Position()), view->requiredDrillTier};
            }
    }
    int drill = game->StoryModuleTier("drill");
    std::vector<int> opened = game->BuildQuestWorldSnapshot().openedWallPassageIds;
    std::vector<std::pair<int, Vec3>> openable;
    for (const auto& [id, seen] : passagesSeen)
        if (seen.second <= drill && std::find(opened.begin(), opened.end(), id) == opened.end())
            openable.emplace_back(id, SceneOf(seen.first));
    return openable;
}

bool AutoplayPlayer::BuildSite() {
    const ConstructionSiteService* sites = game->ConstructionSites();
    if (!sites) return false;
    // The nearest site still to build whose next stage the inventory pays in full, without what quests wait for;
    // while one is saved for, only that one.
    std::optional<Vec3> nearest;
    std::string key;
    const ConstructionSite* saved = SiteToSaveFor();
    for (const Ref<ConstructionSite>& ref : sites->Sites()) {
        const ConstructionSite* site = ref.Get();
        if (!site || site->IsCompleted() || site->IsLocked() || !site->SiteId() || (saved && site != saved)) continue;
        std::string id = "build " + *site->SiteId();
        if (shunned.contains(id) || !Spares(StageCost(*site))) continue;
        Vec3 at = SceneOf(site->Position());
        if (!nearest || Farness(at, id) < Farness(*nearest, key)) nearest = at, key = id;
    }
    if (!nearest) return false;
    doing = "going to " + key;
    lairQuest.clear(), lairBoss.clear();
    Pursue(key, *nearest, 600, WorkReach);
    // Once there, the site is paid into by Construct; it is not gone to again for a while.
    if (Flat(*nearest, Here()) < WorkReach) shunned[key] = gameSeconds + BuildEverySeconds * 4, target.clear();
    return true;
}

bool AutoplayPlayer::FindSite() {
    if (!story) return false;
    // Kinds of sites that locked quests wait to have found, their prerequisites done.
    std::set<std::string> kinds;
    for (const StoryQuestDefinition& quest : story->Quests()) {
        if (quest.discovery.empty() || story->State(&quest) != StoryQuestState::Locked) continue;
        bool ready = quest.prerequisite.empty() || story->IsComplete(quest.prerequisite);
        for (const std::string& id : quest.prerequisites) ready = ready && story->IsComplete(id);
        if (ready) kinds.insert(quest.discovery);
    }
    std::optional<StorySite> nearest;
    for (const StorySite& site : game->StorySites())
        if (kinds.contains(site.kind) && !sitesNear.contains(site.id) && !shunned.contains("find " + site.id) &&
            (!nearest || Farness(SceneOf(site.position), "find " + site.id) <
                             Farness(SceneOf(nearest->position), "find " + nearest->id)))
            nearest = site;
    if (!nearest) return false;
    doing = "looking for " + nearest->kind;
    lairQuest.clear(), lairBoss.clear();
    Pursue("find " + nearest->id, SceneOf(nearest->position), 600, nearest->radius + SiteReach);
    return true;
}

bool AutoplayPlayer::HuntBoss() {
    // A boss that no quest asks for is looked for in its lair once the story has nowhere to send the vehicle.
    std::vector<std::string> asked;
    if (story)
        for (const StoryQuestDefinition& quest : story->Quests())
            if (quest.condition == "kill_boss") asked.push_back(quest.targetId);
    std::optional<Vec3> nearest;
    std::string boss;
    for (const std::string& id : game->BossIds()) {
        if (game->StoryBossDefeated(id) || shunned.contains("boss " + id) || !ReadyFor(id) ||
            std::find(asked.begin(), asked.end(), id) != asked.end())
            continue;
        if (std::optional<Vec2> lair = game->BossLair(id)) {
            Vec3 at = SceneOf(*lair);
            if (!nearest || Farness(at, "boss " + id) < Farness(*nearest, "boss " + boss)) nearest = at, boss = id;
        }
    }
    if (!nearest) return false;
    doing = "going to boss " + boss;
    lairQuest.clear(), lairBoss = boss;
    Pursue("boss " + boss, *nearest, 600, LairReach);
    return true;
}

std::optional<StorySite> AutoplayPlayer::SiteFor(const StoryQuestDefinition& quest) {
    std::string kind = !quest.discovery.empty()                                  ? quest.discovery
                       : quest.condition == "ufo" || quest.condition == "repair" ? StorySite::UfoKind
                       : quest.condition == "base"                               ? StorySite::BaseKind
                                                                                 : std::string();
    if (kind.empty()) return std::nullopt;
    // The nearest site the quest still waits to have inspected, not given up on; once none is left, the base to
    // build or the ship to mend.
    std::optional<StorySite> nearest, work;
    for (const StorySite& site : game->StorySites()) {
        if (site.kind != kind || shunned.contains("site " + site.id)) continue;
        if (story->QuestForSite(&site) == &quest) {
            if (!nearest || Flat(SceneOf(site.position), Here()) < Flat(SceneOf(nearest->position), Here()))
                nearest = site;
        } else if (kind == StorySite::UfoKind || kind == StorySite::BaseKind) {
            work = site;
        }
    }
    return nearest ? nearest : work;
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

void AutoplayPlayer::Dismiss(const std::string& window) {
    // A pop-up over a backdrop goes by a tap on the backdrop, above its panel; any other window by the back key.
    std::string why;
    if (!UiQuery::Locate(window + "/Backdrop", why) && why.starts_with("it is covered"))
        driver.Step(fmt::format("tap {} {}", BackdropTap.x, BackdropTap.y), failure);
    else
        driver.Step("key Escape", failure);
    Frames(0.3f);
}

void AutoplayPlayer::CloseWindow() {
    if (!Tap("Close")) driver.Step("key Escape", failure);
    Frames(0.3f);
}

bool AutoplayPlayer::CanTap(const std::string& name) const {
    std::string why;
    return UiQuery::Locate(name, why).has_value();
}

void AutoplayPlayer::Pursue(const std::string& key, Vec3 goal, float patienceSeconds, float reach, bool pushInto) {
    bool fresh = target != key;
    if (fresh) target = key, detours = 0, stillSeconds = 0;
    if (gameSeconds >= nextSpentForget) nextSpentForget = gameSeconds + SpentForgetSeconds, spentOn.clear();
    AutoplayRoute* planner = Route();
    if (fresh && planner) planner->Plan(game->State().position, Logical(goal), reach), routeSeconds = ReplanSeconds;
    float& spent = spentOn[key];
    spent += DriveSeconds;
    if (dither) dither->goals.insert(key);
    DriveTo(goal, reach, pushInto);
    // A long way round earns the time it takes; a goal no route reaches is given up at once.
    if (fresh) targetPatience = std::max(patienceSeconds, planner ? planner->Length() / RouteSpeed + 10 : 0);
    bool unreachable = planner && planner->Planned() && !planner->Reaches();
    if (unreachable || spent > targetPatience || detours >= 5) {
        std::string why = detours >= 5 ? "blocked" : "out of patience";
        if (unreachable) {
            Vec2 end = planner->Waypoints().empty() ? game->State().position : planner->Waypoints().back();
            why = fmt::format("no route; it ends at {:.0f},{:.0f}, {:.0f} m short", end.x, end.y,
                              Flat(SceneOf(end), goal));
            noRoute.insert(key);
            if (Flat(SceneOf(end), Here()) < HemmedReach) hemmedGiveUps.push_back(gameSeconds);
        }
        notes.push_back(fmt::format("gives up on {} ({})", key, why));
        shunned[key] = gameSeconds + 4 * patienceSeconds;
        spentOn.erase(key);
        target.clear();
    }
}

AutoplayRoute* AutoplayPlayer::Route() {
    const WorldConfig* config = game ? game->Config() : nullptr;
    if (!config) return nullptr;
    if (!route || routeGame != game) {
        TheGame* session = game;
        route.emplace(static_cast<float>(config->WorldSize()), config->tileCellSize * 0.5f, RouteClearance,
                      [session](Vec2 logical) { return session->IsOpenGround(logical); });
        routeGame = game;
        openedPassages = 0;
    }
    // Cells learned to be blocked may have been held only by an enemy.
    if (gameSeconds >= nextForget) nextForget = gameSeconds + ForgetSeconds, route->Forget();
    // A passage that opens changes the ground the remembered cells stand for.
    if (gameSeconds >= nextPassageLook) {
        nextPassageLook = gameSeconds + 10;
        size_t opened = game->BuildQuestWorldSnapshot().openedWallPassageIds.size();
        if (opened != openedPassages) {
            openedPassages = opened, route->Forget();
            for (const std::string& key : noRoute) shunned.erase(key);
            noRoute.clear();
        }
    }
    return &*route;
}

void AutoplayPlayer::DriveTo(Vec3 goal, float reach, bool pushInto) {
    Vec3 here = Here();
    Vec2 way{goal.x - here.x, goal.z - here.z};
    float distance = glm::length(way);
    // The way to steer: along the route, planned again when it is old, when the goal has moved or when the vehicle
    // has left it; straight on when there is no route.
    Vec2 aim = way;
    if (AutoplayRoute* planner = Route(); planner && distance > 0.5f) {
        Vec2 from = game->State().position, to = Logical(goal);
        routeSeconds -= DriveSeconds;
        Vec3 planned = SceneOf(planner->Goal());
        if (!planner->Planned() || routeSeconds <= 0 || Flat(planned, goal) > ReplanDistance)
            planner->Plan(from, to, reach), routeSeconds = ReplanSeconds;
        bool offRoute = false;
        Vec2 next = planner->Next(from, offRoute);
        if (offRoute) {
            planner->Plan(from, to, reach), routeSeconds = ReplanSeconds;
            next = planner->Next(from, offRoute);
        }
        Vec3 along = SceneOf(next);
        aim = {along.x - here.x, along.z - here.z};
        if (glm::length(aim) < 0.5f || (pushInto && distance <= reach + 2)) aim = way;
    }
    AutoplayRoute* planner = route ? &*route : nullptr;
    if (detourSeconds > 0) {
        detourSeconds -= DriveSeconds;
        Stick(detour);
    } else if (distance < 0.5f) {
        Stick({0, 0});
    } else {
        Stick(aim / glm::length(aim));
    }
    Frames(DriveSeconds);
    // Steered along the route but held back (a closed passage's block, a building, a cliff the ground test does
    // not see): the cell ahead is learned as blocked and the way planned again round it. Near the goal the vehicle
    // is held back by what it works on.
    if (planner && detourSeconds <= 0 && distance > std::max(WorkRadius, reach + 2) && glm::length(aim) > 0.5f) {
        Vec2 heading = glm::normalize(aim);
        Vec3 moved = Here() - here;
        pushes = glm::dot(Vec2{moved.x, moved.z}, heading) < 0.8f ? pushes + 1 : 0;
        if (pushes >= 3) {
            planner->MarkBlocked(game->State().position + heading * (RouteClearance + 2));
            planner->Plan(game->State().position, Logical(goal), reach), routeSeconds = ReplanSeconds;
            pushes = 0;
        }
    }
    // Pushing against what it works counts as making way, and so does moving at all: a route may wind away from
    // the goal. Standing still far from it does not.
    if (distance < std::max(6.0f, reach + 2) || Flat(Here(), stillFrom) > 2) {
        stillFrom = Here();
        stillSeconds = 0;
        return;
    }
    stillSeconds += DriveSeconds;
    if (stillSeconds >= 4 && distance > 0.5f) {
        Vec2 ahead = aim / std::max(glm::length(aim), 0.001f);
        detour = glm::normalize(Vec2{-ahead.y, ahead.x} * static_cast<float>(detourSide) - ahead * 0.3f);
        detourSide = -detourSide;
        detourSeconds = 2;
        stillSeconds = 0;
        ++detours;
    }
}

void AutoplayPlayer::Stick(Vec2 direction) {
    std::string error;
    if (!driver.Step(fmt::format("stick {:.3f} {:.3f}", direction.x, direction.y), error))
        failed = true, failure = error;
    gameSeconds = Clock::MonotonicSeconds() - startSeconds;
}

void AutoplayPlayer::Frames(float seconds) {
    int frames = std::max(1, static_cast<int>(std::lround(seconds * ScriptDriver::FramesPerSecond)));
    driver.Frames(frames);
    gameSeconds = Clock::MonotonicSeconds() - startSeconds;
    for (auto it = shunned.begin(); it != shunned.end();) it = it->second < gameSeconds ? shunned.erase(it) : ++it;
}

// --- Reading ---

bool AutoplayPlayer::Hunting(const StoryQuestDefinition* quest) {
    return quest->condition == "kills" || quest->condition == "kill_type" || quest->condition == "combat_test" ||
           quest->condition == "kill_boss";
}

bool AutoplayPlayer::ReadyFor(const std::string& bossId) const {
    auto lost = lostAtLevel.find(bossId);
    return lost == lostAtLevel.end() || game->DravikLevel() > lost->second;
}

float AutoplayPlayer::Farness(Vec3 at, const std::string& key) const {
    return Flat(at, Here()) * (key == target ? 0.5f : 1.0f);
}

int AutoplayPlayer::Turn() const { return static_cast<int>(gameSeconds / (TurnMinutes * 60)); }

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

float AutoplayPlayer::HealthFraction() const {
    TheGameState state = game->State();
    return state.maxHp > 0 ? state.hp / state.maxHp : 0;
}

std::vector<const StoryQuestDefinition*> AutoplayPlayer::ActiveQuests() const {
    std::vector<const StoryQuestDefinition*> active;
    if (story)
        for (const StoryQuestDefinition& quest : story->Quests())
            if (story->State(&quest) == StoryQuestState::Active) active.push_back(&quest);
    return active;
}
