// The notebook: a fixed list of achievement-like quests from the content document "DravikQuestContent". A quest is
// InProgress until its condition holds, Claimable from then on (even if the condition stops holding) and Claimed
// once its reward has gone to the pending-reward queue. The running game's progress reports arrive through the
// feature's own progress sink; after each one the quests are evaluated again, new completions recorded, the events
// raised, the save marked and the meta HUD's notebook badge set. Saved as the section "Notebook".
// Rule: the world view is never saved; it is rebuilt from the running game at every Reconcile, and what must last
// lives in the saved flags and lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Common/INotebookMarks.h"
#include "App/Data/FeatureSections.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeature.h"
#include "App/Notebook/QuestConditionEvaluator.h"
#include "Engine/Core/Ref.h"
#include "GameCore/PlayContracts.h"
#include "GameCore/QuestWorldSnapshot.h"
#include "Vantle/Core/Events/EventMessenger.h"

class NotebookWindow;

enum class NotebookEventType {
    _First = 3700,
    ProgressChanged = 3701,  // no value
    QuestCompleted = 3702,   // value: quest id
    QuestClaimed = 3703,     // value: quest id
    Last = 3704
};

class NotebookFeature : public VantleBehaviour,
                        public IAppFeature,
                        public IStorableAppFeature,
                        public IHaveEventsAppFeature,
                        public INotebookMarks {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* SectionType = "Notebook";

    // Forwards every report to the feature's operation of the same name; module purchases are ignored.
    class GameProgressSink : public IGameProgressSink {
    public:
        explicit GameProgressSink(NotebookFeature& feature) : feature(feature) {}
        void OnResourceCollected(GameResourceType type, int amount) override;
        void OnEnemyKilled(const std::string& enemyId, const std::string& prefabId, const std::string& bossId) override;
        void OnDravikRespawned() override;
        void OnModuleUpgraded(const std::string& lineId, int newTier) override;
        void OnModulePurchased(const std::string&, int) override {}
        void OnLoadoutChanged() override;
        void OnWallPassageOpened(int passageId) override;
        void OnBossDefeated(const std::string& bossId) override;
        void OnConstructionSiteCompleted(const std::string& siteId) override;
        void OnMaxHpChanged(float maxHp) override;
        void Reconcile(const QuestWorldSnapshot& snapshot) override;

    private:
        NotebookFeature& feature;
    };

    std::string Type() const override { return SectionType; }
    // Keeps the registry; the first call creates the progress sink and the window.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    // Takes the section (missing lists made empty) or starts a fresh one; then sets the badge. Marks nothing.
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;
    EventMessenger* Events() const override { return events.get(); }
    IGameProgressSink* ProgressSink() const { return sink.get(); }

    // Replaces the evaluator (the shell plugs in the game's after the second feature pass); none is allowed.
    void SetConditionEvaluator(std::shared_ptr<IQuestConditionEvaluator> evaluator);
    // Opens the story journal while a connected story can show it, else the notebook window when it exists.
    void Show();

    // The quests of the static content in document order; empty without it.
    const std::vector<QuestTemplate>& Quests() const;
    QuestState GetQuestState(const std::string& questId) const;
    // The quest's evaluation; 0 of 1 for an id that is not in the content. A recorded quest reports its target.
    void GetQuestProgress(const std::string& questId, int& current, int& target) const;
    int GetUnclaimedCount() const;
    // Queues the reward of a Claimable quest; false (nothing changed) for any other quest or one without a reward.
    bool ClaimQuest(const std::string& questId);
    void MarkBattlePassCompleted() override;
    void MarkMarketPurchase() override;

    // --- Progress reports (patch the world view or the flags, then touch) ---
    void OnResourceCollected(GameResourceType type, int amount);
    void OnEnemyKilled(const std::string& enemyId, const std::string& prefabId, const std::string& bossId);
    void OnDravikRespawned();
    void OnModuleUpgraded(const std::string& lineId, int newTier);
    void OnLoadoutChanged();
    void OnWallPassageOpened(int passageId);
    void OnBossDefeated(const std::string& bossId);
    void OnConstructionSiteCompleted(const std::string& siteId);
    void OnMaxHpChanged(float maxHp);
    // Adopts a whole new world view; marks the save changed whatever changed, raises no ProgressChanged.
    void Reconcile(const QuestWorldSnapshot& snapshot);
    // Records completions, marks the save when something completed or when asked, raises ProgressChanged and sets
    // the badge.
    void TouchProgress(bool markChanged);

    // Developer tools.
    void DebugLogQuestStates() const;
    void DebugClaimNext();

protected:
    void OnCreate() override;

private:
    // The tests' view of the stored record, the world view and the window.
    friend struct NotebookFeatureProbe;

    const QuestTemplate* FindQuest(const std::string& questId) const;
    void Evaluate(const QuestTemplate* quest, int& current, int& target, bool& complete) const;
    // The state of a quest of the content (or none: an id the content lacks).
    QuestState StateOf(const std::string& questId, const QuestTemplate* quest) const;
    bool RefreshCompletedQuests();
    void RefreshAlert();
    void AddKilledFamily(const std::string& family);
    void MarkChanged() const;
    void CreateWindow();

    std::unique_ptr<EventMessenger> events;
    std::unique_ptr<GameProgressSink> sink;
    std::shared_ptr<NotebookProgressData> progress;
    IAppFeatureProvider* features = nullptr;
    Ref<NotebookWindow> popup;
    std::unique_ptr<QuestWorldSnapshot> world;
    std::shared_ptr<IQuestConditionEvaluator> activeEvaluator;
};

// The notebook's content document.
namespace DravikQuestContent {
// Reads "DravikQuestContent" under the content root into the static content; a missing document leaves it empty.
void InitNotebookConfig(StaticAppData& staticAppData);
void ParseNotebookConfig(const JsonNode& root, StaticAppData& staticAppData);
}  // namespace DravikQuestContent
