// The colony's population, and the housing and workforce that the functional buildings of all bases provide and
// use. Population grows towards the housing capacity at the balance's hourly rate, every 10 seconds of play and
// once for the time the game was closed.
// Rule: a population above capacity is never reduced; it waits until capacity rises above it.
#pragma once

#include <algorithm>

#include "Game/Common/PlayContracts.h"

class IBaseLoadoutSource;
struct BaseBuildingBalanceConfig;

class PopulationService {
public:
    static constexpr float TickIntervalSeconds = 10;

    explicit PopulationService(float startingPopulation) : currentPopulation(startingPopulation) {}

    void AttachBaseBuildingService(const IBaseLoadoutSource* service) { bases = service; }
    void SetBalance(const BaseBuildingBalanceConfig* config) { balance = config; }
    void SetVipBonus(const VipBonusService* vipBonus) { vip = vipBonus; }
    void SetGrowthEnabled(bool enabled) { growthEnabled = enabled; }

    float CurrentPopulation() const { return currentPopulation; }
    // Housing of the functional buildings of all bases.
    float TotalPopulationCapacity() const;
    // Workforce of the functional buildings of all bases.
    float TotalPopulationConsumption() const;
    // Population left after the workforce; may be negative.
    float AvailablePopulation() const { return currentPopulation - TotalPopulationConsumption(); }
    // The balance's rate with the VIP growth bonus; 0 without balance.
    float GrowthPerHour() const;
    // Whether a tier change from currentCost to nextCost may take its workforce: the population left after it may
    // be negative only when the change does not lower it.
    bool CanReserve(float currentCost, float nextCost) const;
    // Grows once the frame times add up to 10 seconds.
    void Tick(float deltaTime);
    // Grows over the time the game was closed; only the capacity limits it.
    void CatchUpOffline(float elapsedSeconds) { Grow(elapsedSeconds); }
    void DebugAdd(float amount) { currentPopulation = std::max(0.0f, currentPopulation + amount); }
    void DebugReset() { currentPopulation = 0; }

private:
    void Grow(float seconds);

    float currentPopulation = 0;
    float tickAccumulator = 0;
    bool growthEnabled = true;
    const BaseBuildingBalanceConfig* balance = nullptr;
    const VipBonusService* vip = nullptr;
    const IBaseLoadoutSource* bases = nullptr;
};
