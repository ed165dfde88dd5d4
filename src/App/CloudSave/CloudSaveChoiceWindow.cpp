#include "App/CloudSave/CloudSaveChoiceWindow.h"

#include <exception>

#include "App/Data/AppConfig.h"
#include "App/Shell/TheApp.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Texture.h"
#include "Engine/Storage/Storage.h"
#include "GameCore/Loc.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

REGISTER_COMPONENT(CloudSaveChoiceWindow);

namespace {

constexpr const char* NotAvailable = "ui/cloud_save/not_available";

// A card that is not given: shown, but not available.
CloudSaveChoiceInfo MissingCard(const char* label) { return {label, NotAvailable, {}, {}, false}; }

std::string LabelText(const CloudSaveChoiceInfo& card, const char* defaultLabel) {
    return Loc::Get(card.label.empty() ? defaultLabel : card.label);
}

std::string DetailsText(const CloudSaveChoiceInfo& card) {
    if (card.localizeDetails) return card.localizeDetails();
    return card.details.empty() ? std::string("-") : Loc::Get(card.details);
}

// The registered template when it carries the window; a failure is warned and counts as none.
std::shared_ptr<const Template> ChoiceTemplate(ITemplateProvider* templateProvider) {
    try {
        const AppConfig* config =
            TheApp::instance() ? TheApp::instance()->activeAppConfig() : ActiveGameConfigOverride::value.get();
        auto address = config ? config->uiTemplateConfig.Resolve(UiKeys::CloudSaveChoiceWindow) : std::nullopt;
        if (!address || !templateProvider) return nullptr;
        auto source = templateProvider->GetTemplate(*address);
        if (!source) return nullptr;
        for (const auto& component : source->Tree().value("components", nlohmann::ordered_json::array()))
            if (component.value("type", "") == "CloudSaveChoiceWindow") return source;
        return nullptr;
    } catch (const std::exception& e) {
        Log::Warning("[CloudSave] The choice window's template failed: {}", e.what());
        return nullptr;
    }
}

}  // namespace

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
            window->Bind(title, local, cloud, std::move(keepLocal), std::move(loadCloud));
            return;
        }
    }
    CloudSaveChoiceInfo localCard = local ? *local : MissingCard(LocalLabel);
    CloudSaveChoiceInfo cloudCard = cloud ? *cloud : MissingCard(CloudLabel);
    std::string body = Loc::Format("ui/cloud_save/confirm_body_format", LabelText(localCard, LocalLabel),
                                   local ? DetailsText(localCard) : "-", LabelText(cloudCard, CloudLabel),
                                   cloud ? DetailsText(cloudCard) : "-");
    StandardWindows* windows = StandardWindows::Instance();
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
    onOutsideClick = [self = Ref<CloudSaveChoiceWindow>(this)] {
        if (self) self->KeepLocal();
    };
    if (Label* label = titleText.Get()) {
        std::string term = title.empty() ? ChooseTitle : title;
        Loc::Apply(label, [term] { return Loc::Get(term); });
    }
    BindCard({localCardButton.Get(), localCoverImage.Get(), localCoverPlaceholder.Get(), localLabelText.Get(),
              localDetailsText.Get(), LocalLabel},
             local ? *local : MissingCard(LocalLabel), ownedLocalCover);
    BindCard({cloudCardButton.Get(), cloudCoverImage.Get(), cloudCoverPlaceholder.Get(), cloudLabelText.Get(),
              cloudDetailsText.Get(), CloudLabel},
             cloud ? *cloud : MissingCard(CloudLabel), ownedCloudCover);
    if (localCardButton) localCardButton->onClick.Subscribe(this, &CloudSaveChoiceWindow::KeepLocal);
    if (cloudCardButton) cloudCardButton->onClick.Subscribe(this, &CloudSaveChoiceWindow::LoadCloud);
}

void CloudSaveChoiceWindow::BindCard(const CardParts& parts, const CloudSaveChoiceInfo& card,
                                     std::shared_ptr<Texture>& owned) {
    if (parts.label)
        Loc::Apply(parts.label, [card, defaultLabel = parts.defaultLabel] { return LabelText(card, defaultLabel); });
    if (parts.details) Loc::Apply(parts.details, [card] { return DetailsText(card); });
    if (parts.button) parts.button->SetInteractable(card.available);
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
    if (fired || IsDisposed()) return;
    fired = true;
    auto chosen = std::move(action);
    if (chosen) chosen();
    Dispose();
}

void CloudSaveChoiceWindow::Dispose() {
    if (IsDisposed()) return;
    if (localCardButton) localCardButton->onClick.Unsubscribe(this, &CloudSaveChoiceWindow::KeepLocal);
    if (cloudCardButton) cloudCardButton->onClick.Unsubscribe(this, &CloudSaveChoiceWindow::LoadCloud);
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
    if (!image) return nullptr;
    return std::make_shared<Texture>(Texture::FromImage(*image));
}
