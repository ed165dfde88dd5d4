/*
 * Builds a price row by funnelling the setup for each kind of price into Setup, which swaps the
 * icon and then writes the amount. The kinds differ only in where the icon address comes from;
 * numeric amounts are all formatted with upward rounding. SetValueText can also be called alone to
 * change the figure or its colour while the icon stays.
 */
#include "Game/UI/PriceItemPanel.h"

#include "GameCore/NumberFormat.h"

REGISTER_COMPONENT(PriceItemPanel);

void PriceItemPanel::Setup(IViewsPool* viewsPool, const std::string& iconAddress, const std::string& amountText,
                           bool insufficient) {
    icon.Set(viewsPool, iconAddress, iconContainer.Get());
    SetValueText(amountText, insufficient);
}

void PriceItemPanel::SetValueText(const std::string& text, bool insufficient) {
    if (!valueText) return;
    // A lacking "120" becomes "<color=#FF4500>120</color>". The std::string around the first
    // literal is required, as two C strings cannot be joined with +.
    valueText->SetText(insufficient ? std::string("<color=") + InsufficientColor + ">" + text + "</color>" : text);
}

void PriceItemPanel::SetupResource(IViewsPool* viewsPool, GameResourceType type, int amount, bool insufficient) {
    Setup(viewsPool, ResourceCatalog::IconTemplatePath(type), NumberFormat::Format(amount, NumberRounding::Up),
          insufficient);
}

void PriceItemPanel::SetupResourceId(IViewsPool* viewsPool, const std::string& id, int amount, bool insufficient) {
    // A known name takes its icon path from the catalog; otherwise an id "X" leads to
    // "Game/ResourceIcons/X.prefab".
    if (auto type = ParseResourceType(id)) return SetupResource(viewsPool, *type, amount, insufficient);
    Setup(viewsPool, "Game/ResourceIcons/" + id + ".prefab", NumberFormat::Format(amount, NumberRounding::Up),
          insufficient);
}

void PriceItemPanel::SetupEnergy(IViewsPool* viewsPool, float amount, bool insufficient) {
    Setup(viewsPool, EnergyIcon, NumberFormat::Format(amount, NumberRounding::Up), insufficient);
}

void PriceItemPanel::SetupPopulation(IViewsPool* viewsPool, float amount, bool insufficient) {
    Setup(viewsPool, PopulationIcon, NumberFormat::Format(amount, NumberRounding::Up), insufficient);
}

void PriceItemPanel::SetupBits(IViewsPool* viewsPool, int amount, bool insufficient) {
    Setup(viewsPool, BitsIcon, NumberFormat::Format(amount, NumberRounding::Up), insufficient);
}

void PriceItemPanel::SetupBuildKit(IViewsPool* viewsPool, const std::string& iconPath, int amount, bool insufficient) {
    Setup(viewsPool, iconPath, NumberFormat::Format(amount, NumberRounding::Up), insufficient);
}
