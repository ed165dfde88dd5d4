// What the rewards and the market ask of the battle pass: its events and the premium unlock that a reward grants.
// The battle pass feature implements it, and the features below it find it in the registry.
#pragma once

class EventMessenger;

// The events that the battle pass raises on Events().
enum class BattlePassEventType {
    _First = 3600,
    PointsChanged = 3601,
    TierClaimed = 3602,
    PremiumUnlocked = 3603,
    Last = 3604
};

class IBattlePass {
public:
    virtual ~IBattlePass() = default;

    virtual EventMessenger* Events() const = 0;
    // Unlocks the premium track of the running season.
    virtual void UnlockPremiumForActiveSeason() = 0;
};
