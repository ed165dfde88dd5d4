// A circle inside a base visual that restores a share of the vehicle's maximum hit points per second while the
// vehicle stands in it. Construction sites enable it only for a completed, unlocked active base.
// Rule: while a story dialogue runs it heals nothing and hides its active children; they return afterwards.
#pragma once

#include <vector>

#include "Engine/Scene/Component.h"
#include "Game/Common/PlayContracts.h"

class DravikHealZone : public Component {
public:
    void Describe(Fields& fields) override {
        fields("healRadius", healRadius)("healPercentPerSecond", healPercentPerSecond);
    }
    void Init(SceneObject* vehicle, IVehicleHealth* health);

    float healRadius = 5;
    float healPercentPerSecond = 12;

protected:
    void OnEnable() override { UpdateDialogueState(); }
    void OnDisable() override { RestoreVisuals(); }
    void OnFrame() override;

private:
    void UpdateDialogueState();
    void RestoreVisuals();

    Ref<SceneObject> dravikTransform;
    IVehicleHealth* dravikHealth = nullptr;
    std::vector<Ref<SceneObject>> hiddenVisuals;
    bool dialogueSuppressed = false;
    bool healing = false;
    double healStartTime = 0;
    float healStartHp = 0;
};
