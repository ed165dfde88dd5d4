// What the rewards, the market and the requirement checks ask of the battle pass: its events, whether the premium
// track is unlocked, and the premium unlock that a reward grants. The battle pass feature implements it, and the
// features below it find it in the registry.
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
    // Whether the premium track of the running season is unlocked; false before the progress is loaded.
    virtual bool PremiumUnlocked() const = 0;
    // Unlocks the premium track of the running season.
    virtual void UnlockPremiumForActiveSeason() = 0;
};
