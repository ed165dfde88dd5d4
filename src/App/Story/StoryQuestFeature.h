// The story quests: loads the quests and characters, keeps the player's story progress (the section "StoryQuests"),
// decides every quest's state, advances goals from the running game's reports and from the story sites the vehicle
// finds and inspects, accepts quests and takes their submission (costs, free module upgrades, rewards), and raises
// Changed on its own messenger after every change. It is also one of the sinks behind the game's progress reports.
// Rule: until the shell connects it to a fully started game every quest reads Locked and every action refuses;
// states are derived from the progress record on each call, so nothing is cached between calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Common/IStoryJournal.h"
#include "App/Data/RewardData.h"
#include "App/Data/StoryQuestProgressData.h"
#include "App/Features/AppFeature.h"
#include "App/Story/StoryGame.h"
#include "App/Story/StoryQuestCatalog.h"
#include "Engine/Core/Format.h"
#include "Engine/Core/Ref.h"
#include "GameCore/PlayContracts.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Core/Events/EventMessenger.h"
#include "Vantle/Engine/VantleBehaviour.h"

class IAppFeatureProvider;
class IGameInventory;
class StoryQuestView;
class TheGame;

enum class StoryQuestState { Locked = 0, Available = 1, Active = 2, Ready = 3, Completed = 4 };

class StoryQuestFeature : public VantleBehaviour,
                          public IAppFeature,
                          public IStorableAppFeature,
                          public IHaveEventsAppFeature,
                          public IGameProgressSink,
                          public IStoryJournal {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* SectionType = StoryQuestProgressData::SectionType;
    // The id of the change event, a plain event that carries only its type.
    static constexpr int32_t Changed = 71001;
    // Any one of these wall passages open counts as the ice passage being open.
    static constexpr std::array<int, 6> IcePassageIds{4, 5, 6, 8, 9, 10};
    // Seconds of unscaled time between two polls.
    static constexpr float PollInterval = 0.25f;
    // A site closer than this (to its edge) is found by proximity.
    static constexpr float DiscoveryDistance = 25;

    // --- Feature ---
    // Keeps the registry, reads both content documents (throws when either is missing or malformed), ticks.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    std::string Type() const override { return SectionType; }
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;
    EventMessenger* Events() const override { return events.get(); }
    // Opens the view's journal once the story is ready; false before.
    bool TryShowJournal() override;

    // The story world while connected; none before.
    IStoryGame* Game() const { return game.get(); }
    // Connects to a fully started game root, once; nothing otherwise.
    void Connect(TheGame* world);
    // The same over any story world (a stand-in in tests); the root, when the world has one, becomes World.
    void Connect(std::unique_ptr<IStoryGame> game);

    // --- Quests and states ---
    const std::vector<StoryQuestDefinition>& Quests() const { return Catalog.quests; }
    // The first quest with the id; none for no id.
    const StoryQuestDefinition* Find(const std::string& id) const;
    // The first character with the id; throws for an id that no character has.
    const StoryCharacter& Character(const std::string& id) const;
    StoryQuestState State(const StoryQuestDefinition* quest) const;
    bool IsComplete(const std::string& id) const;
    // Whether the player's whole story is done: every quest completed but the retired ones the save never held.
    bool IsTold() const;
    // Available, Active or Ready.
    bool IsCurrent(const StoryQuestDefinition* quest) const;
    // Active or Ready.
    bool IsListed(const StoryQuestDefinition* quest) const;
    // Ready or Available: the giver has something to say.
    bool HasConversation(const StoryQuestDefinition* quest) const;
    // The offer was read to its last line.
    bool IsAccepted(const StoryQuestDefinition* quest) const;
    // The vehicle is alive and beside the giver, who can talk now.
    bool CanConverse(const StoryQuestDefinition* quest) const;
    bool CanSubmit(const StoryQuestDefinition* quest) const;
    // The tracked quest while it is current, else the first current quest; none without one.
    const StoryQuestDefinition* Tracked() const;
    // Tracks the quest when it is current.
    void Track(const std::string& id);

    // --- Actions ---
    // The end of an offer conversation: the quest becomes Active (or Ready) and is saved at once.
    bool Accept(const StoryQuestDefinition* quest);
    // The end of a finish conversation: spends, upgrades and grants once, completes and saves at once.
    bool Submit(const StoryQuestDefinition* quest);
    void SetDialogueStage(const std::string& key, int stage);
    // Records a site found by proximity.
    void Discover(const StorySite& site);
    // The named quest that an inspection of the site advances now; none otherwise.
    const StoryQuestDefinition* QuestForSite(const StorySite* site) const;
    // Records an inspection of a site within reach; false when it cannot count.
    bool Inspect(const StorySite& site);
    // What is said at the site: its encounter lines, else the quest's offer; none without a quest for it.
    std::vector<StoryLine> InspectionLines(const StorySite& site) const;
    // Inspected sites of the kind.
    int InspectedCount(const std::string& kind) const;

    // --- Goals (read only) ---
    bool GoalComplete(const StoryQuestDefinition* quest) const;
    // The HUD's progress, 0 to 1.
    float ProgressFraction(const StoryQuestDefinition* quest) const;
    std::string Objective(const StoryQuestDefinition* quest) const;
    std::string Status(const StoryQuestDefinition* quest) const;
    // Building lines of a "building" goal: moduleLineIds without empty entries, else moduleLineId, else none.
    std::vector<std::string> BuildingLines(const StoryQuestDefinition* quest) const;
    // The highest tier of the building line over all bases; 0 without one.
    int BuildingTier(const std::string& lineId) const;
    // The chassis tier for "chassis", else the loadout's tier of the quest's module line.
    int ModuleTier(const StoryQuestDefinition* quest) const;
    int ObjectiveKills(const StoryQuestDefinition* quest) const;
    bool IcePassageOpen() const;

    // --- Rewards and costs ---
    // What the quest grants: the stored list once completed, else resolved anew at the current level.
    std::vector<StoryGrantedReward> ResolveRewards(const StoryQuestDefinition* quest) const;
    std::shared_ptr<OpenedRewardData> RewardData(const StoryQuestDefinition* quest) const;
    static std::shared_ptr<OpenedRewardData> ToRewardData(const std::vector<StoryGrantedReward>& rewards);
    std::string RewardSummary(const StoryQuestDefinition* quest) const;
    ResourceCosts MaterialCosts(const StoryQuestDefinition* quest) const;
    bool HasMaterials(const StoryQuestDefinition* quest) const;

    // --- Texts: every key lives under "ui/dravik_story/" ---
    static std::string Text(const std::string& key);
    static std::string Format(const std::string& key, std::span<const FormatArg> args);
    template <class... Args>
    static std::string Format(const std::string& key, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
        return Format(key, std::span<const FormatArg>(list, sizeof...(Args)));
    }
    static std::string ModuleName(const std::string& lineId);
    // A phrase about the quest's giver ("npc_talk", "return_to"). Where the article, gender or case changes with
    // the character, a language words it per character under the term of the character's name, "/" and the key
    // ("Parle au Mécanicien"); without that wording the phrase takes the giver's name as its argument.
    std::string GiverPhrase(const std::string& key, const StoryQuestDefinition& quest) const;

    // --- Change notification and unlocking ---
    // Marks the progress changed and, while connected, raises Changed.
    void Touch(bool important = false);
    // Unlocks every quest whose prerequisites now hold.
    void RefreshProgress();
    void OnInventoryChanged();

    // --- Progress reports ---
    void OnResourceCollected(GameResourceType type, int amount) override;
    void OnEnemyKilled(const std::string& enemyId, const std::string& prefabId, const std::string& bossId) override;
    void OnDravikRespawned() override {}
    void OnModuleUpgraded(const std::string&, int) override {}
    void OnModulePurchased(const std::string& lineId, int newTier) override;
    void OnLoadoutChanged() override;
    void OnWallPassageOpened(int passageId) override;
    void OnBossDefeated(const std::string& bossId) override;
    void OnConstructionSiteCompleted(const std::string& siteId) override;
    void OnMaxHpChanged(float) override {}
    void Reconcile(const QuestWorldSnapshot& snapshot) override;

    // An enemy id counts for a target when it is the target or the target followed by "_" and more.
    static bool MatchesTarget(const std::string& enemyId, const std::string& targetId);

    StoryQuestCatalog Catalog;
    StoryCharacterCatalog Characters;
    std::shared_ptr<StoryQuestProgressData> Progress;
    Ref<StoryQuestView> View;
    TheGame* World = nullptr;
    bool Ready = false;
    IAppFeatureProvider* Features = nullptr;

protected:
    void OnCreate() override;
    void Tick() override;

private:
    void Poll();
    void CreateView();
    void SaveNow();
    QuestWorldSnapshot Snapshot() const;
    std::optional<StoryGrantedReward> ResolveReward(const StoryReward& reward,
                                                    const QuestWorldSnapshot& snapshot) const;
    int LevelScaledAmount(const std::string& resource, float multiplier) const;
    void RefundStoryMaterials(const StoryQuestDefinition& quest);
    std::string ResourceName(const std::string& resource) const;
    std::string BuildingName(const std::string& lineId) const;
    bool UnlockConditionsHold(const StoryQuestDefinition& quest) const;
    // A prerequisite is met once completed; a retired one also while the save does not hold it open.
    bool PrerequisiteMet(const std::string& id) const;

    std::unique_ptr<EventMessenger> events;
    std::unique_ptr<IStoryGame> game;
    IGameInventory* inventory = nullptr;
    bool submitting = false;
    double nextPoll = 0;
};
