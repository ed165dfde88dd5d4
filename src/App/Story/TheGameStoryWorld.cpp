// The running session's answers to the story quests: every question goes to the game root as it stands now.
#include <memory>

#include "App/Story/StoryGame.h"
#include "App/Story/StoryQuestFeature.h"
#include "Game/TheGame.h"
#include "GameCore/QuestWorldSnapshot.h"

namespace {

// Adapts the running game to the interface the story quests ask through, so that quest code
// depends on IStoryGame and not on TheGame. Queries and commands alike are forwarded to one root,
// and results come back unchanged. Nothing is cached here, so two calls can differ when the game
// has moved on between them.
class TheGameStoryWorld : public IStoryGame {
public:
    explicit TheGameStoryWorld(TheGame& root) : root(&root) {}

    // The adapter being const does not make the game const: callers get a pointer through which
    // they can change it.
    TheGame* Root() const override { return root; }
    bool IsFullyInitialized() const override { return root->IsFullyInitialized(); }
    IGameInventory* Inventory() const override { return root->Inventory(); }
    QuestWorldSnapshot BuildQuestWorldSnapshot() const override { return root->BuildQuestWorldSnapshot(); }
    UpgradeResult CanApplyModuleUpgradeKit(const std::string& lineId) const override {
        return root->CanApplyModuleUpgradeKit(lineId);
    }
    UpgradeResult TryApplyModuleUpgradeKit(const std::string& lineId) override {
        return root->TryApplyModuleUpgradeKit(lineId);
    }
    bool StoryAlive() const override { return root->StoryAlive(); }
    std::vector<StorySite> StorySites() const override { return root->StorySites(); }
    float StoryDistance(const StorySite& site) const override {
        // The root gets a local copy, so whatever it does to its argument cannot reach the
        // caller's const site.
        StorySite copy = site;
        return root->StoryDistance(copy);
    }
    bool CanInspectStorySite(const std::string& siteId) const override { return root->CanInspectStorySite(siteId); }
    bool NearStoryCharacter(const std::string& id) const override { return root->NearStoryCharacter(id); }
    bool StoryCharacterAvailable(const std::string& id) const override { return root->StoryCharacterAvailable(id); }
    bool StoryShipRepaired() const override { return root->StoryShipRepaired(); }
    bool StoryShipDeparted() const override { return root->StoryShipDeparted(); }
    int StoryDrillRequirement() const override { return root->StoryDrillRequirement(); }
    int StorySawRequirement() const override { return root->StorySawRequirement(); }
    int StoryModuleTier(const std::string& lineId) const override { return root->StoryModuleTier(lineId); }
    bool StoryHasInnerPassage() const override { return root->StoryHasInnerPassage(); }
    bool StoryBossDefeated(const std::string& bossId) const override { return root->StoryBossDefeated(bossId); }

    GameUIView* GameUI() const override { return root->GameUI(); }
    SceneObject* StoryCharacterObject(const std::string& id) const override { return root->StoryCharacterObject(id); }
    void SetStoryCharacterMarker(const std::string& id, StoryCharacterMarkerState state) override {
        root->SetStoryCharacterMarker(id, state);
    }
    void SetStoryMapTarget(const StorySite* site) override {
        // Null is a valid argument and is passed on as null, since there is no site to copy.
        if (!site) {
            root->SetStoryMapTarget(nullptr);
            return;
        }
        // This copy ends with the call, so the root must take what it needs before returning and
        // must not keep the pointer.
        StorySite copy = *site;
        root->SetStoryMapTarget(&copy);
    }

private:
    // Not owned, and never null because the constructor takes a reference. The game must outlive
    // this object.
    TheGame* root;
};

}  // namespace

void StoryQuestFeature::Connect(TheGame* world) {
    // A null world leaves the current connection as it is, so this call cannot be used to
    // disconnect.
    if (!world) return;
    // Ownership of the new adapter passes to the other Connect overload; the game itself stays
    // with its owner.
    Connect(std::make_unique<TheGameStoryWorld>(*world));
}
