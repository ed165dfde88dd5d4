// An amount beside its icon, as every price and reward shows it: the amount turns to the lacking colour when the
// player has less than it asks.
// Rule: set the row through Show, so the colour always matches the amount.
#pragma once

#include <string>

#include "Engine/Scene/Component.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"

class PriceRow : public Component {
public:
    void Describe(Fields& fields) override;

    Ref<UiImage> icon;
    Ref<Label> amount;
    Color normalColor{1, 1, 1, 1};
    Color lackingColor{0.91f, 0.33f, 0.17f, 1};

    // Shows an amount (already formatted) with an icon sprite (empty keeps the current one).
    void Show(std::string text, bool lacking, std::string iconSprite = {});

private:
    void OnEnable() override;
    bool lacking = false;
};
