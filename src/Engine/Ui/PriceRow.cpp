/*
 * Keeps a price label's text and colour in step with one flag: Show stores it and applies both,
 * and enabling paints the colour again from it.
 */
#include "Engine/Ui/PriceRow.h"

#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(PriceRow);

void PriceRow::Describe(Fields& fields) {
    fields("icon", icon)("amount", amount)("normalColor", normalColor)("lackingColor", lackingColor)("lacking",
                                                                                                     lacking);
}

void PriceRow::OnEnable() {
    if (Label* label = amount.Get()) label->color = lacking ? lackingColor : normalColor;
}

void PriceRow::Show(std::string text, bool isLacking, std::string iconSprite) {
    // Stored even when no label is set, so a later enable still has it.
    lacking = isLacking;
    if (Label* label = amount.Get()) {
        label->SetText(std::move(text));
        label->color = lacking ? lackingColor : normalColor;
    }
    if (UiImage* image = icon.Get(); image && !iconSprite.empty()) image->SetSprite(std::move(iconSprite));
}
