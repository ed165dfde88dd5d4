/*
 * Holds the player's items between the saved progress and the play session, and fans the session's
 * progress reports out to several receivers. Loading builds a fresh inventory and keeps the
 * section it came from; once the item ids are known, CarryUnknownItems uses that section to take
 * the unknown ids out of the hold. Saving reads the live inventory, not the kept section. The sink
 * class shares no state with the inventory.
 */
#include "App/Common/GameInventoryFeature.h"

#include <utility>

#include "App/Data/FeatureSections.h"
#include "App/Data/UserProgressData.h"
#include "App/Features/AppFeatureProvider.h"

REGISTER_COMPONENT(GameInventoryFeature);

namespace {

// Exists for its initializer: the registration runs during static initialization, and the comma
// expression gives the constant its value.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<GameInventoryFeature>(), true);

}  // namespace

void GameInventoryFeature::Initialize(IAppFeatureProvider&) {
    // A repeated call must stop here, or an empty inventory would replace the one in use.
    if (!VantleBehaviour::Initialize()) return;
    inventory = std::make_unique<GameInventory>();
}

void GameInventoryFeature::Dispose() {
    // A second pass would move the now null inventory into retired and free the object that views
    // may still hold.
    if (IsDisposed()) return;
    // Forgotten now, freed with the component: the session's views dispose in the same batch and let go of it then.
    retired = std::move(inventory);
    VantleBehaviour::Dispose();
}

std::string GameInventoryFeature::Type() const { return FeatureId::GameInventory; }

void GameInventoryFeature::LoadData(const UserProgressData& data) {
    auto section = data.GetFeatureProgressData<GameInventoryProgressData>(FeatureId::GameInventory);
    // Replaced even by null, so a load without a section leaves CarryUnknownItems nothing to judge
    // from an earlier one.
    loaded = section;
    inventory = std::make_unique<GameInventory>();
    if (section && section->items) {
        OrderedMap<std::string, int> items;
        for (const auto& [id, amount] : *section->items) items[id] = amount;
        inventory->LoadFrom(items);
    }
}

void GameInventoryFeature::SaveData(UserProgressData& data) {
    auto section = std::make_shared<GameInventoryProgressData>();
    section->type = FeatureId::GameInventory;
    IntMap items;
    // After Dispose there is no inventory, and the section gets an empty map.
    if (inventory)
        for (const auto& [id, amount] : inventory->Items()) items[id] = amount;
    section->items = std::move(items);
    data.SetFeatureProgressData(FeatureId::GameInventory, section);
}

std::vector<std::string> GameInventoryFeature::CarryUnknownItems(const std::function<bool(const std::string&)>& known) {
    // Taking the section out makes this work once per load; a second call returns no lines.
    auto section = std::exchange(loaded, nullptr);
    if (!section) return {};
    std::vector<std::string> lines = section->CarryUnknownKeys("items", known, "item");
    // The hold plays with the known items only; a carried one is written back where it was read.
    if (!lines.empty() && inventory) {
        // Starts from the live items, not the loaded ones, so changes since the load survive. With
        // ore 5 and oldKit 2 in the hold and only ore known, oldKit is erased and ore 5 is loaded
        // back.
        OrderedMap<std::string, int> items = inventory->Items();
        for (const std::string& key : section->CarriedKeys("items")) items.Erase(key);
        inventory->LoadFrom(items);
    }
    return lines;
}

CompositeGameProgressSink::CompositeGameProgressSink(const std::vector<IGameProgressSink*>& entries) {
    // Null entries are dropped here because the forwarding loops call each sink unchecked. The
    // pointers are borrowed, so the sinks must outlive this object.
    for (IGameProgressSink* entry : entries)
        if (entry) sinks.push_back(entry);
}

void CompositeGameProgressSink::OnResourceCollected(GameResourceType type, int amount) {
    for (auto* sink : sinks) sink->OnResourceCollected(type, amount);
}
void CompositeGameProgressSink::OnEnemyKilled(const std::string& enemyId, const std::string& prefabId,
                                              const std::string& bossId) {
    for (auto* sink : sinks) sink->OnEnemyKilled(enemyId, prefabId, bossId);
}
void CompositeGameProgressSink::OnDravikRespawned() {
    for (auto* sink : sinks) sink->OnDravikRespawned();
}
void CompositeGameProgressSink::OnModuleUpgraded(const std::string& lineId, int newTier) {
    for (auto* sink : sinks) sink->OnModuleUpgraded(lineId, newTier);
}
void CompositeGameProgressSink::OnModulePurchased(const std::string& lineId, int newTier) {
    for (auto* sink : sinks) sink->OnModulePurchased(lineId, newTier);
}
void CompositeGameProgressSink::OnLoadoutChanged() {
    for (auto* sink : sinks) sink->OnLoadoutChanged();
}
void CompositeGameProgressSink::OnWallPassageOpened(int passageId) {
    for (auto* sink : sinks) sink->OnWallPassageOpened(passageId);
}
void CompositeGameProgressSink::OnBossDefeated(const std::string& bossId) {
    for (auto* sink : sinks) sink->OnBossDefeated(bossId);
}
void CompositeGameProgressSink::OnConstructionSiteCompleted(const std::string& siteId) {
    for (auto* sink : sinks) sink->OnConstructionSiteCompleted(siteId);
}
void CompositeGameProgressSink::OnMaxHpChanged(float maxHp) {
    for (auto* sink : sinks) sink->OnMaxHpChanged(maxHp);
}
void CompositeGameProgressSink::Reconcile(const QuestWorldSnapshot& snapshot) {
    for (auto* sink : sinks) sink->Reconcile(snapshot);
}
