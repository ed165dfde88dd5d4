#include "App/Common/ResourcesFeature.h"

#include <algorithm>
#include <limits>

#include "App/Data/FeatureSections.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/User/UserProgressFeature.h"
#include "GameCore/ResourceCatalog.h"

REGISTER_COMPONENT(ResourcesFeature);
[[maybe_unused]] static const bool ResourcesFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<ResourcesFeature>(), true);
std::string ResourcesFeature::Type() const { return FeatureId::Resources; }

int32_t ResourcesFeature::GetAmount(const std::string& id) const {
    if (id.empty()) return 0;
    const int32_t* found = balances.Find(id);
    return found ? *found : 0;
}

void ResourcesFeature::Add(const std::string& id, int32_t amount) {
    if (amount <= 0 || id.empty()) return;
    int64_t sum = int64_t(GetAmount(id)) + amount;
    balances.Set(id, int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    onChanged.Raise();
}

void ResourcesFeature::Reset(const std::string& id) {
    if (id.empty()) return;
    balances.Set(id, 0);
    onChanged.Raise();
}

// A cost that names an id twice is judged by its total, so that paying it can never leave a balance below zero;
// a negative amount is no cost and cannot be paid.
bool ResourcesFeature::CanAfford(const std::vector<ResourceAmount>& cost) const {
    IntMap totals;
    for (const auto& [id, amount] : cost) {
        if (amount < 0) return false;
        int64_t total = int64_t(totals.Find(id) ? *totals.Find(id) : 0) + amount;
        if (total > GetAmount(id)) return false;
        totals.Set(id, int32_t(total));
    }
    return true;
}

bool ResourcesFeature::TrySpend(const std::vector<ResourceAmount>& cost) {
    std::vector<ResourceAmount> items = cost;  // the caller's list may change under a listener
    if (!CanAfford(items)) return false;
    for (const auto& [id, amount] : items) balances.Set(id, GetAmount(id) - amount);
    onChanged.Raise();
    return true;
}

void ResourcesFeature::LoadData(const UserProgressData& data) {
    auto section = data.GetFeatureProgressData<ResourcesProgressData>(FeatureId::Resources);
    balances = section && section->resources ? *section->resources : IntMap{};
    // The wallet holds the meta currencies and, when no play session takes them, the session's resources.
    auto known = [](const std::string& id) {
        return id == ResourceId::Bits || id == ResourceId::NoAds || ParseResourceType(id).has_value();
    };
    if (section) {
        auto lines = section->CarryUnknownKeys("resources", known, "balance");
        for (const std::string& key : section->CarriedKeys("resources")) balances.Erase(key);
        if (UserProgressFeature* progress = features ? features->userProgress() : nullptr)
            progress->NoteLoadCarried(lines);
    }
    onChanged.Raise();
}

void ResourcesFeature::SaveData(UserProgressData& data) {
    auto section = std::make_shared<ResourcesProgressData>();
    section->type = FeatureId::Resources;
    section->resources = balances;
    data.SetFeatureProgressData(FeatureId::Resources, section);
}

void ResourcesFeature::Dispose() {
    if (IsDisposed()) return;
    balances.Clear();
    VantleBehaviour::Dispose();
}
