/*
 * Turns the unlock table into wait tasks and records a feature as open when its task completes.
 * LoadData restores the opened ids and builds a new queue; a task whose requirement holds runs its
 * callback, which adds the id to the collection. The collection's event comes back to
 * OnAppFeatureEvent, which outside a load marks the progress changed and raises FeatureUnlocked.
 * That event re-checks the tasks that wait for other features, so one unlock can set off the next.
 * Initialize has to run before LoadData, because it creates the collection and the messenger.
 */
#include "App/Common/UnlocksFeature.h"

#include "App/Common/RequirementChecker.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Data/FeatureSections.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Core/Log.h"
#include "Vantle/Core/DebugUtils.h"

REGISTER_COMPONENT(UnlocksFeature);
[[maybe_unused]] static const bool UnlocksFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<UnlocksFeature>(), true);
// Plugs the table in during static initialisation, so that it is in place when the static data
// feature builds the content.
[[maybe_unused]] static const bool unlockContentPlugged =
    (MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::Unlocks,
                                  DravikFeatureUnlockContent::InitFeatureRequirements),
     true);

namespace {

// The distinct kinds inside a requirement; a composite gives its items' kinds, not its own.
void CollectKinds(const RequirementData* requirement, std::vector<RequirementTypeId>& kinds) {
    if (!requirement) return;
    if (requirement->Type() == RequirementTypeId::Composite) {
        for (const auto& item : static_cast<const Composite_RequirementData*>(requirement)->items)
            CollectKinds(item.get(), kinds);
        return;
    }
    if (std::find(kinds.begin(), kinds.end(), requirement->Type()) == kinds.end()) kinds.push_back(requirement->Type());
}

}  // namespace

WaitRequirementTask::WaitRequirementTask(RequirementPtr requirement, IAppFeatureProvider* provider,
                                         std::function<void()> callback)
    : requirementData(std::move(requirement)), features(provider), onCompleteCallback(std::move(callback)) {}

// Checks at once, so a requirement that already holds completes here without subscribing, and only
// a task still running afterwards listens. A call in any state but Init does nothing.
void WaitRequirementTask::Start() {
    if (State() != TaskState::Init || IsDisposed()) return;
    auto pin = Pin();  // completing drops the queue's hold on this task
    TaskBase::Start();
    TryComplete();
    if (State() == TaskState::Running) Listen();
}

// Subscribes only when the requirement, or an item at any depth of a composite, names another
// feature. A plain level requirement gets no events and depends on CheckFeatureRequirements. The
// flag is set before the kinds are looked at, so this decision is made once per task.
void WaitRequirementTask::Listen() {
    if (subscribed || !features) return;
    subscribed = true;
    std::vector<RequirementTypeId> kinds;
    CollectKinds(requirementData.get(), kinds);
    isListenEvents = std::find(kinds.begin(), kinds.end(), RequirementTypeId::FeatureUnlocked) != kinds.end();
    if (!isListenEvents) return;
    UnlocksFeature* unlocks = features->GetAppFeature<UnlocksFeature>();
    listenedTo = unlocks ? unlocks->Events() : nullptr;
    if (listenedTo)
        listenedTo->AddListener(int32_t(UnlocksEventType::FeatureUnlocked), this,
                                &WaitRequirementTask::OnFeatureUnlocked);
}

// Complete, Fail and Dispose all come through here; clearing the pointer makes the second call
// harmless.
void WaitRequirementTask::StopListening() {
    if (listenedTo)
        listenedTo->RemoveListener(int32_t(UnlocksEventType::FeatureUnlocked), this,
                                   &WaitRequirementTask::OnFeatureUnlocked);
    listenedTo = nullptr;
}

void WaitRequirementTask::OnFeatureUnlocked(const IEvent&) { TryComplete(); }

// The state test lets events and CheckFeatureRequirements call this on a task that has already
// ended, without effect.
void WaitRequirementTask::TryComplete() {
    if (IsDisposed() || State() != TaskState::Running || !features) return;
    if (RequirementChecker::Check(requirementData, *features)) Complete();
}

void WaitRequirementTask::Complete() {
    // Comes before the callback, so the FeatureUnlocked event that the callback leads to does not
    // reach this task again.
    StopListening();
    if (State() == TaskState::Complete || State() == TaskState::Failed) {
        TaskBase::Complete();
        return;
    }
    auto pin = Pin();
    // Taken out of the member before the base completes, since a disposal on the way would clear
    // it. The pin keeps the task alive until the callback has returned.
    auto callback = std::move(onCompleteCallback);
    onCompleteCallback = nullptr;
    TaskBase::Complete();
    if (callback) callback();
}

void WaitRequirementTask::Fail() {
    StopListening();
    TaskBase::Fail();
}

void WaitRequirementTask::Dispose() {
    if (IsDisposed()) return;
    StopListening();
    TaskBase::Dispose();
    requirementData = nullptr;
    features = nullptr;
    // Dropped without being run: a disposed wait opens nothing.
    onCompleteCallback = nullptr;
}

std::string UnlocksFeature::Type() const { return FeatureId::Unlocks; }

void UnlocksFeature::Initialize(IAppFeatureProvider& provider) {
    // Set before the one-time part below, so a repeated pass still renews the registry.
    features = &provider;
    Initialize();
}

bool UnlocksFeature::Initialize() {
    if (!VantleBehaviour::Initialize()) return false;
    events = std::make_unique<EventMessenger>();
    unlockedFeatures = std::make_unique<UniqueValueCollection<std::string>>("Unlocks");
    unlockedFeatures->Events()->AddAnyEventListener(this, &UnlocksFeature::OnAppFeatureEvent);
    return true;
}

const OrderedMap<std::string, RequirementPtr>* UnlocksFeature::FeatureRequirements() const {
    StaticDataFeature* staticData = features ? features->GetAppFeature<StaticDataFeature>() : nullptr;
    const StaticAppData* content = staticData ? staticData->staticAppData() : nullptr;
    return content ? &content->featureRequirements : nullptr;
}

// The Impossible test comes before the collection, so DailyTasks reads as closed under the
// built-in table even if its id was saved. An id that the table does not name is judged by the
// collection alone.
bool UnlocksFeature::IsFeatureUnlocked(const std::string& featureId) const {
    if (IsDisposed() || !unlockedFeatures) return false;
    if (const auto* table = FeatureRequirements())
        if (const RequirementPtr* requirement = table->Find(featureId);
            requirement && *requirement && (*requirement)->Type() == RequirementTypeId::Impossible)
            return false;
    return unlockedFeatures->ContainsItem(featureId);
}

// Does not ask the requirement. A wait task still pending for the id stays, and later adds an id
// that is already there.
void UnlocksFeature::SetAppFeatureUnlocked(const std::string& featureId) {
    if (unlockedFeatures) unlockedFeatures->AddItem(featureId);
}

// The opened ids must be in place before the tasks are made, because CreateUnlockFeatureTasks
// skips features that are open. Without a saved section the collection is emptied, so nothing
// carries over from an earlier load.
void UnlocksFeature::LoadData(const UserProgressData& data) {
    if (!unlockedFeatures) return;
    auto section = data.GetFeatureProgressData<UnlocksProgressData>(FeatureId::Unlocks);
    if (section)
        unlockedFeatures->SetValues(section->features, false);
    else
        unlockedFeatures->Clear(true);
    // A further load replaces the queue, so there are not two waits for one feature.
    if (taskQueue) taskQueue->Dispose();
    taskQueue = nullptr;
    CreateUnlockFeatureTasks();
}

void UnlocksFeature::CreateUnlockFeatureTasks() {
    taskQueue = std::make_shared<TaskQueue>(TaskQueueMode::NeverFail, true, false);
    taskQueue->Start();
    const auto* table = FeatureRequirements();
    if (!table) return;
    // A copy: a completion inside this loop may add ids and raise events whose listeners read the table.
    std::vector<std::pair<std::string, RequirementPtr>> entries;
    for (const auto& [id, requirement] : const_cast<OrderedMap<std::string, RequirementPtr>&>(*table))
        entries.emplace_back(id, requirement);
    // Each callback tests this reference, so one that runs after the feature is gone does nothing.
    Ref<UnlocksFeature> self(this);
    for (const auto& [id, requirement] : entries) {
        // An Impossible entry never counts as open, so it gets a task too, one that never
        // completes.
        if (IsFeatureUnlocked(id)) continue;
        auto task = std::make_shared<WaitRequirementTask>(requirement, features, [self, id = id] {
            if (self) self->SetAppFeatureUnlocked(id);
        });
        taskQueue->AddTask(task);
        // Starts the task only if adding it to the queue has not done so.
        if (task->State() == TaskState::Init) task->Start();
    }
}

void UnlocksFeature::CheckFeatureRequirements() {
    if (!taskQueue) return;
    // Walks a list of its own, because a task that completes may leave the queue during the loop;
    // the shared pointers keep the tasks alive meanwhile.
    std::vector<std::shared_ptr<ITask>> tasks = taskQueue->SubTasks();
    for (const auto& task : tasks)
        if (auto* wait = dynamic_cast<WaitRequirementTask*>(task.get())) wait->TryComplete();
}

void UnlocksFeature::OnAppFeatureEvent(const IEvent& event) {
    UserProgressFeature* progress = features ? features->userProgress() : nullptr;
    // A change during a load is logged but neither marked as progress nor announced; the
    // collection keeps it.
    if (progress && progress->isLoading) {
        Log::Warning("Unexpected event{}({})", event.EventType(), DebugUtils::ShortTypeName(typeid(event)));
        return;
    }
    // Any change of the collection counts for saving, but only an added item goes on as
    // FeatureUnlocked.
    if (progress) progress->SetChangedFlag(false);
    if (event.EventType() != int32_t(CollectionEventType::ItemAdded) || !events) return;
    if (const auto* added = event.As<ItemCollectionEvent<std::string>>())
        events->Raise(SimpleEvent<std::string>(UnlocksEventType::FeatureUnlocked, added->itemId));
}

void UnlocksFeature::SaveData(UserProgressData& data) {
    auto section = std::make_shared<UnlocksProgressData>();
    section->type = FeatureId::Unlocks;
    if (unlockedFeatures) section->features = unlockedFeatures->GetAllItems(true);
    data.SetFeatureProgressData(FeatureId::Unlocks, section);
}

void UnlocksFeature::Dispose() {
    if (IsDisposed()) return;
    // The queue goes first, while the messenger that its tasks listen to still works.
    if (taskQueue) taskQueue->Dispose();
    taskQueue = nullptr;
    if (unlockedFeatures) {
        unlockedFeatures->Events()->RemoveAnyEventListener(this, &UnlocksFeature::OnAppFeatureEvent);
        unlockedFeatures->Dispose();
    }
    if (events) events->Dispose();
    VantleBehaviour::Dispose();
}

namespace DravikFeatureUnlockContent {

// Fills the table with minimum levels. A vehicle at level 9 meets the needs of Market,
// RewardedAds, Vip (6) and BattlePass (8), but not yet of Bases and DailyDeals (10). DailyTasks is
// Impossible and stays closed at every level.
void InitFeatureRequirements(StaticAppData& staticAppData) {
    auto level = [](int32_t value) {
        auto requirement = std::make_shared<DravikLevelReached_RequirementData>();
        requirement->level = value;
        return requirement;
    };
    auto& table = staticAppData.featureRequirements;
    table.Set(FeatureUnlockId::DailyTasks, std::make_shared<Impossible_RequirementData>());
    table.Set(FeatureUnlockId::Market, level(6));
    table.Set(FeatureUnlockId::BattlePass, level(8));
    table.Set(FeatureUnlockId::RewardedAds, level(6));
    table.Set(FeatureUnlockId::Vip, level(6));
    table.Set(FeatureUnlockId::Bases, level(10));
    table.Set(FeatureUnlockId::DailyDeals, level(10));
}

}  // namespace DravikFeatureUnlockContent
