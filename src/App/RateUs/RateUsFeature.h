// The rating prompt's timing: when the vehicle reaches level 15, 25 or 35 after at least 10 minutes of play, the
// prompt opens at the next moment without an open window. A decline moves on to the next level (after 35 it stops);
// any submitted rating, good or bad, ends all prompting. Saved as the section "RateUs".
// Rules: one threshold moves per check, so a player who jumps several levels is asked for the lowest first; a
// threshold reached with too little play counts as declined at once and never prompts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "App/Features/AppFeature.h"
#include "Engine/Core/Ref.h"

class RateUsPopup;

class RateUsFeature : public VantleBehaviour, public IAppFeature, public IStorableAppFeature {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* SectionType = "RateUs";
    static constexpr int MinPlaytimeMinutes = 10;
    static const std::vector<int>& LevelThresholds();

    std::string Type() const override { return SectionType; }
    // Keeps the registry and asks for per-frame ticks.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;

    // Makes the next threshold pending when the level and the play time allow; the game feature calls it once the
    // play session has started and after every upgrade of the loadout.
    void CheckLevelThresholds();
    // Opens the prompt for a threshold; nothing while one is open or without its template.
    void ShowWindow(int threshold, bool persistResult);
    // A threshold answered without a rating.
    void OnNotNowClicked(int threshold);
    // A rating was given: prompting ends.
    void MarkCompleted(int threshold, bool persistResult);
    void MarkNotNow(int threshold, bool persistResult);
    void OnPopupDisposed();
    void SetShowing(bool value) { isShowing = value; }

    // The vehicle's level (1 without a session) and the whole minutes of lifetime play.
    int DravikLevel() const;
    int PlayTimeMinutes() const;

protected:
    void Tick() override;

private:
    // The tests' view of the rating prompt: whether it is showing.
    friend struct RateUsFeatureProbe;

    void MarkChanged() const;

    IAppFeatureProvider* features = nullptr;
    Ref<RateUsPopup> rateUsPopup;
    int lastThresholdShown = 0;
    bool stopped = false;
    std::optional<int> pendingThreshold;
    bool isShowing = false;
};
