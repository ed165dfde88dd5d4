// Features of the meta layer that open once the vehicle has grown: the unlock table says what each needs, and
// UnlocksFeature remembers which have opened (the save section "Unlocks") and runs one wait task for each of the
// others. A task ends at the first check point where its requirement holds: its start, a FeatureUnlocked event
// (for requirements that name another feature), or CheckFeatureRequirements, which the game feature calls when the
// session starts and after every upgrade of the vehicle.
// Rules: an opened feature stays open even when its requirement no longer holds; a feature whose requirement is
// Impossible is never open, whatever the save says.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "App/Data/RequirementData.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeature.h"
#include "Vantle/Core/Collections/ObservableCollections.h"
#include "Vantle/Core/Tasks/TaskBase.h"
#include "Vantle/Core/Tasks/TaskQueue.h"

enum class UnlocksEventType { _First = 3500, FeatureUnlocked = 3501, Last = 3502 };

// Waits for one requirement and then runs its callback once.
class WaitRequirementTask : public TaskBase {
public:
    WaitRequirementTask(RequirementPtr requirementData, IAppFeatureProvider* features,
                        std::function<void()> onCompleteCallback);

    void Start() override;
    void Fail() override;
    void Dispose() override;
    // Completes when running and the requirement holds now.
    void TryComplete();

    RequirementPtr requirementData;
    IAppFeatureProvider* features = nullptr;
    std::function<void()> onCompleteCallback;
    bool isListenEvents = false;

protected:
    void Complete() override;

private:
    void Listen();
    void StopListening();
    void OnFeatureUnlocked(const IEvent& event);

    EventMessenger* listenedTo = nullptr;
    bool subscribed = false;
};

class UnlocksFeature : public VantleBehaviour,
                       public IAppFeature,
                       public IStorableAppFeature,
                       public IHaveEventsAppFeature {
public:
    using VantleBehaviour::Initialize;

    void Initialize(IAppFeatureProvider& features) override;
    bool Initialize() override;
    void Dispose() override;
    std::string Type() const override;
    EventMessenger* Events() const override { return events.get(); }

    // Takes the saved ids and starts a wait task for every feature of the table that is not open.
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;

    bool IsFeatureUnlocked(const std::string& featureId) const;
    // Opens a feature; an id already open changes nothing.
    void SetAppFeatureUnlocked(const std::string& featureId);
    // Re-checks every pending wait task now.
    void CheckFeatureRequirements();

    // The unlock table of the static content; none before the content exists.
    const OrderedMap<std::string, RequirementPtr>* FeatureRequirements() const;

private:
    void CreateUnlockFeatureTasks();
    void OnAppFeatureEvent(const IEvent& event);

    IAppFeatureProvider* features = nullptr;
    std::unique_ptr<EventMessenger> events;
    std::unique_ptr<UniqueValueCollection<std::string>> unlockedFeatures;
    std::shared_ptr<TaskQueue> taskQueue;
};

// The built-in unlock table.
namespace DravikFeatureUnlockContent {

void InitFeatureRequirements(StaticAppData& staticAppData);

}  // namespace DravikFeatureUnlockContent
