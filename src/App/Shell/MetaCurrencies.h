// The meta layer's wallet and the player's statistics, two small storable features.
// ResourcesFeature keeps named balances outside the play session's inventory ("Bits" of the market, the "NoAds"
// marker), spent all or nothing. UserStatsFeature measures play time and counts the runs in which the progress was
// loaded, reporting every whole minute of play once.
// Rule: the wallet never marks the progress changed itself; whoever changes it does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "App/Data/SaveJson.h"
#include "App/Features/AppFeature.h"
#include "Engine/Core/Event.h"

class UserProgressFeature;

using ResourceAmount = std::pair<std::string, int32_t>;

class ResourcesFeature : public VantleBehaviour, public IAppFeature, public IStorableAppFeature {
public:
    using VantleBehaviour::Initialize;

    void Initialize(IAppFeatureProvider&) override { Initialize(); }
    void Dispose() override;
    std::string Type() const override;
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;

    // The balance; 0 for an empty id or one without balance.
    int32_t GetAmount(const std::string& id) const;
    // Adds a positive amount (saturating); nothing for a non-positive amount or an empty id.
    void Add(const std::string& id, int32_t amount);
    // Sets the balance to 0; nothing for an empty id.
    void Reset(const std::string& id);
    // Whether every pair can be paid, in order; an empty list can.
    bool CanAfford(const std::vector<ResourceAmount>& cost) const;
    // Pays every pair, or nothing at all when one cannot be paid.
    bool TrySpend(const std::vector<ResourceAmount>& cost);

    const IntMap& Balances() const { return balances; }

    // After every change of a balance and after a load.
    Event<> onChanged;

private:
    IntMap balances;
};

class UserStatsFeature : public VantleBehaviour, public IAppFeature, public IStorableAppFeature {
public:
    using VantleBehaviour::Initialize;
    static constexpr double SecondsPerMinute = 60.0;

    // Keeps the registry and the progress feature, then asks for the per-frame call.
    void Initialize(IAppFeatureProvider& features) override;
    bool Initialize() override;
    void Dispose() override;
    std::string Type() const override;
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;

    // Set while an advertisement shows.
    void SetAdPaused(bool value) { adPaused = value; }
    bool IsTracking() const { return tracking; }

    // Where every completed minute of play goes (the analytics plug in): the minute and the session count.
    std::function<void(int minutes, int sessionCount)> sendPlayTime;

    // Seconds of tracked play over all runs; summed in double so that long careers do not drift, saved as float.
    double playTime = 0;
    // Runs in which the progress was loaded, this one included.
    int32_t sessionCount = 0;
    // Seconds of tracked play in this run.
    double sessionTime = 0;

protected:
    void Tick() override;
    void OnPause(bool paused) override { osPaused = paused; }

private:
    void MarkChanged();

    IAppFeatureProvider* features = nullptr;
    UserProgressFeature* userProgress = nullptr;
    bool tracking = false;
    bool osPaused = false;
    bool adPaused = false;
    int lastPlayMinutes = 0;
};
