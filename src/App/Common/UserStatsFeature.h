// The player's statistics: play time over all runs and the count of runs in which the progress was loaded, saved
// as the section "UserStats". Every whole minute of play is reported once, in order.
// Rule: only real time while the progress is loaded, the application is in front, no advertisement shows and no
// pause owner holds the game counts as play.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "App/Features/AppFeature.h"

class UserProgressFeature;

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
