/*
 * Keeps the player's quest record and a live view of the game world, and works out quest states
 * from both through a pluggable evaluator. Game reports enter by the sink, may patch the record or
 * the world view, and then run TouchProgress, which records new completions, raises events and
 * sets the badge. Reconcile replaces the whole world view and has to come after LoadData, because
 * without a record it returns at once. A claim is written to the record before its reward is
 * queued and its event raised. The parser at the end fills the quest list that the queries read.
 */
#include "App/Notebook/NotebookFeature.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "App/Ads/AdsFeature.h"
#include "App/Analytics/AnalyticsFeature.h"
#include "App/Common/IStoryJournal.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/Notebook/NotebookWindow.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "Engine/Core/Log.h"
#include "Game/Common/EnemyRegistry.h"
#include "GameCore/JsonConfigLoader.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Core/Events/SimpleEvent.h"
#include "Vantle/Json/JsonUtils.h"

REGISTER_COMPONENT(NotebookFeature);

namespace {

// The comma expression runs the registration during static initialization and yields true just to
// give the constant a value.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<NotebookFeature>(), true);
[[maybe_unused]] const bool contentLoader =
    (MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::Notebook, DravikQuestContent::InitNotebookConfig),
     true);

// Quests() returns a reference, so its empty result has to be an object that outlives the call.
const std::vector<QuestTemplate> NoQuests;

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void AddUnique(std::vector<std::string>& list, const std::string& value) {
    if (!Contains(list, value)) list.push_back(value);
}

// Serves lists of other element types, such as the int passage ids. For a list of strings both
// overloads match equally well and the language prefers the plain function above.
template <class T>
void AddUnique(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Names for the developer log. The default branch stands for InProgress, so a newly added state
// would print as that until it gets its own case.
const char* StateName(QuestState state) {
    switch (state) {
        case QuestState::Claimable: return "Claimable";
        case QuestState::Claimed: return "Claimed";
        default: return "InProgress";
    }
}

}  // namespace

// --- The progress sink ---

void NotebookFeature::GameProgressSink::OnResourceCollected(GameResourceType type, int amount) {
    // The sink holds the feature by reference and the feature owns the sink, so the reference
    // stays valid as long as the sink does. A report is handled in full, events included, before
    // this call returns to the game.
    feature.OnResourceCollected(type, amount);
}
void NotebookFeature::GameProgressSink::OnEnemyKilled(const std::string& enemyId, const std::string& prefabId,
                                                      const std::string& bossId) {
    feature.OnEnemyKilled(enemyId, prefabId, bossId);
}
void NotebookFeature::GameProgressSink::OnDravikRespawned() { feature.OnDravikRespawned(); }
void NotebookFeature::GameProgressSink::OnModuleUpgraded(const std::string& lineId, int newTier) {
    feature.OnModuleUpgraded(lineId, newTier);
}
void NotebookFeature::GameProgressSink::OnLoadoutChanged() { feature.OnLoadoutChanged(); }
void NotebookFeature::GameProgressSink::OnWallPassageOpened(int passageId) { feature.OnWallPassageOpened(passageId); }
void NotebookFeature::GameProgressSink::OnBossDefeated(const std::string& bossId) { feature.OnBossDefeated(bossId); }
void NotebookFeature::GameProgressSink::OnConstructionSiteCompleted(const std::string& siteId) {
    feature.OnConstructionSiteCompleted(siteId);
}
void NotebookFeature::GameProgressSink::OnMaxHpChanged(float maxHp) { feature.OnMaxHpChanged(maxHp); }
void NotebookFeature::GameProgressSink::Reconcile(const QuestWorldSnapshot& snapshot) { feature.Reconcile(snapshot); }

// --- Life ---

void NotebookFeature::OnCreate() {
    VantleBehaviour::OnCreate();
    events = std::make_unique<EventMessenger>();
}

// The registry pointer is stored before the base is asked, so a repeated call can still replace it
// while the sink and the window are left as they are.
void NotebookFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    if (!VantleBehaviour::Initialize()) return;
    sink = std::make_unique<GameProgressSink>(*this);
    CreateWindow();
}

// Resolves the template address, fetches the prefab and builds the window from it. If either
// lookup fails, popup stays empty and the feature goes on without a window: quests are still
// tracked and claimed, and Show has just the story journal to offer.
void NotebookFeature::CreateWindow() {
    const UiTemplateConfig* templates = EconomyContext::UiTemplates();
    std::optional<std::string> address = templates ? templates->Resolve(UiKeys::NotebookWindow) : std::nullopt;
    auto source = address ? EconomyContext::TemplateAt(*features, *address) : nullptr;
    if (!source) {
        Log::Warning("[Notebook] Popup prefab not found at {}", address.value_or(""));
        return;
    }
    popup = Ref<NotebookWindow>(ModalWindow::Create<NotebookWindow>(source.get(), false, false));
    if (popup) popup->Init(*features, *this);
}

// The window goes first, while the messenger still exists, because its own Dispose removes its
// listeners from that messenger. The messenger is disposed last but not reset, so Events() still
// returns the object afterwards.
void NotebookFeature::Dispose() {
    if (IsDisposed()) return;
    if (popup) popup->Dispose();
    popup = Ref<NotebookWindow>();
    progress.reset();
    world.reset();
    VantleBehaviour::Dispose();
    features = nullptr;
    if (events) events->Dispose();
}

// Just stores the evaluator. Quests are not evaluated here, so completions under the new one are
// recorded at the next report or Reconcile.
void NotebookFeature::SetConditionEvaluator(std::shared_ptr<IQuestConditionEvaluator> evaluator) {
    activeEvaluator = std::move(evaluator);
}

void NotebookFeature::Show() {
    auto* story = features ? features->GetAppFeature<IStoryJournal>() : nullptr;
    if (story && story->TryShowJournal()) return;
    if (popup) popup->Show();
}

// --- Save section ---

void NotebookFeature::LoadData(const UserProgressData& data) {
    // The record is a clone, and SaveData hands out another clone, so changes made during play do
    // not reach the object held by the UserProgressData.
    auto section = data.GetFeatureProgressData<NotebookProgressData>(SectionType);
    if (section) {
        progress = std::static_pointer_cast<NotebookProgressData>(section->MakeClone());
    } else {
        progress = std::make_shared<NotebookProgressData>();
        progress->type = SectionType;
    }
    // Only counts and shows. Quests whose condition already holds are not recorded as completed
    // here; that waits for the next report or Reconcile.
    RefreshAlert();
}

void NotebookFeature::SaveData(UserProgressData& data) {
    if (progress) data.SetFeatureProgressData(SectionType, progress->MakeClone());
}

// --- Queries ---

const std::vector<QuestTemplate>& NotebookFeature::Quests() const {
    auto* staticData = features ? features->GetAppFeature<StaticDataFeature>() : nullptr;
    const StaticAppData* content = staticData ? staticData->staticAppData() : nullptr;
    return content ? content->notebookConfig.quests : NoQuests;
}

// The result points into the static content and dangles once ParseNotebookConfig assigns a new
// config, so it should not be kept. If two quests share an id, the first in document order is
// found.
const QuestTemplate* NotebookFeature::FindQuest(const std::string& questId) const {
    const auto& quests = Quests();
    auto found = std::find_if(quests.begin(), quests.end(), [&](const QuestTemplate& q) { return q.id == questId; });
    return found == quests.end() ? nullptr : &*found;
}

// Asks the evaluator first and falls back on the saved lists when it does not report completion.
// This keeps a finished quest finished after its condition stops holding: if the evaluator says 3
// of 5 but the id is in completedQuestIds, the result is complete with max(3, 5), so 5 of 5.
// Without an evaluator a recorded quest reads 1 of 1 and an unrecorded one 0 of 1. The world view
// and the record are passed as raw pointers and may be null.
void NotebookFeature::Evaluate(const QuestTemplate* quest, int& current, int& target, bool& complete) const {
    current = 0;
    target = 1;
    complete = false;
    if (!quest) return;
    if (activeEvaluator) {
        activeEvaluator->Evaluate(quest, world.get(), progress.get(), current, target, complete);
        if (complete) return;
    }
    if (progress &&
        (Contains(progress->claimedQuestIds, quest->id) || Contains(progress->completedQuestIds, quest->id))) {
        complete = true;
        current = std::max(current, target);
    }
}

QuestState NotebookFeature::GetQuestState(const std::string& questId) const {
    return StateOf(questId, FindQuest(questId));
}

// The claimed list is checked by id before the quest is evaluated, so a claimed id stays Claimed
// even if the content no longer has it. A null quest with an unclaimed id evaluates as not
// complete and comes out InProgress.
QuestState NotebookFeature::StateOf(const std::string& questId, const QuestTemplate* quest) const {
    if (progress && Contains(progress->claimedQuestIds, questId)) return QuestState::Claimed;
    int current = 0, target = 1;
    bool complete = false;
    Evaluate(quest, current, target, complete);
    return complete ? QuestState::Claimable : QuestState::InProgress;
}

void NotebookFeature::GetQuestProgress(const std::string& questId, int& current, int& target) const {
    bool complete = false;
    Evaluate(FindQuest(questId), current, target, complete);
}

int NotebookFeature::GetUnclaimedCount() const {
    int count = 0;
    // Each quest as it stands, not looked up again by its id (the ids of the content are its own).
    for (const QuestTemplate& quest : Quests())
        if (StateOf(quest.id, &quest) == QuestState::Claimable) ++count;
    return count;
}

// --- Completion and claims ---

bool NotebookFeature::RefreshCompletedQuests() {
    if (!progress) return false;
    bool changed = false;
    for (const QuestTemplate& quest : Quests()) {
        if (Contains(progress->completedQuestIds, quest.id) || Contains(progress->claimedQuestIds, quest.id)) continue;
        int current = 0, target = 1;
        bool complete = false;
        Evaluate(&quest, current, target, complete);
        if (!complete) continue;
        // Recorded before the event, so a listener that asks for the quest's state, or triggers
        // another refresh, already finds it completed.
        progress->completedQuestIds.push_back(quest.id);
        events->Raise(SimpleEvent<std::string>(NotebookEventType::QuestCompleted, quest.id));
        if (auto* analytics = features ? features->GetAppFeature<AnalyticsFeature>() : nullptr)
            analytics->SendQuestCompleted(quest.id);
        Log::Info("[Notebook] Quest completed: {}", quest.id);
        changed = true;
    }
    return changed;
}

// Does nothing without the meta UI. The count is worked out afresh from the quest states, so the
// badge cannot drift from them.
void NotebookFeature::RefreshAlert() {
    auto* metaUi = features ? features->GetAppFeature<MetaUiFeature>() : nullptr;
    if (!metaUi) return;
    int count = GetUnclaimedCount();
    metaUi->SetNotebookAlert(count > 0, count);
}

void NotebookFeature::MarkChanged() const {
    if (features) EconomyContext::MarkChanged(*features, false);
}

void NotebookFeature::TouchProgress(bool markChanged) {
    // RefreshCompletedQuests has to stand on the left of the operator: with the operands swapped,
    // a true markChanged would short-circuit it and new completions would not be recorded.
    if (RefreshCompletedQuests() || markChanged) MarkChanged();
    events->Raise(SimpleEvent<>(NotebookEventType::ProgressChanged));
    RefreshAlert();
}

// Checks everything that can refuse the claim before changing anything. A quest without a reward
// returns false and stays Claimable.
bool NotebookFeature::ClaimQuest(const std::string& questId) {
    // A claim is recorded in the profile's section, so none is taken before that section is read.
    if (!progress || GetQuestState(questId) != QuestState::Claimable) return false;
    const QuestTemplate* quest = FindQuest(questId);
    if (!quest || !quest->reward) return false;
    // From here on the state reads Claimed, so a second claim of the same id, even from a listener
    // of the events below, is refused. The id also stays in completedQuestIds, which does no harm
    // because StateOf looks at the claimed list first.
    progress->claimedQuestIds.push_back(questId);
    auto* rewards = features ? features->GetAppFeature<RewardsFeature>() : nullptr;
    auto opened = rewards ? rewards->OpenReward(quest->reward.get(), nullptr) : nullptr;
    // A reward that opens to nothing has nothing to show or grant, and the queue refuses it.
    if (opened && !opened->items.empty()) {
        // An opened reward implies that features is set, as the rewards feature came from it.
        // Doubling by ad is offered only if there is an ads config and it allows this for quests.
        auto* ads = features->GetAppFeature<AdsFeature>();
        const AdsConfig* config = ads ? ads->Config() : nullptr;
        rewards->AddPendingReward(opened, true, nullptr, config && config->questsAllowDoubleByAd,
                                  AdPlacementId::RewardPopupDouble);
    }
    MarkChanged();
    // Raised after the claim is recorded and the save marked, so a window that redraws in response
    // shows the quest as Claimed.
    events->Raise(SimpleEvent<std::string>(NotebookEventType::QuestClaimed, questId));
    RefreshAlert();
    if (auto* analytics = features ? features->GetAppFeature<AnalyticsFeature>() : nullptr)
        analytics->SendQuestRewardClaimed(questId);
    Log::Info("[Notebook] Claimed quest {}", questId);
    return true;
}

// A one-way flag: repeated calls return early and neither mark the save nor raise ProgressChanged
// again. MarkMarketPurchase works the same way.
void NotebookFeature::MarkBattlePassCompleted() {
    if (!progress || progress->hasCompletedBattlePass) return;
    progress->hasCompletedBattlePass = true;
    TouchProgress(true);
}

void NotebookFeature::MarkMarketPurchase() {
    if (!progress || progress->hasPurchasedFromMarket) return;
    progress->hasPurchasedFromMarket = true;
    TouchProgress(true);
}

// --- Progress reports ---

void NotebookFeature::AddKilledFamily(const std::string& family) {
    if (progress && !family.empty()) AddUnique(progress->killedFamilies, family);
}

// The amount is tested for being positive but not stored; the report serves to have the quests
// evaluated again.
void NotebookFeature::OnResourceCollected(GameResourceType, int amount) {
    if (amount <= 0 || !progress) return;
    TouchProgress(true);
}

// Needs the record but not the world view. The enemy's family goes into the saved record, so it
// lasts, while the kill total and the boss id go into the world view and are skipped when there is
// none.
void NotebookFeature::OnEnemyKilled(const std::string& enemyId, const std::string& prefabId,
                                    const std::string& bossId) {
    if (!progress) return;
    if (world) ++world->totalEnemiesKilled;
    if (auto family = EnemyFamilyId::Resolve(enemyId, prefabId)) AddKilledFamily(*family);
    if (world && !bossId.empty()) AddUnique(world->defeatedBossIds, bossId);
    TouchProgress(true);
}

void NotebookFeature::OnDravikRespawned() {
    if (!progress) return;
    progress->hasDiedAndRespawned = true;
    TouchProgress(true);
}

// An empty lineId means the chassis, which has its own tier field; any other id sets the tier of
// that module line. The saved flag is set even without a world view.
void NotebookFeature::OnModuleUpgraded(const std::string& lineId, int newTier) {
    if (!progress) return;
    progress->hasUpgradedAny = true;
    if (world) {
        if (lineId.empty())
            world->chassisTier = newTier;
        else
            world->moduleTiers.Set(lineId, newTier);
    }
    TouchProgress(true);
}

// Takes a fresh snapshot from the game and moves over just the fields listed here. Kill total,
// defeated bosses, opened passages and finished sites keep the values gathered from earlier
// reports. Without a snapshot the old view stays and the quests are still evaluated.
void NotebookFeature::OnLoadoutChanged() {
    if (!world) return;
    auto* game = features ? features->GetAppFeature<IGameFeature>() : nullptr;
    if (std::optional<QuestWorldSnapshot> fresh = game ? game->BuildQuestWorldSnapshot() : std::nullopt) {
        world->moduleTiers = std::move(fresh->moduleTiers);
        world->installedLineIds = std::move(fresh->installedLineIds);
        world->baseLoadoutTiers = std::move(fresh->baseLoadoutTiers);
        world->chassisTier = fresh->chassisTier;
        world->maxHp = fresh->maxHp;
        world->baseBuildingLineMaxTiers = std::move(fresh->baseBuildingLineMaxTiers);
        world->totalPopulation = fresh->totalPopulation;
    }
    // No saved field was touched, so false is passed and the save is marked only if the new
    // loadout completes a quest.
    TouchProgress(false);
}

// Without a world view the report is dropped. A passage id that is already listed is not added
// twice, but the quests are still evaluated and the save marked.
void NotebookFeature::OnWallPassageOpened(int passageId) {
    if (!world) return;
    AddUnique(world->openedWallPassageIds, passageId);
    TouchProgress(true);
}

void NotebookFeature::OnBossDefeated(const std::string& bossId) {
    if (!world || bossId.empty()) return;
    AddUnique(world->defeatedBossIds, bossId);
    // Every boss whose id names neither lava nor a golem counts as a robot kill.
    if (EnemyFamilyId::Resolve(bossId, "MetalRobot") == std::string(EnemyFamilyId::Robot))
        AddKilledFamily(std::string(EnemyFamilyId::Robot));
    TouchProgress(true);
}

void NotebookFeature::OnConstructionSiteCompleted(const std::string& siteId) {
    if (!world || siteId.empty()) return;
    AddUnique(world->completedConstructionSiteIds, siteId);
    TouchProgress(true);
}

// The value replaces the old one, so the view follows a drop in maximum health too; a quest
// completed earlier stays completed through the saved list.
void NotebookFeature::OnMaxHpChanged(float maxHp) {
    if (!world) return;
    world->maxHp = maxHp;
    TouchProgress(true);
}

// The snapshot is copied, so the caller keeps its own. The order matters: the new view and the
// killed family come first, then the evaluator may react to them, and only then are completions
// recorded. QuestCompleted can still be raised from here.
void NotebookFeature::Reconcile(const QuestWorldSnapshot& snapshot) {
    if (!progress) return;
    world = std::make_unique<QuestWorldSnapshot>(snapshot);
    if (!world->defeatedBossIds.empty()) AddKilledFamily(std::string(EnemyFamilyId::Robot));
    if (activeEvaluator) activeEvaluator->OnWorldReconciled(world.get(), progress.get());
    RefreshCompletedQuests();
    MarkChanged();
    RefreshAlert();
}

// --- Developer tools ---

void NotebookFeature::DebugLogQuestStates() const {
    for (const QuestTemplate& quest : Quests()) {
        int current = 0, target = 1;
        GetQuestProgress(quest.id, current, target);
        Log::Info("[Notebook] {}: {} {}/{}", quest.id, StateName(GetQuestState(quest.id)), current, target);
    }
}

// Tries the first Claimable quest in document order and then stops, whether or not the claim
// succeeded.
void NotebookFeature::DebugClaimNext() {
    for (const QuestTemplate& quest : Quests()) {
        if (GetQuestState(quest.id) != QuestState::Claimable) continue;
        if (ClaimQuest(quest.id))
            Log::Info("[Notebook] Debug-claimed {}", quest.id);
        else
            Log::Info("[Notebook] Failed to claim {}", quest.id);
        return;
    }
    Log::Info("[Notebook] No claimable quest.");
}

// --- Content ---

namespace DravikQuestContent {

// Builds a complete config aside and assigns it at the end, replacing the former quest list. A
// missing or non-array "quests" node therefore gives an empty list. An unknown category or a
// missing moduleLineIds leaves the template's default, and a missing amount becomes 0.
void ParseNotebookConfig(const JsonNode& root, StaticAppData& staticAppData) {
    NotebookConfig config;
    if (const JsonNode* quests = JsonUtils::GetNode(&root, "quests"); quests && quests->is_array()) {
        for (const JsonNode& node : *quests) {
            QuestTemplate quest;
            quest.id = JsonUtils::GetString(&node, "id");
            std::string category = JsonUtils::GetString(&node, "category");
            if (category == "Dravik")
                quest.category = QuestCategory::Dravik;
            else if (category == "Enemies")
                quest.category = QuestCategory::Enemies;
            else if (category == "Planet")
                quest.category = QuestCategory::Planet;
            quest.title = JsonUtils::GetString(&node, "title");
            quest.description = JsonUtils::GetString(&node, "description");
            quest.condition = JsonUtils::GetString(&node, "condition");
            quest.reward = RewardDataJsonUtil::Parse(JsonUtils::GetNode(&node, "reward"));
            quest.amount = JsonUtils::GetInt(&node, "amount", 0);
            quest.resourceId = JsonUtils::GetString(&node, "resourceId");
            quest.enemyFamily = JsonUtils::GetString(&node, "enemyFamily");
            quest.bossId = JsonUtils::GetString(&node, "bossId");
            quest.siteId = JsonUtils::GetString(&node, "siteId");
            if (auto lines = JsonUtils::GetStringList(JsonUtils::GetNode(&node, "moduleLineIds")))
                quest.moduleLineIds = std::move(*lines);
            quest.buildingLineId = JsonUtils::GetString(&node, "buildingLineId");
            config.quests.push_back(std::move(quest));
        }
    }
    staticAppData.notebookConfig = std::move(config);
}

void InitNotebookConfig(StaticAppData& staticAppData) {
    // Cleared first, so a failed load leaves no quests rather than those of an earlier load.
    staticAppData.notebookConfig = NotebookConfig();
    BalanceLoading::LoadAttempts(EconomyContext::Resources(), EconomyContext::ContentPath("DravikQuestContent"),
                                 "NotebookConfigJsonLoader", false, [&](const JsonNode& root) {
                                     ParseNotebookConfig(root, staticAppData);
                                     return true;
                                 });
}

}  // namespace DravikQuestContent
