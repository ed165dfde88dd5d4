// The meta layer's wallet: named balances outside the play session's inventory ("Bits" of the market, the "NoAds"
// marker), spent all or nothing, saved as the section "Resources".
// Rule: the wallet never marks the progress changed itself; whoever changes it does.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "App/Data/SaveJson.h"
#include "App/Features/AppFeature.h"
#include "Engine/Core/Event.h"

using ResourceAmount = std::pair<std::string, int32_t>;

class ResourcesFeature : public VantleBehaviour, public IAppFeature, public IStorableAppFeature {
public:
    using VantleBehaviour::Initialize;

    void Initialize(IAppFeatureProvider& registry) override {
        features = &registry;
        Initialize();
    }
    void Dispose() override;
    std::string Type() const override;
    // The saved balances; one under an id no balance has (a renamed key) is no balance of the wallet: it is written
    // back as it was, and noted so that the file is kept aside.
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;

    // The balance; 0 for an empty id or one without balance.
    int32_t GetAmount(const std::string& id) const;
    // Adds a positive amount (saturating); nothing for a non-positive amount or an empty id.
    void Add(const std::string& id, int32_t amount);
    // Sets the balance to 0; nothing for an empty id.
    void Reset(const std::string& id);
    // Whether the whole cost can be paid (an id named twice counts twice); an empty list can.
    bool CanAfford(const std::vector<ResourceAmount>& cost) const;
    // Pays every pair, or nothing at all when one cannot be paid.
    bool TrySpend(const std::vector<ResourceAmount>& cost);

    // After every change of a balance and after a load.
    Event<> onChanged;

private:
    IAppFeatureProvider* features = nullptr;
    IntMap balances;
};
