// The choice between the local save and the cloud copy: a card for each, with its cover picture. The cloud-save
// service builds the two cards; Show puts them in the "CloudSaveChoiceWindow" template when the active
// configuration registers one, and in the standard yes/no window otherwise (this build ships no such template).
// Rules: exactly one of the two actions runs, once; a cover that cannot be had is none, never an error, and the card
// then shows its placeholder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class ITemplateProvider;
class Texture;

// One card of the choice.
struct CloudSaveChoiceInfo {
    std::string label;                             // a localisation term
    std::string details;                           // a localisation term
    std::function<std::string()> localizeDetails;  // when set, it gives the details text in place of `details`
    std::shared_ptr<Texture> cover;                // none: the card shows its placeholder
    bool available = true;
};

class CloudSaveChoiceWindow : public ModalWindow {
public:
    static constexpr const char* LocalLabel = "ui/cloud_save/local";
    static constexpr const char* CloudLabel = "ui/cloud_save/cloud";
    static constexpr const char* ChooseTitle = "ui/cloud_save/choose";

    void Describe(Fields& fields) override;

    // Shows the choice and calls exactly one of the two actions; a missing card is shown as not available.
    static void Show(ITemplateProvider* templateProvider, const std::string& title, const CloudSaveChoiceInfo* local,
                     const CloudSaveChoiceInfo* cloud, std::function<void()> onKeepLocal,
                     std::function<void()> onLoadCloud);
    // A cover picture from a JPEG or PNG file; none when the path is empty or missing or the file does not decode.
    static std::shared_ptr<Texture> LoadCoverTexture(const std::filesystem::path& path);
    // The same from encoded bytes; none when they are empty or do not decode.
    static std::shared_ptr<Texture> LoadCoverTexture(std::span<const uint8_t> bytes);
    // The built-in look, every field wired, under the parent: a dark backdrop over the whole parent that takes the
    // pointer, a centred 1000 x 1680 panel with the title and the two cards. Not initialised and not shown.
    static CloudSaveChoiceWindow* BuildDefault(SceneObject* parent);

    // Binds the title and both cards; the window keeps the covers until it is disposed.
    void Bind(const std::string& title, const CloudSaveChoiceInfo* local, const CloudSaveChoiceInfo* cloud,
              std::function<void()> keepLocal, std::function<void()> loadCloud);
    void KeepLocal();
    void LoadCloud();
    void OnNativeBackButton() override { KeepLocal(); }
    void Dispose() override;

    Ref<Label> titleText;
    Ref<Button> localCardButton;
    Ref<RawImage> localCoverImage;
    Ref<Graphic> localCoverPlaceholder;
    Ref<Label> localLabelText;
    Ref<Label> localDetailsText;
    Ref<Button> cloudCardButton;
    Ref<RawImage> cloudCoverImage;
    Ref<Graphic> cloudCoverPlaceholder;
    Ref<Label> cloudLabelText;
    Ref<Label> cloudDetailsText;

private:
    struct CardParts {
        Button* button;
        RawImage* cover;
        Graphic* placeholder;
        Label* label;
        Label* details;
        const char* defaultLabel;
    };
    static void BindCard(const CardParts& parts, const CloudSaveChoiceInfo& card, std::shared_ptr<Texture>& owned);
    // Runs the action once, then disposes the window.
    void Run(std::function<void()>& action);

    std::shared_ptr<Texture> ownedLocalCover;
    std::shared_ptr<Texture> ownedCloudCover;
    std::function<void()> onKeepLocal;
    std::function<void()> onLoadCloud;
    bool fired = false;
};
