/*
 * Runs the story's quests: unlocks them, tracks their state, tests their goals, pays their rewards
 * and words them for the views. Initialize reads the content, LoadData makes the progress, and
 * Connect attaches a running game; until then the feature is not Ready and every quest reads as
 * Locked. After that a timed poll and the game's reports update the counters and call
 * RefreshProgress, which opens new quests. A quest's state is not stored but worked out from the
 * completed and active sets, its dialogue stage and its goal. Changes go through Touch, which
 * marks the save and raises the Changed event.
 */
#include "App/Story/StoryQuestFeature.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Market/MarketFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Story/StoryQuestView.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameInventory.h"
#include "GameCore/Loc.h"
#include "Vantle/Core/Events/SimpleEvent.h"
#include "Vantle/Json/JsonRecord.h"

REGISTER_COMPONENT(StoryQuestFeature);

namespace {

// Registers the type while static objects are initialised; the comma expression only turns the
// call into a value for the constant.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<StoryQuestFeature>(), true);

constexpr const char* TextRoot = "ui/dravik_story/";
// Prefixes of the keys in dialogueStages, such as "offer:" followed by the quest id. They are part
// of the saved progress, so with another prefix the stages already saved would no longer be found.
constexpr const char* OfferPrefix = "offer:";
constexpr const char* FinishPrefix = "finish:";
// Serves as a construction site id in OnConstructionSiteCompleted and as a story site id in the
// "ufo" goal, which looks it up among the inspected sites.
constexpr const char* UfoSiteId = "Ufo";
constexpr const char* FarOutpostSiteId = "FarOutpostA";
constexpr const char* BitsResource = "Bits";

// The quest that inspecting a site of the kind advances.
const char* InspectionQuestOf(const std::string& kind) {
    // One fixed quest per site kind: a second quest with an inspection goal for the same kind
    // would not make its sites inspectable. The ids must match those in the quest document, since
    // QuestForSite finds nothing for an unknown one.
    if (kind == "wreck") return "survey_wreck";
    if (kind == "artifact") return "read_marks";
    if (kind == "memorial") return "leave_memorial";
    if (kind == "base") return "equip_outpost";
    if (kind == "ufo") return "signal_in_the_ice";
    return nullptr;
}

template <class T>
bool Has(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A required content document read into its record; a missing or malformed one stops the start-up.
template <class R>
R ReadContent(const char* name) {
    std::string path = EconomyContext::ContentPath(name);
    std::optional<std::string> text = EconomyContext::Resources().LoadText(path);
    if (!text) throw std::runtime_error(std::string("Missing story content ") + name);
    std::optional<JsonNode> root = JsonUtils::Parse(*text);
    // A document that parses but holds, say, an array at its root is refused as well, because the
    // record is read by keys.
    if (!root || !root->is_object()) throw std::runtime_error(std::string("Malformed story content ") + name);
    return JsonRecord::Read<R>(&*root);
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Feature life cycle

void StoryQuestFeature::OnCreate() {
    VantleBehaviour::OnCreate();
    // Made here rather than in Connect, so the messenger exists before a game is attached; Touch
    // raises nothing on it until Ready.
    events = std::make_unique<EventMessenger>();
}

// Reads both content documents. It has to come before LoadData, which tests the saved keys against
// the catalogue's quests.
void StoryQuestFeature::Initialize(IAppFeatureProvider& features) {
    Features = &features;
    if (!VantleBehaviour::Initialize()) return;
    Catalog = ReadContent<StoryQuestCatalog>("StoryQuests");
    auto root = EconomyContext::Resources().LoadText(EconomyContext::ContentPath("StoryCharacters"));
    std::optional<JsonNode> characters = root ? JsonUtils::Parse(*root) : std::nullopt;
    // Stricter than ReadContent: the "characters" list itself must be present. A missing key would
    // otherwise just leave the catalogue empty, and the error would appear only later, when
    // Character throws for a quest's giver.
    if (!characters || !characters->is_object() || !characters->contains("characters") ||
        !(*characters)["characters"].is_array())
        throw std::runtime_error("Missing or malformed story content StoryCharacters");
    Characters = JsonRecord::Read<StoryCharacterCatalog>(&*characters);
    // Set last, so a content error thrown above leaves ticking off.
    callTick = true;
}

bool StoryQuestFeature::TryShowJournal() {
    if (!Ready || !View) return false;
    View->ShowJournal();
    return true;
}

// Takes the feature apart in the order of its dependencies: the inventory subscription, then the
// view, then the messenger. Ready is cleared before the messenger is disposed, so a late Touch no
// longer raises an event on it. A second call does nothing.
void StoryQuestFeature::Dispose() {
    if (IsDisposed()) return;
    if (inventory && Features) {
        // The inventory belongs to an earlier feature; unsubscribe only while that one still lives.
        auto* owner = Features->GetAppFeature<IGameInventoryFeature>();
        // The pointer is compared with the owner's present inventory before it is used, so an
        // inventory that was replaced in the meantime is not touched.
        if (owner && owner->Inventory() == inventory)
            inventory->OnChanged().Unsubscribe(this, &StoryQuestFeature::OnInventoryChanged);
    }
    inventory = nullptr;
    if (View) View->Dispose();
    View = Ref<StoryQuestView>();
    Ready = false;
    if (events) events->Dispose();
    VantleBehaviour::Dispose();
}

// Makes the Progress that Connect requires, from the saved section or empty when the save has
// none. Keys the story does not know are set apart first, so that they neither reach the quests
// nor get lost on the next save.
void StoryQuestFeature::LoadData(const UserProgressData& data) {
    auto section = data.GetFeatureProgressData<StoryQuestProgressData>(SectionType);
    if (section) {
        // A site's kind is kept for each site found or inspected; one under a key that names neither (a renamed key)
        // is held and written back as it was, and noted so that the file is kept aside. So are the counts, rewards
        // and dialogue places kept by quest under a key that names no quest of the story.
        std::set<std::string, std::less<>> sites(section->discovered.begin(), section->discovered.end());
        sites.insert(section->inspected.begin(), section->inspected.end());
        auto found = [&sites](const std::string& site) { return sites.contains(site); };
        std::vector<std::string> lines = section->CarryUnknownKeys("siteKinds", found, "story site found");
        // With an empty catalogue Find would know no id, and every saved quest key would be taken
        // for an unknown one.
        if (!Catalog.quests.empty()) {
            auto quest = [this](const std::string& id) { return Find(id) != nullptr; };
            auto dialogue = [this](const std::string& key) {
                for (std::string_view prefix : {std::string_view(OfferPrefix), std::string_view(FinishPrefix)})
                    if (key.starts_with(prefix)) return Find(key.substr(prefix.size())) != nullptr;
                // A key with neither prefix belongs to no conversation, so it counts as unknown.
                return false;
            };
            for (std::string& line : section->CarryUnknownKeys("dialogueStages", dialogue, "quest's dialogue"))
                lines.push_back(std::move(line));
            for (const char* member : {"awarded", "objectiveKills"})
                for (std::string& line : section->CarryUnknownKeys(member, quest, "quest"))
                    lines.push_back(std::move(line));
        }
        if (UserProgressFeature* user = Features ? Features->userProgress() : nullptr) user->NoteLoadCarried(lines);
    }
    // Play goes on in a copy, so the counters and sets that change during the session do not alter
    // the loaded section. SaveData copies in the other direction for the same reason.
    Progress = section ? std::static_pointer_cast<StoryQuestProgressData>(section->MakeClone())
                       : std::make_shared<StoryQuestProgressData>();
    // A key carried unread stays out of the maps the quests play with; it is written back where it was read.
    for (const std::string& key : Progress->CarriedKeys("dialogueStages")) Progress->dialogueStages.Erase(key);
    for (const std::string& key : Progress->CarriedKeys("awarded")) Progress->awarded.Erase(key);
    for (const std::string& key : Progress->CarriedKeys("objectiveKills")) Progress->objectiveKills.Erase(key);
}

void StoryQuestFeature::SaveData(UserProgressData& data) {
    // Before Connect the section in the data is left as it is, since nothing has been played that
    // could change it.
    if (!Ready || !Progress) return;
    data.SetFeatureProgressData(SectionType, Progress->MakeClone());
}

// Attaches the running game, once, and only after LoadData and when the world is fully
// initialised. On any other call the world handed in is destroyed with the parameter and nothing
// changes, so the caller needs a new one for the next try.
void StoryQuestFeature::Connect(std::unique_ptr<IStoryGame> world) {
    if (Ready || !Progress || !world || !world->IsFullyInitialized()) return;
    game = std::move(world);
    World = game->Root();
    // From here on Ready implies that `game` and Progress are set, and the methods that check
    // Ready use both without a further test. It must be set before RefreshProgress, which returns
    // at once while it is false.
    Ready = true;
    inventory = game->Inventory();
    if (inventory) inventory->OnChanged().Subscribe(this, &StoryQuestFeature::OnInventoryChanged);
    // Runs before the view exists, so quests that unlock on connecting, such as the first ones of
    // a new save, raise no new-quest notice.
    RefreshProgress();
    CreateView();
    Touch();
}

void StoryQuestFeature::CreateView() {
    auto& view = Object().AddComponent<StoryQuestView>();
    View = Ref<StoryQuestView>(&view);
    view.Initialize(*this);
}

void StoryQuestFeature::Tick() {
    if (!Ready) return;
    // Unscaled time keeps the polling interval the same when the game's time is slowed or stopped.
    double now = Time::UnscaledNow();
    if (now < nextPoll) return;
    nextPoll = now + PollInterval;
    Poll();
}

// Catches what no report announces: a vehicle level reached, or a site that came within range.
// Unlocking runs even while the vehicle is dead; finding sites does not.
void StoryQuestFeature::Poll() {
    RefreshProgress();
    if (game->StoryAlive()) {
        for (const StorySite& site : game->StorySites()) {
            if (site.kind == StorySite::CharacterKind) continue;
            // A site exactly at DiscoveryDistance still counts as found.
            if (game->StoryDistance(site) > DiscoveryDistance) continue;
            // Once the ship is repaired, coming near it no longer discovers it;
            // OnConstructionSiteCompleted has its own path for that moment.
            if (site.kind == StorySite::UfoKind && game->StoryShipRepaired()) continue;
            // Discover may unlock quests and notify the view in the middle of the loop. The loop
            // walks its own list, which StorySites returned by value.
            Discover(site);
        }
    }
    if (View) View->Refresh();
}

// ---------------------------------------------------------------------------------------------------------------
// Quests and states

const StoryQuestDefinition* StoryQuestFeature::Find(const std::string& id) const {
    // The pointer leads into Catalog.quests and holds only as long as that list is not changed.
    // With a duplicate id the first quest in document order wins.
    if (id.empty()) return nullptr;
    for (const StoryQuestDefinition& quest : Catalog.quests)
        if (quest.id == id) return &quest;
    return nullptr;
}

const StoryCharacter& StoryQuestFeature::Character(const std::string& id) const {
    for (const StoryCharacter& character : Characters.characters)
        if (character.id == id) return character;
    // Unlike Find this throws, so a quest whose giver has no character entry fails as soon as its
    // giver's phrase is needed.
    throw std::out_of_range("No story character " + id);
}

// Works out the state from the saved sets on each call. The order of the tests matters: completed
// wins over active, and an open quest stays Available until its offer was heard, even when its
// goal is already met. Ready is not final: a "materials" quest falls back to Active when the
// player spends the materials elsewhere.
StoryQuestState StoryQuestFeature::State(const StoryQuestDefinition* quest) const {
    if (!quest || !Ready || !Progress) return StoryQuestState::Locked;
    if (StoryIds::Contains(Progress->completed, quest->id)) return StoryQuestState::Completed;
    if (!StoryIds::Contains(Progress->active, quest->id)) return StoryQuestState::Locked;
    if (!IsAccepted(quest)) return StoryQuestState::Available;
    return GoalComplete(quest) ? StoryQuestState::Ready : StoryQuestState::Active;
}

bool StoryQuestFeature::IsComplete(const std::string& id) const {
    return Progress && StoryIds::Contains(Progress->completed, id);
}

// True when the story has nothing left to tell: each quest is completed, or retired and not held
// open by this save.
bool StoryQuestFeature::IsTold() const {
    return Ready &&
           std::all_of(Catalog.quests.begin(), Catalog.quests.end(), [this](const StoryQuestDefinition& quest) {
               return IsComplete(quest.id) || (quest.retired && !StoryIds::Contains(Progress->active, quest.id));
           });
}

bool StoryQuestFeature::IsCurrent(const StoryQuestDefinition* quest) const {
    StoryQuestState state = State(quest);
    return state == StoryQuestState::Available || state == StoryQuestState::Active || state == StoryQuestState::Ready;
}

// Leaves out Available: a quest that was offered but not accepted is current, but not listed.
bool StoryQuestFeature::IsListed(const StoryQuestDefinition* quest) const {
    StoryQuestState state = State(quest);
    return state == StoryQuestState::Active || state == StoryQuestState::Ready;
}

bool StoryQuestFeature::HasConversation(const StoryQuestDefinition* quest) const {
    StoryQuestState state = State(quest);
    return state == StoryQuestState::Ready || state == StoryQuestState::Available;
}

// There is no separate flag for acceptance: a quest is accepted when the stored stage of its offer
// has reached the number of offer lines. With 4 lines, stage 3 is still Available and stage 4 is
// accepted. Without a stored stage it is not accepted, even if the offer has no lines.
bool StoryQuestFeature::IsAccepted(const StoryQuestDefinition* quest) const {
    if (!quest || !Progress) return false;
    const int32_t* stage = Progress->dialogueStages.Find(OfferPrefix + quest->id);
    return stage && *stage >= static_cast<int32_t>(quest->offer.size());
}

bool StoryQuestFeature::CanConverse(const StoryQuestDefinition* quest) const {
    // The order counts: Ready is tested before `game` is used, as there is no game before Connect.
    return quest && Ready && game->StoryAlive() && game->StoryCharacterAvailable(quest->giver) &&
           game->NearStoryCharacter(quest->giver);
}

bool StoryQuestFeature::CanSubmit(const StoryQuestDefinition* quest) const {
    return State(quest) == StoryQuestState::Ready && CanConverse(quest);
}

// Returns the player's choice while it is current, else the first current quest in document order.
// The fallback is not stored, so a read never changes the saved choice.
const StoryQuestDefinition* StoryQuestFeature::Tracked() const {
    if (!Ready || !Progress) return nullptr;
    if (Progress->trackedQuest) {
        const StoryQuestDefinition* tracked = Find(*Progress->trackedQuest);
        if (IsCurrent(tracked)) return tracked;
    }
    for (const StoryQuestDefinition& quest : Catalog.quests)
        if (IsCurrent(&quest)) return &quest;
    return nullptr;
}

void StoryQuestFeature::Track(const std::string& id) {
    const StoryQuestDefinition* quest = Find(id);
    // Unknown, locked and completed ids are ignored, because State gives Locked for a null quest.
    if (!IsCurrent(quest)) return;
    Progress->trackedQuest = id;
    Touch();
}

// ---------------------------------------------------------------------------------------------------------------
// Actions

bool StoryQuestFeature::Accept(const StoryQuestDefinition* quest) {
    if (State(quest) != StoryQuestState::Available || !CanConverse(quest)) return false;
    // securityKills and weaponTestKills are shared by all quests of their condition, so kills left
    // from an earlier quest would count for this one. The reset comes before the stage is written,
    // because from then on State tests the goal.
    if (quest->condition == "kills")
        Progress->securityKills = 0;
    else if (quest->condition == "combat_test")
        Progress->weaponTestKills = 0;
    else if (quest->condition == "kill_type" || quest->condition == "kill_boss")
        Progress->objectiveKills[quest->id] = 0;
    // Storing the full number of lines is what makes IsAccepted true, also when the conversation
    // was not read to its end.
    SetDialogueStage(OfferPrefix + quest->id, static_cast<int>(quest->offer.size()));
    Track(quest->id);
    SaveNow();
    return true;
}

// Hands in a finished quest: checks the rewards, spends the materials, applies the modules, pays
// the rest, and only then records the completion and saves. It returns false when a module cannot
// be applied, when the materials cannot be spent, or when another submission is still running.
bool StoryQuestFeature::Submit(const StoryQuestDefinition* quest) {
    if (submitting || !CanSubmit(quest)) return false;
    std::vector<StoryGrantedReward> rewards = ResolveRewards(quest);
    // Asked before anything is spent, so a module that cannot be fitted now refuses the submission
    // at no cost.
    for (const StoryGrantedReward& reward : rewards)
        if (!reward.module.empty() && game->CanApplyModuleUpgradeKit(reward.module) != UpgradeResult::Ok) return false;

    bool materials = quest->condition == "materials";
    if (materials) {
        if (!HasMaterials(quest)) return false;
        // While the flag is set, OnInventoryChanged raises no event and RefreshProgress unlocks
        // nothing, so nobody reacts to a quest whose materials are gone but which is not completed
        // yet. Each way out below must clear it.
        submitting = true;
        if (!inventory || !inventory->TrySpend(MaterialCosts(quest))) {
            submitting = false;
            return false;
        }
    } else {
        submitting = true;
    }

    for (const StoryGrantedReward& reward : rewards) {
        if (reward.module.empty()) continue;
        if (game->TryApplyModuleUpgradeKit(reward.module) != UpgradeResult::Ok) {
            // Runs with the flag still set, so the returned materials do not set off a refresh in
            // between.
            if (materials) RefundStoryMaterials(*quest);
            submitting = false;
            return false;
        }
    }

    auto* rewardsFeature = Features ? Features->GetAppFeature<RewardsFeature>() : nullptr;
    // Modules were already applied to the game above; only resources and build kits are paid
    // through the rewards feature.
    std::vector<StoryGrantedReward> granted;
    for (const StoryGrantedReward& reward : rewards)
        if (reward.module.empty()) granted.push_back(reward);
    if (rewardsFeature && !granted.empty()) rewardsFeature->AddReward(ToRewardData(granted).get());

    // Keeps the list as it was granted. ResolveRewards returns it from now on, so the module stays
    // in it although the player owns it now, and amounts scaled by level do not change later.
    Progress->awarded[quest->id] = rewards;
    StoryIds::Insert(Progress->completed, quest->id);
    StoryIds::Erase(Progress->active, quest->id);
    // Lets RefreshProgress below choose a newly unlocked quest to track; if none unlocks, Tracked
    // falls back to document order.
    if (Progress->trackedQuest == quest->id) Progress->trackedQuest.reset();

    // The pending reward gets the full list, modules included, while AddReward above received only
    // the part that still had to be paid.
    if (rewardsFeature && !rewards.empty()) rewardsFeature->AddPendingReward(ToRewardData(rewards), false);
    if (auto* analytics = Features ? Features->GetAppFeature<AnalyticsFeature>() : nullptr) {
        analytics->SendQuestCompleted(quest->id);
        analytics->SendQuestRewardClaimed(quest->id);
    }

    // Must be cleared before RefreshProgress, which would otherwise return at once and leave the
    // quests that follow this one locked until a later refresh.
    submitting = false;
    RefreshProgress();
    SaveNow();
    return true;
}

void StoryQuestFeature::SetDialogueStage(const std::string& key, int stage) {
    if (!Progress) return;
    Progress->dialogueStages[key] = stage;
    Touch();
}

// Records a site once; repeated calls from the poll end at the first test. It saves the site's
// kind beside its id, so that a quest's `discovery` condition can be tested without asking the
// world for its sites.
void StoryQuestFeature::Discover(const StorySite& site) {
    if (!Ready || StoryIds::Contains(Progress->discovered, site.id)) return;
    Progress->siteKinds[site.id] = site.kind;
    StoryIds::Insert(Progress->discovered, site.id);
    Touch();
    // Needed right after the insertion, as a quest may have waited for just this kind of site.
    RefreshProgress();
}

// Returns the quest that inspecting the site would advance, or null. Only an Active quest
// qualifies: before acceptance, and once the goal is met, the site offers nothing, and a site
// already inspected never counts twice.
const StoryQuestDefinition* StoryQuestFeature::QuestForSite(const StorySite* site) const {
    if (!site || !Ready) return nullptr;
    const char* questId = InspectionQuestOf(site->kind);
    const StoryQuestDefinition* quest = questId ? Find(questId) : nullptr;
    if (State(quest) != StoryQuestState::Active || StoryIds::Contains(Progress->inspected, site->id)) return nullptr;
    return quest;
}

// Counts the site for its quest. InspectionLines must be read before this call, because afterwards
// QuestForSite no longer returns a quest for the site.
bool StoryQuestFeature::Inspect(const StorySite& site) {
    if (!Ready || !game->CanInspectStorySite(site.id)) return false;
    if (!QuestForSite(&site)) return false;
    Progress->siteKinds[site.id] = site.kind;
    // Unlock conditions do not look at inspected sites, so no RefreshProgress follows; Touch is
    // enough to show the goal's new count.
    if (!StoryIds::Insert(Progress->inspected, site.id)) return false;
    Touch();
    return true;
}

std::vector<StoryLine> StoryQuestFeature::InspectionLines(const StorySite& site) const {
    const StoryQuestDefinition* quest = QuestForSite(&site);
    if (!quest) return {};
    std::string key = site.kind;
    // Wrecks and artifacts tell their story in the order of inspection, whichever site the player
    // picks: with one wreck inspected the next reads "wreck2". Other kinds use the kind itself as
    // the key.
    if (key == "wreck" || key == "artifact") key += std::to_string(InspectedCount(site.kind) + 1);
    if (const auto* lines = Catalog.encounters.Find(key)) return *lines;
    // A site without lines of its own falls back to the quest's offer.
    return quest->offer;
}

int StoryQuestFeature::InspectedCount(const std::string& kind) const {
    if (!Progress) return 0;
    int count = 0;
    // Counts by the kind saved with each id, not by the sites now in the world. An inspected id
    // without a saved kind is counted for no kind.
    for (const std::string& id : Progress->inspected) {
        const std::string* recorded = Progress->siteKinds.Find(id);
        if (recorded && *recorded == kind) ++count;
    }
    return count;
}

void StoryQuestFeature::SaveNow() {
    // Accepting and submitting are the story's milestones: mark them important so the saver writes at once rather
    // than after its quiet interval.
    Touch(true);
    if (UserProgressFeature* user = Features ? Features->userProgress() : nullptr) user->TrySave();
}

// ---------------------------------------------------------------------------------------------------------------
// Change notification and unlocking

void StoryQuestFeature::Touch(bool important) {
    // The save is marked even before Connect, for example by a module bought early; listeners hear
    // of changes only once the feature is Ready.
    if (Features) EconomyContext::MarkChanged(*Features, important);
    if (Ready && events) events->Raise(SimpleEvent<>(Changed));
}

// All conditions must hold together: not retired, the vehicle's level, the prerequisites and the
// discovery. A quest without any condition unlocks at the first refresh.
bool StoryQuestFeature::UnlockConditionsHold(const StoryQuestDefinition& quest) const {
    if (quest.retired) return false;
    // Without Features the level cannot be read, so a quest that asks for one stays locked.
    if (quest.unlockLevel > 0 && (!Features || EconomyContext::DravikLevel(*Features) < quest.unlockLevel))
        return false;
    if (!quest.prerequisites.empty()) {
        for (const std::string& id : quest.prerequisites)
            if (!PrerequisiteMet(id)) return false;
    } else if (!quest.prerequisite.empty() && !PrerequisiteMet(quest.prerequisite)) {
        return false;
    }
    if (!quest.discovery.empty()) {
        bool found = false;
        // Both records are needed: siteKinds also receives entries from Inspect, and only the
        // discovered set tells that the site was found.
        for (const auto& [siteId, kind] : Progress->siteKinds)
            if (kind == quest.discovery && StoryIds::Contains(Progress->discovered, siteId)) found = true;
        if (!found) return false;
    }
    return true;
}

bool StoryQuestFeature::PrerequisiteMet(const std::string& id) const {
    if (IsComplete(id)) return true;
    const StoryQuestDefinition* quest = Find(id);
    // A retired quest that is not open can no longer be completed by this save, so waiting for it
    // would block the quests behind it for good. An id that names no quest is never met.
    return quest && quest->retired && !StoryIds::Contains(Progress->active, id);
}

// Opens every quest whose conditions hold. One pass is enough: opening a quest completes none, and
// retired quests are never opened here, so no other quest's conditions change on the way. It
// changes nothing when nothing unlocks, which lets the poll and the reports call it freely.
void StoryQuestFeature::RefreshProgress() {
    if (!Ready || submitting || !Progress) return;
    bool added = false;
    for (const StoryQuestDefinition& quest : Catalog.quests) {
        if (IsComplete(quest.id) || StoryIds::Contains(Progress->active, quest.id)) continue;
        if (!UnlockConditionsHold(quest)) continue;
        StoryIds::Insert(Progress->active, quest.id);
        added = true;
        // Takes over tracking only when nothing valid is tracked. When three quests unlock
        // together, the first in document order becomes the tracked one and the other two leave it
        // alone.
        if (!Progress->trackedQuest || Progress->trackedQuest->empty() || IsComplete(*Progress->trackedQuest))
            Progress->trackedQuest = quest.id;
        if (View) View->Notify(quest);
    }
    if (added) Touch();
}

// Raises Changed without marking the save: the story's own data did not change, but the progress
// of a "materials" goal may have. During Submit it stays silent.
void StoryQuestFeature::OnInventoryChanged() {
    RefreshProgress();
    if (Ready && !submitting && events) events->Raise(SimpleEvent<>(Changed));
}

// ---------------------------------------------------------------------------------------------------------------
// Progress reports

void StoryQuestFeature::OnResourceCollected(GameResourceType, int) { RefreshProgress(); }

bool StoryQuestFeature::MatchesTarget(const std::string& enemyId, const std::string& targetId) {
    if (enemyId.empty() || targetId.empty()) return false;
    if (enemyId == targetId) return true;
    // Matches a family of enemies up to an underscore: target "crab" accepts "crab" and "crab_big"
    // but not "crabling", whose character after the prefix is an "l".
    return enemyId.size() > targetId.size() && enemyId.compare(0, targetId.size(), targetId) == 0 &&
           enemyId[targetId.size()] == '_';
}

// Credits one kill to up to three kinds of goal, each in its own pass, so a single enemy can
// advance several quests. Only Active quests count: kills before acceptance or after the goal is
// met are not recorded.
void StoryQuestFeature::OnEnemyKilled(const std::string& enemyId, const std::string&, const std::string& bossId) {
    if (!Ready) return;
    for (const StoryQuestDefinition& quest : Catalog.quests) {
        if (quest.condition != "kills" || State(&quest) != StoryQuestState::Active) continue;
        // The shared counter stops at the quest's amount, and the loop ends after the first active
        // quest, so one kill is not added twice when two such quests are open.
        Progress->securityKills = std::min(quest.amount, Progress->securityKills + 1);
        break;
    }
    for (const StoryQuestDefinition& quest : Catalog.quests) {
        if (State(&quest) != StoryQuestState::Active) continue;
        bool counts = (quest.condition == "kill_type" && MatchesTarget(enemyId, quest.targetId)) ||
                      (quest.condition == "kill_boss" && !bossId.empty() && bossId == quest.targetId);
        if (!counts) continue;
        // These counters are kept per quest, so there is no break: every active quest with a
        // matching target gets the kill. The index operator makes a missing entry, which starts at
        // 0.
        int32_t& kills = Progress->objectiveKills[quest.id];
        kills = std::min(quest.amount, kills + 1);
    }
    for (const StoryQuestDefinition& quest : Catalog.quests) {
        if (quest.condition != "combat_test" || State(&quest) != StoryQuestState::Active) continue;
        // Only a kill made with the quest's module installed counts. The snapshot is built here,
        // after the quest was found, and not for every kill.
        if (Has(Snapshot().installedLineIds, quest.moduleLineId))
            Progress->weaponTestKills = std::min(quest.amount, Progress->weaponTestKills + 1);
        break;
    }
    RefreshProgress();
    // RefreshProgress touches only when a quest unlocks, so the new counts need a notice of their
    // own.
    Touch();
}

void StoryQuestFeature::OnModulePurchased(const std::string& lineId, int) {
    // Buying this line does not count for the "upgrade" goal. The flag is kept from any earlier
    // moment too, so the goal can be met as soon as its quest is accepted.
    if (!Progress || lineId == "thresher") return;
    Progress->purchasedOtherUpgrade = true;
    Touch();
}

void StoryQuestFeature::OnLoadoutChanged() { RefreshProgress(); }

void StoryQuestFeature::OnWallPassageOpened(int) {
    RefreshProgress();
    // The passage goals read the world and not Progress, so listeners must be told even when no
    // quest unlocked.
    Touch();
}

void StoryQuestFeature::OnBossDefeated(const std::string&) { RefreshProgress(); }

void StoryQuestFeature::OnConstructionSiteCompleted(const std::string& siteId) {
    if (Ready && siteId == UfoSiteId) {
        // Finishing this site discovers it at any distance. The poll skips it once the ship is
        // repaired, so a quest waiting for this kind could otherwise stay locked.
        for (const StorySite& site : game->StorySites()) {
            if (site.kind != StorySite::UfoKind) continue;
            Discover(site);
            break;
        }
    }
    RefreshProgress();
    Touch();
}

// The snapshot handed in is not used; the goals take their own from the game when they need one.
void StoryQuestFeature::Reconcile(const QuestWorldSnapshot&) { RefreshProgress(); }

// ---------------------------------------------------------------------------------------------------------------
// Goals

QuestWorldSnapshot StoryQuestFeature::Snapshot() const {
    // Built anew on each call, and empty before Connect, so the tests on it simply find nothing.
    return game ? game->BuildQuestWorldSnapshot() : QuestWorldSnapshot();
}

// The list takes precedence over the single moduleLineId, which is used only when the list holds
// no non-empty line.
std::vector<std::string> StoryQuestFeature::BuildingLines(const StoryQuestDefinition* quest) const {
    std::vector<std::string> lines;
    if (!quest) return lines;
    for (const std::string& line : quest->moduleLineIds)
        if (!line.empty()) lines.push_back(line);
    if (lines.empty() && !quest->moduleLineId.empty()) lines.push_back(quest->moduleLineId);
    return lines;
}

// The highest tier the line has in any of the base loadouts, or 0 when none holds it. With tiers 1
// and 3 in two loadouts the result is 3; they are not added up.
int StoryQuestFeature::BuildingTier(const std::string& lineId) const {
    int best = 0;
    for (const auto& loadout : Snapshot().baseLoadoutTiers)
        if (const int* tier = loadout.Find(lineId)) best = std::max(best, *tier);
    return best;
}

int StoryQuestFeature::ModuleTier(const StoryQuestDefinition* quest) const {
    if (!quest || !game) return 0;
    // The chassis is no module line, so its tier comes from the snapshot instead of
    // StoryModuleTier.
    if (quest->moduleLineId == "chassis") return Snapshot().chassisTier;
    return game->StoryModuleTier(quest->moduleLineId);
}

int StoryQuestFeature::ObjectiveKills(const StoryQuestDefinition* quest) const {
    if (!quest || !Progress) return 0;
    const int32_t* kills = Progress->objectiveKills.Find(quest->id);
    return kills ? *kills : 0;
}

bool StoryQuestFeature::IcePassageOpen() const {
    QuestWorldSnapshot snapshot = Snapshot();
    // Any one of the listed passages is enough.
    for (int id : IcePassageIds)
        if (Has(snapshot.openedWallPassageIds, id)) return true;
    return false;
}

// Tests the goal by its keyword, without regard to whether the quest was accepted; State makes
// that distinction. A new keyword needs a branch here, or the quest can never become Ready, and
// usually one in ProgressFraction and Objective too.
bool StoryQuestFeature::GoalComplete(const StoryQuestDefinition* quest) const {
    if (!quest || !Ready || !Progress) return false;
    const std::string& c = quest->condition;
    // At least 1 for the tier goals, so that a building or module the player does not have, at
    // tier 0, never satisfies them.
    int need = std::max(1, quest->amount);
    if (c == "materials") return inventory && inventory->CanAfford(MaterialCosts(quest));
    if (c == "passage") return game->StoryHasInnerPassage();
    if (c == "repair") return game->StoryShipDeparted();
    if (c == "building") {
        // Every line must reach the tier; one that is behind is enough to keep the goal open.
        for (const std::string& line : BuildingLines(quest))
            if (BuildingTier(line) < need) return false;
        return true;
    }
    if (c == "installed") return Has(Snapshot().installedLineIds, quest->moduleLineId);
    if (c == "ice_passage") return IcePassageOpen();
    if (c == "kill_type") return ObjectiveKills(quest) >= quest->amount;
    // A boss defeated before the quest was accepted counts as well, though its kill was not
    // recorded for the quest.
    if (c == "kill_boss") return ObjectiveKills(quest) >= quest->amount || game->StoryBossDefeated(quest->targetId);
    if (c == "kills") return Progress->securityKills >= quest->amount;
    if (c == "combat_test") return Progress->weaponTestKills >= quest->amount;
    if (c == "wreck1") return InspectedCount("wreck") >= 1;
    if (c == "wreck3") return InspectedCount("wreck") >= 3;
    if (c == "artifact1") return InspectedCount("artifact") >= 1;
    if (c == "artifact3") return InspectedCount("artifact") >= 3;
    if (c == "artifact") return InspectedCount("artifact") >= quest->amount;
    if (c == "memorial") return InspectedCount("memorial") >= 1;
    if (c == "module_tier") return ModuleTier(quest) >= need;
    if (c == "upgrade") return Progress->purchasedOtherUpgrade;
    // Repairing the ship also meets this goal, so a player who repaired it without inspecting it
    // is not stuck.
    if (c == "ufo") return StoryIds::Contains(Progress->inspected, UfoSiteId) || game->StoryShipRepaired();
    // Needs both: a site of the kind "base" inspected and the far outpost's construction finished.
    if (c == "base")
        return InspectedCount("base") > 0 &&
               Has(Snapshot().completedConstructionSiteIds, std::string(FarOutpostSiteId));
    return false;
}

// The filled part of a progress bar, from 0 to 1. An offer not yet accepted shows 0 even if its
// goal is already met, and a goal that is met shows 1 whatever the formulas below give. Keywords
// without a branch know no steps and stay at 0 until then.
float StoryQuestFeature::ProgressFraction(const StoryQuestDefinition* quest) const {
    if (!quest || !Ready || State(quest) == StoryQuestState::Available) return 0;
    if (GoalComplete(quest)) return 1;
    const std::string& c = quest->condition;
    float need = static_cast<float>(std::max(1, quest->amount));
    float fraction = 0;
    if (c == "materials") {
        float sum = 0;
        int count = 0;
        for (const StoryCost& cost : quest->costs) {
            if (cost.amount <= 0 || cost.resource.empty()) continue;
            int held = inventory ? inventory->GetAmount(cost.resource) : 0;
            // Each material is capped at its own share, so a surplus of one does not cover a lack
            // of another: 50 of 100 and 90 of 30 give (0.5 + 1) / 2 = 0.75.
            sum += Clamp01(static_cast<float>(held) / static_cast<float>(cost.amount));
            ++count;
        }
        fraction = count > 0 ? sum / static_cast<float>(count) : 0;
    } else if (c == "building") {
        std::vector<std::string> lines = BuildingLines(quest);
        float sum = 0;
        // The same average over lines: with tier 2 asked and tiers 1 and 2 built, (0.5 + 1) / 2 =
        // 0.75.
        for (const std::string& line : lines) sum += Clamp01(static_cast<float>(BuildingTier(line)) / need);
        fraction = lines.empty() ? 0 : sum / static_cast<float>(lines.size());
    } else if (c == "kill_type" || c == "kill_boss") {
        fraction = static_cast<float>(ObjectiveKills(quest)) / need;
    } else if (c == "kills") {
        fraction = static_cast<float>(Progress->securityKills) / need;
    } else if (c == "combat_test") {
        fraction = static_cast<float>(Progress->weaponTestKills) / need;
    } else if (c == "wreck3") {
        // The first inspection is not counted, as "wreck1" covers it, so two steps remain: 2
        // wrecks give 0.5. With none inspected the value is -0.5, which the clamp at the end
        // raises to 0.
        fraction = static_cast<float>(InspectedCount("wreck") - 1) * 0.5f;
    } else if (c == "artifact3") {
        fraction = static_cast<float>(InspectedCount("artifact") - 1) * 0.5f;
    } else if (c == "artifact") {
        fraction = static_cast<float>(InspectedCount("artifact")) / need;
    } else if (c == "module_tier") {
        fraction = static_cast<float>(ModuleTier(quest)) / need;
    } else if (c == "base") {
        // Each of the goal's two conditions is worth half.
        if (InspectedCount("base") > 0) fraction += 0.5f;
        if (Has(Snapshot().completedConstructionSiteIds, std::string(FarOutpostSiteId))) fraction += 0.5f;
    }
    return Clamp01(fraction);
}

// ---------------------------------------------------------------------------------------------------------------
// Texts

std::string StoryQuestFeature::Text(const std::string& key) { return Loc::Get(TextRoot + key); }

std::string StoryQuestFeature::Format(const std::string& key, std::span<const FormatArg> args) {
    return Loc::Format(TextRoot + key, args);
}

std::string StoryQuestFeature::ModuleName(const std::string& lineId) {
    if (lineId == "chassis") return Loc::Get("ui/dravik_setup/chassis");
    return Loc::Get("content/module/" + lineId + "/name");
}

// Looks first for a wording made for this character, under the name's key plus the phrase's key,
// and else fills the character's name into the general phrase. A text equal to its own key is
// taken as missing.
std::string StoryQuestFeature::GiverPhrase(const std::string& key, const StoryQuestDefinition& quest) const {
    const std::string& name = Character(quest.giver).name;
    const std::string own = name + "/" + key;
    if (std::string text = Loc::Get(own); text != own) return text;
    return Format(key, Loc::Get(name));
}

std::string StoryQuestFeature::ResourceName(const std::string& resource) const {
    // Bits are currency and are named before the parse; any other name that is no resource type
    // throws, so a misspelt resource in the content shows at once.
    if (resource == BitsResource) return Loc::Get("ui/market/category_bits");
    std::optional<GameResourceType> type = ParseResourceType(resource);
    if (!type) throw std::invalid_argument("Not a resource: " + resource);
    return ResourceCatalog::DisplayName(*type, [](const std::string& key) { return Loc::Get(key); });
}

std::string StoryQuestFeature::BuildingName(const std::string& lineId) const {
    return Loc::Get("content/building/" + lineId + "/name");
}

std::string StoryQuestFeature::Status(const StoryQuestDefinition* quest) const {
    // A null quest is Locked and takes the default branch, so the branches that dereference it are
    // reached only with a quest.
    switch (State(quest)) {
        case StoryQuestState::Completed: return Text("completed");
        case StoryQuestState::Ready: return GiverPhrase("return_to", *quest);
        case StoryQuestState::Available: return GiverPhrase("npc_talk", *quest);
        default: return Text("active");
    }
}

// The line that tells the player what to do next. Available, Ready and Completed share their
// wording with Status or the giver's phrase; only for the remaining states does the goal's keyword
// choose the text and its numbers.
std::string StoryQuestFeature::Objective(const StoryQuestDefinition* quest) const {
    StoryQuestState state = State(quest);
    if (state == StoryQuestState::Available) return GiverPhrase("npc_talk", *quest);
    if (state == StoryQuestState::Completed || state == StoryQuestState::Ready) return Status(quest);
    if (!quest) return {};
    const std::string& c = quest->condition;
    int need = std::max(1, quest->amount);
    int amount = quest->amount;
    if (c == "materials") {
        std::string list;
        for (const StoryCost& cost : quest->costs) {
            if (cost.amount <= 0) continue;
            // The held amount is capped at the cost: 120 held for a cost of 50 reads "50/50".
            int held = std::min(cost.amount, inventory ? inventory->GetAmount(cost.resource) : 0);
            if (!list.empty()) list += ", ";
            list += Format("reward_amount", ResourceName(cost.resource),
                           std::to_string(held) + "/" + std::to_string(cost.amount));
        }
        return Format("materials", list);
    }
    if (c == "passage") return Format("passage", game->StoryDrillRequirement());
    if (c == "repair") return Format("repair", game->StorySawRequirement());
    if (c == "building") {
        std::vector<std::string> lines = BuildingLines(quest);
        std::string line = quest->moduleLineId;
        if (!lines.empty()) {
            line = lines.front();
            // Names the first building still below the tier, so the text moves on to the next line
            // as each is finished. If none is behind, the first line stays.
            for (const std::string& candidate : lines)
                if (BuildingTier(candidate) < need) {
                    line = candidate;
                    break;
                }
        }
        // A goal of tier 1 means building it at all, so it uses the text without a tier number.
        if (need < 2) return Format("building", BuildingName(line));
        return Format("upgrade_building", BuildingName(line), need);
    }
    if (c == "installed") return Format("installed", Loc::Get("content/module/" + quest->moduleLineId + "/name"));
    if (c == "ice_passage") return Text("ice_passage");
    if (c == "kill_type")
        return Format("kill_kind", Loc::Get("content/dravik_story/enemies/" + quest->targetId),
                      std::min(amount, ObjectiveKills(quest)), amount);
    if (c == "kill_boss") return Format("kill_boss", std::min(amount, ObjectiveKills(quest)), amount);
    if (c == "kills") return Format("kills", std::min(amount, static_cast<int>(Progress->securityKills)), amount);
    if (c == "combat_test")
        return Format("combat_test", std::min(amount, static_cast<int>(Progress->weaponTestKills)), amount);
    if (c == "wreck1") return Format("inspect_count", std::min(1, InspectedCount("wreck")), 1);
    // Counts as ProgressFraction does, without the first wreck: 2 inspected reads 1 of 2.
    if (c == "wreck3") return Format("inspect_count", std::min(2, std::max(0, InspectedCount("wreck") - 1)), 2);
    if (c == "artifact1") return Format("inspect_count", std::min(1, InspectedCount("artifact")), 1);
    if (c == "artifact3") return Format("inspect_count", std::min(2, std::max(0, InspectedCount("artifact") - 1)), 2);
    if (c == "artifact") return Format("inspect_count", std::min(amount, InspectedCount("artifact")), amount);
    if (c == "memorial") return Text("scan");
    if (c == "module_tier") return Format("upgrade_building", ModuleName(quest->moduleLineId), need);
    if (c == "upgrade") return Text("upgrade");
    // The other keywords, such as "ufo" and "base", serve as text keys themselves, so a new
    // keyword without numbers needs only its text here.
    return Text(c);
}

// ---------------------------------------------------------------------------------------------------------------
// Rewards and costs

int StoryQuestFeature::LevelScaledAmount(const std::string& resource, float multiplier) const {
    auto* market = Features ? Features->GetAppFeature<MarketFeature>() : nullptr;
    float base = market ? static_cast<float>(market->GetDynamicResourceAmount(resource)) : 0.0f;
    float offer = market ? market->GetFreeOfferAmountMultiplier() : 1.0f;
    float value = base * offer * multiplier;
    return std::max(1, static_cast<int>(std::nearbyint(value)));
}

// Turns a reward from the content into what is really granted, or nothing when it does not apply.
// The snapshot is read only for a module reward, so callers may pass an empty one for the other
// kinds.
std::optional<StoryGrantedReward> StoryQuestFeature::ResolveReward(const StoryReward& reward,
                                                                   const QuestWorldSnapshot& snapshot) const {
    StoryGrantedReward granted;
    if (!reward.module.empty()) {
        const int* tier = snapshot.moduleTiers.Find(reward.module);
        // A line the player already owns drops out of the rewards instead of blocking the
        // submission. Other refusals are kept in the list, and Submit then returns false because
        // of them.
        if (tier && *tier > 0) return std::nullopt;
        if (game && game->CanApplyModuleUpgradeKit(reward.module) == UpgradeResult::AlreadyMaxTier) return std::nullopt;
        granted.module = reward.module;
        granted.amount = 1;
    } else if (!reward.kit.empty()) {
        granted.kit = reward.kit;
        granted.amount = reward.amount;
    } else if (reward.bits >= 1) {
        granted.resource = BitsResource;
        granted.amount = reward.bits;
    } else if (!reward.resource.empty()) {
        granted.resource = reward.resource;
        granted.amount =
            reward.fixedAmount > 0 ? reward.fixedAmount : LevelScaledAmount(reward.resource, reward.multiplier);
    } else {
        return std::nullopt;
    }
    return granted;
}

// Gives the stored list for a quest already paid, else works the rewards out for now. Before
// completion the scaled amounts can therefore differ between two calls, for instance after a level
// was gained.
std::vector<StoryGrantedReward> StoryQuestFeature::ResolveRewards(const StoryQuestDefinition* quest) const {
    if (!quest) return {};
    if (Progress)
        if (const auto* stored = Progress->awarded.Find(quest->id)) return *stored;
    bool anyModule = std::any_of(quest->rewards.begin(), quest->rewards.end(),
                                 [](const StoryReward& reward) { return !reward.module.empty(); });
    // Building a snapshot is spared for quests without a module reward.
    QuestWorldSnapshot snapshot = anyModule ? Snapshot() : QuestWorldSnapshot();
    std::vector<StoryGrantedReward> resolved;
    for (const StoryReward& reward : quest->rewards)
        if (auto granted = ResolveReward(reward, snapshot)) resolved.push_back(*granted);
    return resolved;
}

// Translates each granted reward into the item type the rewards feature understands, in the same
// order. It only builds data and grants nothing, so the preview and the payment can share it.
std::shared_ptr<OpenedRewardData> StoryQuestFeature::ToRewardData(const std::vector<StoryGrantedReward>& rewards) {
    auto opened = std::make_shared<OpenedRewardData>();
    for (const StoryGrantedReward& reward : rewards) {
        if (!reward.module.empty()) {
            auto item = std::make_shared<ModuleUpgradeRewardData>();
            item->lineId = reward.module;
            opened->items.push_back(item);
        } else if (reward.kit.empty()) {
            auto item = std::make_shared<ResourceRewardData>();
            item->itemId = reward.resource;
            item->value = reward.amount;
            item->suppressAdDouble = true;
            opened->items.push_back(item);
        } else {
            auto item = std::make_shared<BuildKitRewardData>();
            item->lineId = reward.kit;
            item->amount = reward.amount;
            opened->items.push_back(item);
        }
    }
    return opened;
}

std::shared_ptr<OpenedRewardData> StoryQuestFeature::RewardData(const StoryQuestDefinition* quest) const {
    return ToRewardData(ResolveRewards(quest));
}

// One line per reward, parted by line breaks with none at the end, from the same list as
// RewardData, so text and items agree.
std::string StoryQuestFeature::RewardSummary(const StoryQuestDefinition* quest) const {
    std::string summary;
    for (const StoryGrantedReward& reward : ResolveRewards(quest)) {
        std::string line;
        if (!reward.module.empty())
            line = Format("module_reward", Loc::Get("content/module/" + reward.module + "/name"));
        else if (!reward.kit.empty())
            line = Format("reward_amount", BuildingName(reward.kit), reward.amount);
        else
            line = Format("reward_amount", ResourceName(reward.resource), reward.amount);
        if (!summary.empty()) summary += "\n";
        summary += line;
    }
    return summary;
}

// The one place where a quest's costs become a price; the goal, the spending and the refund all
// use it, so they cannot disagree. `items` is always set, and for a null quest it is an empty
// list.
ResourceCosts StoryQuestFeature::MaterialCosts(const StoryQuestDefinition* quest) const {
    auto items = std::make_shared<std::vector<std::pair<std::string, int>>>();
    if (quest)
        for (const StoryCost& cost : quest->costs) {
            if (cost.amount <= 0 || cost.resource.empty()) continue;
            auto same = std::find_if(items->begin(), items->end(),
                                     [&](const auto& item) { return item.first == cost.resource; });
            if (same != items->end())
                same->second = cost.amount;
            else
                items->emplace_back(cost.resource, cost.amount);
        }
    ResourceCosts costs;
    costs.items = items;
    return costs;
}

// Submit asks again just before spending, although a Ready state already implies it.
bool StoryQuestFeature::HasMaterials(const StoryQuestDefinition* quest) const {
    return inventory && inventory->CanAfford(MaterialCosts(quest));
}

void StoryQuestFeature::RefundStoryMaterials(const StoryQuestDefinition& quest) {
    // Exactly what TrySpend took: a resource named twice was spent once, at its last amount.
    if (!inventory) return;
    ResourceCosts spent = MaterialCosts(&quest);
    for (const auto& [resource, amount] : *spent.items) inventory->Add(resource, amount);
}
