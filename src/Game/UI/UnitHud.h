// The small hit-point bar that floats above an enemy: the bar with the hit points as text, a panel naming the stat
// that killing the unit raises, and a panel telling that killing it upgrades a module line. An enemy takes it from
// the views pool under "Game/Prefabs/UI/UnitHud.prefab", places it in the HUD container and gives it back when it is
// disabled; the bar follows the unit's screen position after every frame.
// Rule: the template carries the children "HpBar" (a slider) and "HpBar/ValueText", optionally "BonusPanel" and
// "BonusPanel2"; the text is rewritten only when the whole number of hit points changes.
#pragma once

#include <climits>
#include <optional>
#include <string>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Component.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Progression/KillBonusStat.h"

class IViewsPool;
class BonusPanel;

class UnitHud : public Component, public IUnitHud {
public:
    static constexpr const char* TemplateAddress = "Game/Prefabs/UI/UnitHud.prefab";

    // Follows the target at the offset (in its local space) and shows full hit points.
    void Set(SceneObject* target, Vec3 offset, float maxHp) override;
    void SetHp(float currentHp) override;
    // Shows the bonus panel exactly when the amount is above 0.
    void SetBonus(IViewsPool* viewsPool, KillBonusStat stat, float amount) override;
    // Shows the second panel exactly when a line is given.
    void SetModuleUpgradeBonus(IViewsPool* viewsPool, const std::optional<std::string>& lineId) override;
    void ReleaseBonusIcon() override;
    void UpdatePosition();

protected:
    void OnLateFrame() override { UpdatePosition(); }

private:
    // The tests' view of a unit's HUD: its module upgrade panel.
    friend struct UnitHudProbe;

    void EnsureInitialized();

    Ref<Slider> hpBar;
    Ref<Label> valueText;
    Ref<BonusPanel> bonusPanel;
    Ref<BonusPanel> moduleUpgradePanel;
    Ref<RectTransform> rectTransform;
    Ref<CameraView> mainCamera;
    Ref<SceneObject> target;
    Vec3 targetOffset{0, 0, 0};
    float maxHp = 0;
    bool initialized = false;
    int lastDisplayedHp = INT_MIN;
};
