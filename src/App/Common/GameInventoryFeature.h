// The player's item inventory (resources and build kits by item id), owned by the meta layer from before the play
// session starts so that rewards and the market can read, grant and spend items whether or not the game runs. It
// is saved as the section "GameInventory"; the play session receives the same object when it starts.
// Rule: the inventory object is replaced when progress loads, so take it from the feature at the time of use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Features/AppFeature.h"
#include "GameCore/GameInventory.h"
#include "GameCore/PlayContracts.h"

struct GameInventoryProgressData;

class IGameInventoryFeature : public IAppFeature {
public:
    virtual IGameInventory* Inventory() const = 0;
};

class GameInventoryFeature : public VantleBehaviour, public IGameInventoryFeature, public IStorableAppFeature {
public:
    using VantleBehaviour::Initialize;

    // The first call makes an empty inventory.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    IGameInventory* Inventory() const override { return inventory.get(); }

    std::string Type() const override;
    // A new inventory in every case, filled from the section when it has items (amounts below 1 are dropped).
    void LoadData(const UserProgressData& data) override;
    // The whole item map, copied into a new section.
    void SaveData(UserProgressData& data) override;
    // Once the play session knows its items: the loaded items whose id names none (a renamed key) are noted as
    // carried, taken out of the hold and written back as they were. One line per item, for the record's note.
    std::vector<std::string> CarryUnknownItems(const std::function<bool(const std::string&)>& known);

private:
    std::shared_ptr<GameInventoryProgressData> loaded;  // the section as read, until the session has judged it
    std::unique_ptr<GameInventory> inventory;
    std::unique_ptr<GameInventory> retired;  // the disposed feature's inventory, until the component is freed
};

// The one progress sink the play session receives: forwards each report to the notebook's, the VIP feature's and
// the story's sinks, in that order.
// Rule: a sink that throws stops that report; the sinks after it do not receive it.
class CompositeGameProgressSink : public IGameProgressSink {
public:
    // Keeps the entries that are present, in order.
    explicit CompositeGameProgressSink(const std::vector<IGameProgressSink*>& entries);

    void OnResourceCollected(GameResourceType type, int amount) override;
    void OnEnemyKilled(const std::string& enemyId, const std::string& prefabId, const std::string& bossId) override;
    void OnDravikRespawned() override;
    void OnModuleUpgraded(const std::string& lineId, int newTier) override;
    void OnModulePurchased(const std::string& lineId, int newTier) override;
    void OnLoadoutChanged() override;
    void OnWallPassageOpened(int passageId) override;
    void OnBossDefeated(const std::string& bossId) override;
    void OnConstructionSiteCompleted(const std::string& siteId) override;
    void OnMaxHpChanged(float maxHp) override;
    void Reconcile(const QuestWorldSnapshot& snapshot) override;

    const std::vector<IGameProgressSink*>& Sinks() const { return sinks; }

private:
    std::vector<IGameProgressSink*> sinks;
};
