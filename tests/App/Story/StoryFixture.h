// The story quest feature over the economy's real features, with a stand-in world whose answers each test sets:
// the vehicle's distance to every site, who is near, tiers and the snapshot, and how free module upgrades go.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../Rewards/EconomyFixture.h"
#include "App/Story/StoryGame.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/User/UserProgressFeature.h"
#include "GameCore/GameInventory.h"

// A world whose answers come almost entirely from the public fields below, which a test may change
// at any time. Untouched, it is initialized and alive, has no sites, allows every module upgrade
// and has four characters near and available.
class FakeStoryGame : public IStoryGame {
public:
    bool IsFullyInitialized() const override { return fullyInitialized; }
    IGameInventory* Inventory() const override { return inventory; }
    QuestWorldSnapshot BuildQuestWorldSnapshot() const override { return snapshot; }
    UpgradeResult CanApplyModuleUpgradeKit(const std::string& lineId) const override {
        auto found = upgradeAnswers.find(lineId);
        // Only refusals need an entry; a line that is not listed may be upgraded.
        return found == upgradeAnswers.end() ? UpgradeResult::Ok : found->second;
    }
    UpgradeResult TryApplyModuleUpgradeKit(const std::string& lineId) override {
        // A line in failApply is refused here although CanApplyModuleUpgradeKit still answers Ok
        // for it, which plays the case where an upgrade fails after its check has passed.
        UpgradeResult result = failApply.count(lineId) ? UpgradeResult::NotFound : CanApplyModuleUpgradeKit(lineId);
        if (result == UpgradeResult::Ok) {
            applied.push_back(lineId);
            // Sets the tier to 1 whatever it was before, so StoryModuleTier and the next snapshot
            // both show the upgrade. A refused upgrade changes neither this nor the applied list,
            // which keeps order and repeats.
            snapshot.moduleTiers[lineId] = 1;
        }
        return result;
    }
    bool StoryAlive() const override { return alive; }
    std::vector<StorySite> StorySites() const override { return sites; }
    float StoryDistance(const StorySite& site) const override {
        auto found = distances.find(site.id);
        // A site without a set distance counts as far away, well outside the inspection range of
        // 10.
        return found == distances.end() ? 1000.0f : found->second;
    }
    // Within 10 of a site with the id, as the game root answers.
    bool CanInspectStorySite(const std::string& siteId) const override {
        // Needs a listed site, a living vehicle and a distance of at most 10, with exactly 10
        // still inside. A distance set for an id that is missing from sites is not enough.
        for (const StorySite& site : sites)
            if (site.id == siteId && alive && StoryDistance(site) <= 10) return true;
        return false;
    }
    bool NearStoryCharacter(const std::string& id) const override { return alive && near.count(id) > 0; }
    // Unlike nearness, this does not depend on the vehicle being alive.
    bool StoryCharacterAvailable(const std::string& id) const override { return available.count(id) > 0; }
    bool StoryShipRepaired() const override { return shipRepaired; }
    bool StoryShipDeparted() const override { return shipDeparted; }
    // This requirement and the saw's are constants; what a test can vary is the tier held, through
    // snapshot.moduleTiers.
    int StoryDrillRequirement() const override { return 3; }
    int StorySawRequirement() const override { return 6; }
    int StoryModuleTier(const std::string& lineId) const override {
        const int* tier = snapshot.moduleTiers.Find(lineId);
        // A line without an entry has tier 0, that is, not owned yet.
        return tier ? *tier : 0;
    }
    bool StoryHasInnerPassage() const override { return innerPassage; }
    bool StoryBossDefeated(const std::string& bossId) const override { return defeated.count(bossId) > 0; }

    bool fullyInitialized = true;
    bool alive = true;
    // Borrowed, and null until Connect fills it in.
    IGameInventory* inventory = nullptr;
    QuestWorldSnapshot snapshot;
    std::map<std::string, UpgradeResult> upgradeAnswers;
    std::set<std::string> failApply;
    std::vector<std::string> applied;
    std::vector<StorySite> sites;
    std::map<std::string, float> distances;
    // The Driver is in neither set although the character document lists him, so a test that needs
    // him has to add him to both.
    std::set<std::string> near{"Mechanic", "Chief", "Scientist", "Soldier"};
    std::set<std::string> available{"Mechanic", "Chief", "Scientist", "Soldier"};
    bool shipRepaired = false;
    bool shipDeparted = false;
    bool innerPassage = false;
    std::set<std::string> defeated;
};

// The order is Make, then Connect: Make creates the story feature that Connect and the helpers go
// through, and world stays null until Connect has run.
class StoryTest : public EconomyTest {
protected:
    static constexpr const char* Characters = R"({"characters": [
        {"id": "Mechanic", "name": "ui/dravik_story/characters/mechanic"},
        {"id": "Chief", "name": "ui/dravik_story/characters/chief"},
        {"id": "Scientist", "name": "ui/dravik_story/characters/scientist"},
        {"id": "Soldier", "name": "ui/dravik_story/characters/soldier"},
        {"id": "Driver", "name": "ui/dravik_story/characters/driver"}]})";

    // Adds the feature over the given quest document (none keeps the shipped one) and loads the progress.
    StoryQuestFeature& Make(const char* quests, const UserProgressData& data = UserProgressData{}) {
        // Both documents are written before the feature is added, so that it finds them when it
        // reads its content.
        if (quests) Write("Content/StoryQuests.json", quests);
        Write("Content/StoryCharacters.json", Characters);
        story = &registry->AddFeature<StoryQuestFeature>(true);
        story->LoadData(data);
        return *story;
    }
    // Connects the feature to the stand-in world, which keeps answering through `world`.
    void Connect() {
        auto game = std::make_unique<FakeStoryGame>();
        // Taken at this moment: if the inventory feature loads a record later, it holds a new
        // object and this pointer has to be set again.
        game->inventory = inventory->Inventory();
        // The address is noted before the move, because the feature takes ownership. The pointer
        // is good only as long as the feature keeps this world.
        world = game.get();
        story->Connect(std::move(game));
    }
    const StoryQuestDefinition* Quest(const std::string& id) const { return story->Find(id); }
    StoryQuestState StateOf(const std::string& id) const { return story->State(Quest(id)); }
    bool Accept(const std::string& id) { return story->Accept(Quest(id)); }
    bool Submit(const std::string& id) { return story->Submit(Quest(id)); }
    UserProgressData Saved() {
        // Starts from an empty record, so it holds only what the story feature writes; Section
        // then picks the story's part out of it.
        UserProgressData data;
        story->SaveData(data);
        return data;
    }
    std::shared_ptr<StoryQuestProgressData> Section(const UserProgressData& data) {
        return data.GetFeatureProgressData<StoryQuestProgressData>(StoryQuestFeature::SectionType);
    }

    StoryQuestFeature* story = nullptr;
    FakeStoryGame* world = nullptr;
};
