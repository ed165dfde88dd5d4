/*
 * Offers the local save and the cloud copy as two cards and runs the callback that belongs to the
 * player's choice. Show binds an instance of the registered template; without one it turns the
 * same card data into the text of the standard yes/no window, and if that cannot open either it
 * keeps the local save. In the bound window, card presses, outside clicks and the back button all
 * lead to Run, which lets one action through and then disposes the window. The images hold plain
 * pointers to textures that the window owns, so Dispose clears those pointers before it lets the
 * textures go.
 */
#include "App/CloudSave/CloudSaveChoiceWindow.h"

#include <nlohmann/json.hpp>

#include <exception>

#include "App/Data/AppConfig.h"
#include "App/Features/IAppRoot.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Ui/RectTransform.h"
#include "GameCore/Loc.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

REGISTER_COMPONENT(CloudSaveChoiceWindow);

namespace {

constexpr const char* NotAvailable = "ui/cloud_save/not_available";

// A card that is not given: shown, but not available.
CloudSaveChoiceInfo MissingCard(const char* label) { return {label, NotAvailable, {}, {}, false}; }

// An empty label falls back to the side's default term, so a card has a heading even when its data
// carries none.
std::string LabelText(const CloudSaveChoiceInfo& card, const char* defaultLabel) {
    return Loc::Get(card.label.empty() ? defaultLabel : card.label);
}

// The callback wins over the details term even when both are set. With neither, the result is a
// bare "-", which is not looked up as a term.
std::string DetailsText(const CloudSaveChoiceInfo& card) {
    if (card.localizeDetails) return card.localizeDetails();
    return card.details.empty() ? std::string("-") : Loc::Get(card.details);
}

// The registered template when it carries the window; a failure is warned and counts as none.
std::shared_ptr<const Template> ChoiceTemplate(ITemplateProvider* templateProvider) {
    try {
        // The override counts only while no application root is running. A running root without an
        // active configuration gives null here, and the override is then not consulted.
        const AppConfig* config =
            IAppRoot::Running() ? IAppRoot::Running()->activeAppConfig() : ActiveGameConfigOverride::value.get();
        auto address = config ? config->uiTemplateConfig.Resolve(UiKeys::CloudSaveChoiceWindow) : std::nullopt;
        if (!address || !templateProvider) return nullptr;
        auto source = templateProvider->GetTemplate(*address);
        if (!source) return nullptr;
        // The JSON lookups throw when a value has the wrong type, for example a "type" that is a
        // number; the catch below turns that into "no template", so Show can still fall back. A
        // template without this component is refused here, before anything is instantiated from
        // it.
        for (const auto& component : source->Tree().value("components", nlohmann::ordered_json::array()))
            if (component.value("type", "") == "CloudSaveChoiceWindow") return source;
        return nullptr;
    } catch (const std::exception& e) {
        Log::Warning("[CloudSave] The choice window's template failed: {}", e.what());
        return nullptr;
    }
}

// --- The built-in look ---

constexpr Color BackdropColor{0, 0, 0, 0.72f};
constexpr Color PanelColor{0.12f, 0.14f, 0.18f, 1};
constexpr Color CardColor{0.18f, 0.2f, 0.24f, 1};
constexpr Color PlaceholderColor{0.1f, 0.12f, 0.16f, 1};
constexpr Color CardLabelColor{0.95f, 0.92f, 0.85f, 1};
constexpr Color DetailsColor{0.8f, 0.85f, 0.9f, 1};
constexpr Vec2 PanelSize{1000, 1680};

SceneObject* UiObject(const char* name, SceneObject* parent) {
    SceneObject* object = SceneObject::Create(name, parent);
    object->SetLayer(Layers::Ui);
    return object;
}

// A child of the given size, centred across its parent and hanging the given distance below the parent's top.
SceneObject* BelowTop(const char* name, SceneObject* parent, Vec2 size, float fromTop) {
    SceneObject* object = UiObject(name, parent);
    auto& rect = object->GetOrAddComponent<RectTransform>();
    // Both anchors and the pivot lie at the top centre. With the anchors on one point the size
    // delta is the full size, and a negative y moves down: a distance of 140 puts the child's top
    // edge 140 units below the parent's.
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({0, -fromTop});
    return object;
}

Label& AddLabel(SceneObject* object, const char* text, float size, bool bold, bool wrap, Color color) {
    auto& label = object->AddComponent<Label>();
    // With the minimum equal to the font size the text has no room to shrink, so a text that is
    // too long ends in an ellipsis.
    label.fontSize = label.minFontSize = size;
    label.bold = bold;
    label.wrap = wrap;
    label.align = TextAlign::Center;
    label.verticalAlign = TextVerticalAlign::Middle;
    label.overflow = TextOverflow::Ellipsis;
    label.color = color;
    // The text must not take the pointer, or a press on it would not land on the card's button
    // behind it.
    label.raycastTarget = false;
    label.SetText(text);
    return label;
}

// Non-owning pointers to the parts of one built card, which BuildDefault copies into the window's
// fields.
struct DefaultCard {
    Button* button;
    RawImage* cover;
    Graphic* placeholder;
    Label* label;
    Label* details;
};

// Builds one card of 920 x 720. Measured from its top, the label fills 24 to 88, the cover 104 to
// 588 and the details 608 to 708, which leaves 12 units at the bottom. A change to one height
// means moving the parts below it.
DefaultCard BuildCard(SceneObject* panel, const char* name, const char* text, float fromTop) {
    SceneObject* card = BelowTop(name, panel, {920, 720}, fromTop);
    auto& backdrop = card->AddComponent<UiImage>();
    backdrop.color = CardColor;
    auto& button = card->AddComponent<Button>();
    button.targetGraphic = &backdrop;
    button.colors.normal = {1, 1, 1, 1};
    button.colors.hover = {0.92f, 0.95f, 1, 1};
    button.colors.pressed = {0.75f, 0.9f, 0.8f, 1};
    button.colors.disabled = {0.55f, 0.55f, 0.55f, 0.7f};
    Label& label = AddLabel(BelowTop("Label", card, {860, 64}, 24), text, 48, true, false, CardLabelColor);
    // The placeholder and the cover share the same rectangle; BindCard shows one and hides the
    // other.
    auto& placeholder = BelowTop("CoverPlaceholder", card, {860, 484}, 104)->AddComponent<UiImage>();
    placeholder.color = PlaceholderColor;
    placeholder.raycastTarget = false;
    auto& cover = BelowTop("Cover", card, {860, 484}, 104)->AddComponent<RawImage>();
    cover.raycastTarget = false;
    Label& details = AddLabel(BelowTop("Details", card, {860, 100}, 608), "-", 36, false, true, DetailsColor);
    return {&button, &cover, &placeholder, &label, &details};
}

}  // namespace

CloudSaveChoiceWindow* CloudSaveChoiceWindow::BuildDefault(SceneObject* parent) {
    SceneObject* root = UiObject("CloudSaveChoiceWindow", parent);
    auto& rect = root->GetOrAddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta make the root follow the parent's size.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    auto& backdrop = root->AddComponent<UiImage>();
    backdrop.color = BackdropColor;
    backdrop.raycastTarget = true;
    auto& window = root->AddComponent<CloudSaveChoiceWindow>();

    SceneObject* panel = UiObject("Panel", root);
    auto& panelRect = panel->GetOrAddComponent<RectTransform>();
    panelRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panelRect.SetSizeDelta(PanelSize);
    panelRect.SetAnchoredPosition({0, 0});
    auto& panelImage = panel->AddComponent<UiImage>();
    panelImage.color = PanelColor;

    // The English texts passed here only stand in until Bind replaces them with localised ones.
    window.titleText = &AddLabel(BelowTop("Title", panel, {920, 80}, 36), "Choose save", 56, true, false, {1, 1, 1, 1});
    // The cards are 720 high, so the local one fills 140 to 860 and the cloud one 900 to 1620 of
    // the panel's 1680: a gap of 40 between them and 60 below.
    DefaultCard local = BuildCard(panel, "LocalCard", "Local", 140);
    DefaultCard cloud = BuildCard(panel, "CloudCard", "Cloud", 900);
    window.localCardButton = local.button;
    window.localCoverImage = local.cover;
    window.localCoverPlaceholder = local.placeholder;
    window.localLabelText = local.label;
    window.localDetailsText = local.details;
    window.cloudCardButton = cloud.button;
    window.cloudCoverImage = cloud.cover;
    window.cloudCoverPlaceholder = cloud.placeholder;
    window.cloudLabelText = cloud.label;
    window.cloudDetailsText = cloud.details;
    return &window;
}

void CloudSaveChoiceWindow::Describe(Fields& fields) {
    fields("titleText", titleText)("localCardButton", localCardButton)("localCoverImage", localCoverImage)(
        "localCoverPlaceholder", localCoverPlaceholder)("localLabelText", localLabelText)(
        "localDetailsText", localDetailsText)("cloudCardButton", cloudCardButton)("cloudCoverImage", cloudCoverImage)(
        "cloudCoverPlaceholder", cloudCoverPlaceholder)("cloudLabelText", cloudLabelText)("cloudDetailsText",
                                                                                          cloudDetailsText);
}

void CloudSaveChoiceWindow::Show(ITemplateProvider* templateProvider, const std::string& title,
                                 const CloudSaveChoiceInfo* local, const CloudSaveChoiceInfo* cloud,
                                 std::function<void()> keepLocal, std::function<void()> loadCloud) {
    if (auto source = ChoiceTemplate(templateProvider)) {
        auto* window = ModalWindow::Create<CloudSaveChoiceWindow>(source.get(), true, true);
        if (window) {
            // The actions are moved only once a window exists. If creation gave null, both are
            // still intact for the yes/no window below.
            window->Bind(title, local, cloud, std::move(keepLocal), std::move(loadCloud));
            return;
        }
    }
    CloudSaveChoiceInfo localCard = local ? *local : MissingCard(LocalLabel);
    CloudSaveChoiceInfo cloudCard = cloud ? *cloud : MissingCard(CloudLabel);
    // A side without a card shows its default label and "-" here, not the "not available" term
    // that MissingCard carries.
    std::string body = Loc::Format("ui/cloud_save/confirm_body_format", LabelText(localCard, LocalLabel),
                                   local ? DetailsText(localCard) : "-", LabelText(cloudCard, CloudLabel),
                                   cloud ? DetailsText(cloudCard) : "-");
    StandardWindows* windows = StandardWindows::Instance();
    // Yes loads the cloud copy and no keeps the local save. Both actions are passed as copies, so
    // keepLocal can still be called below when the window is absent or refuses.
    if (!windows ||
        !windows->ShowYesNoWindow(Loc::Get(title.empty() ? ChooseTitle : title), body, loadCloud, keepLocal,
                                  Loc::Get("ui/cloud_save/load_cloud"), Loc::Get("ui/cloud_save/keep_local"))) {
        Log::Warning("[CloudSave] No window can show the choice; the local save stays.");
        if (keepLocal) keepLocal();
    }
}

void CloudSaveChoiceWindow::Bind(const std::string& title, const CloudSaveChoiceInfo* local,
                                 const CloudSaveChoiceInfo* cloud, std::function<void()> keepLocal,
                                 std::function<void()> loadCloud) {
    onKeepLocal = std::move(keepLocal);
    onLoadCloud = std::move(loadCloud);
    // The handler holds a Ref, not a bare this, and tests it, so a click that arrives after the
    // window has gone does nothing.
    onOutsideClick = [self = Ref<CloudSaveChoiceWindow>(this)] {
        if (self) self->KeepLocal();
    };
    if (Label* label = titleText.Get()) {
        // The term is copied into the callback because title is a reference that may no longer
        // exist when the text is next asked for.
        std::string term = title.empty() ? ChooseTitle : title;
        Loc::Apply(label, [term] { return Loc::Get(term); });
    }
    // MissingCard is marked unavailable, so BindCard turns off the button of a side that was not
    // given.
    BindCard({localCardButton.Get(), localCoverImage.Get(), localCoverPlaceholder.Get(), localLabelText.Get(),
              localDetailsText.Get(), LocalLabel},
             local ? *local : MissingCard(LocalLabel), ownedLocalCover);
    BindCard({cloudCardButton.Get(), cloudCoverImage.Get(), cloudCoverPlaceholder.Get(), cloudLabelText.Get(),
              cloudDetailsText.Get(), CloudLabel},
             cloud ? *cloud : MissingCard(CloudLabel), ownedCloudCover);
    // Dispose unsubscribes with the same object and method, so the two lists must be kept in step.
    if (localCardButton) localCardButton->onClick.Subscribe(this, &CloudSaveChoiceWindow::KeepLocal);
    if (cloudCardButton) cloudCardButton->onClick.Subscribe(this, &CloudSaveChoiceWindow::LoadCloud);
}

// Fills one card. Each part may be null, as a template need not supply them all, and is then
// skipped.
void CloudSaveChoiceWindow::BindCard(const CardParts& parts, const CloudSaveChoiceInfo& card,
                                     std::shared_ptr<Texture>& owned) {
    if (parts.label)
        Loc::Apply(parts.label, [card, defaultLabel = parts.defaultLabel] { return LabelText(card, defaultLabel); });
    if (parts.details) Loc::Apply(parts.details, [card] { return DetailsText(card); });
    if (parts.button) parts.button->SetInteractable(card.available);
    // The window takes its share of the texture first, because the image below gets only a plain
    // pointer that does not keep it alive.
    owned = card.cover;
    if (parts.cover) {
        parts.cover->runtimeTexture = owned.get();
        parts.cover->SetEnabled(owned != nullptr);
    }
    if (parts.placeholder) parts.placeholder->Object().SetActive(owned == nullptr);
}

void CloudSaveChoiceWindow::KeepLocal() { Run(onKeepLocal); }

void CloudSaveChoiceWindow::LoadCloud() { Run(onLoadCloud); }

void CloudSaveChoiceWindow::Run(std::function<void()>& action) {
    // A second press, or one after disposal, stops here.
    if (fired || IsDisposed()) return;
    // Set before the action runs, so an action that leads back into KeepLocal or LoadCloud cannot
    // start another one.
    fired = true;
    // Moved to a local because the action may itself dispose the window, which clears both stored
    // actions while this one is still running.
    auto chosen = std::move(action);
    if (chosen) chosen();
    Dispose();
}

void CloudSaveChoiceWindow::Dispose() {
    if (IsDisposed()) return;
    if (localCardButton) localCardButton->onClick.Unsubscribe(this, &CloudSaveChoiceWindow::KeepLocal);
    if (cloudCardButton) cloudCardButton->onClick.Unsubscribe(this, &CloudSaveChoiceWindow::LoadCloud);
    // The images must let go of the textures before the resets below, which may destroy them.
    if (localCoverImage) localCoverImage->runtimeTexture = nullptr;
    if (cloudCoverImage) cloudCoverImage->runtimeTexture = nullptr;
    ownedLocalCover.reset();
    ownedCloudCover.reset();
    onKeepLocal = nullptr;
    onLoadCloud = nullptr;
    ModalWindow::Dispose();
}

std::shared_ptr<Texture> CloudSaveChoiceWindow::LoadCoverTexture(const std::filesystem::path& path) {
    if (path.empty() || !Storage::IsFile(path)) return nullptr;
    auto bytes = Storage::ReadBytes(path);
    if (!bytes) return nullptr;
    return LoadCoverTexture(std::span<const uint8_t>(*bytes));
}

std::shared_ptr<Texture> CloudSaveChoiceWindow::LoadCoverTexture(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    std::string error;
    auto image = Image::Decode(bytes, error, 3);
    // The decoder's message is dropped: a picture that does not decode counts as no cover, and the
    // card shows its placeholder.
    if (!image) return nullptr;
    return std::make_shared<Texture>(Texture::FromImage(*image));
}
