// The choice window from a registered template: its cards bind labels, details and covers, a missing card is not
// available, and exactly one action runs, once, whether the player taps a card, the backdrop or the back key.
#include <gtest/gtest.h>

#include "App/CloudSave/CloudSaveChoiceWindow.h"
#include "App/Data/AppConfig.h"
#include "App/Shell/ShellFixture.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/TestImages.h"
#include "Engine/Render/Texture.h"

namespace {

// The component's fields hold paths from the window's root to its children, so renaming a child
// here means changing its path as well. The tests on this template call the window's methods
// directly; taps are tried on the built-in look instead.
constexpr const char* ChoiceTemplate = R"({
  "extends": "Ui/Frame",
  "name": "CloudSaveChoiceWindow",
  "components": [{"type": "CloudSaveChoiceWindow", "titleText": "Panel/Title",
    "localCardButton": "Panel/Local", "localLabelText": "Panel/Local/Label", "localDetailsText": "Panel/Local/Details",
    "localCoverImage": "Panel/Local/Cover", "localCoverPlaceholder": "Panel/Local/Placeholder",
    "cloudCardButton": "Panel/Cloud", "cloudLabelText": "Panel/Cloud/Label", "cloudDetailsText": "Panel/Cloud/Details",
    "cloudCoverImage": "Panel/Cloud/Cover", "cloudCoverPlaceholder": "Panel/Cloud/Placeholder"}],
  "children": [{"name": "Panel", "children": [
    {"name": "Local", "layer": "UI", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [800, 300]}, {"type": "Image"},
      {"type": "Button"}],
     "children": [
      {"name": "Placeholder", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Cover", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
      {"name": "Label", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "Label"}]},
      {"name": "Details", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "Label"}]}]},
    {"name": "Cloud", "layer": "UI", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [800, 300]}, {"type": "Image"},
      {"type": "Button"}],
     "children": [
      {"name": "Placeholder", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Cover", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
      {"name": "Label", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "Label"}]},
      {"name": "Details", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "Label"}]}]}
  ]}]
})";

// Boots the shell, writes the template as an asset and registers it under the window's key, so
// that Show finds it the way the app would. The asset has to be written and the config in place
// before a test calls Show.
class ChoiceWindow : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BootWithWindows();
        Write("App/UI/Windows/CloudSaveChoiceWindow.json", ChoiceTemplate);
        auto config = std::make_shared<AppConfig>();
        // The entry names the asset without the .json ending under which it was written.
        config->uiTemplateConfig.entries.push_back(
            {UiKeys::CloudSaveChoiceWindow, "App/UI/Windows/CloudSaveChoiceWindow"});
        ActiveGameConfigOverride::value = config;
        templates = std::make_unique<AssetProviderTemplateAdapter>(assets.get());
    }
    void TearDown() override {
        // The override is static and would otherwise carry this config into the next test.
        ActiveGameConfigOverride::value = nullptr;
        ShellTest::TearDown();
    }

    // A null info stands for a missing card. The result is the window on top of the stack, or null
    // if that is not a choice window, so callers check it before use.
    CloudSaveChoiceWindow* Show(const CloudSaveChoiceInfo* local, const CloudSaveChoiceInfo* cloud) {
        CloudSaveChoiceWindow::Show(
            templates.get(), "", local, cloud, [this] { answers.push_back("local"); },
            [this] { answers.push_back("cloud"); });
        return dynamic_cast<CloudSaveChoiceWindow*>(Stack().CurrentWindow());
    }

    std::unique_ptr<AssetProviderTemplateAdapter> templates;
    // Collects the callbacks in the order they ran, across several windows of one test, so a
    // second or a wrong call shows up as an additional entry.
    std::vector<std::string> answers;
};

}  // namespace

TEST_F(ChoiceWindow, TheCardsBindTheirTextsAndCoversAndAMissingCardIsNotAvailable) {
    // The details come from a function here. The back key test leaves it out: there a text key
    // supplies the details, or a dash if that is missing too.
    CloudSaveChoiceInfo local{CloudSaveChoiceWindow::LocalLabel, {}, [] { return std::string("Level 7"); }, {}, true};
    local.cover = std::make_shared<Texture>(Texture::FromImage(TestImages::Filled(8, 4, Color(1, 0, 0, 1))));
    CloudSaveChoiceWindow* window = Show(&local, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->titleText->Text(), "Choose your save");
    EXPECT_EQ(window->localLabelText->Text(), "On this device");
    EXPECT_EQ(window->localDetailsText->Text(), "Level 7");
    // Cover and placeholder exclude each other, but by different means: the image component is
    // enabled or disabled, while the placeholder's whole object is switched on or off.
    EXPECT_TRUE(window->localCoverImage->Enabled());
    EXPECT_FALSE(window->localCoverPlaceholder->Object().ActiveSelf());
    EXPECT_TRUE(window->localCardButton->Interactable());

    EXPECT_EQ(window->cloudLabelText->Text(), "Cloud copy");
    // A missing card still gets its label, and its details differ from the dash shown for a card
    // that exists but has nothing to tell.
    EXPECT_EQ(window->cloudDetailsText->Text(), "Not available");
    EXPECT_FALSE(window->cloudCoverImage->Enabled());
    EXPECT_TRUE(window->cloudCoverPlaceholder->Object().ActiveSelf());
    EXPECT_FALSE(window->cloudCardButton->Interactable());
}

TEST_F(ChoiceWindow, ExactlyOneActionRunsOnceAndTheBackKeyKeepsTheLocalSave) {
    CloudSaveChoiceInfo local{CloudSaveChoiceWindow::LocalLabel, "ui/cloud_save/no_local", {}, {}, true};
    CloudSaveChoiceInfo cloud{CloudSaveChoiceWindow::CloudLabel, {}, {}, {}, true};
    // The Ref turns false once the window is destroyed, which is checked after the frames have
    // run. A raw pointer would dangle there.
    Ref<CloudSaveChoiceWindow> window(Show(&local, &cloud));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->localDetailsText->Text(), "No save on this device");
    EXPECT_EQ(window->cloudDetailsText->Text(), "-");
    // Both choices are made before a frame passes, while the window still exists. The first one
    // wins and the second must be ignored, leaving cloud as the only answer.
    window->LoadCloud();
    window->KeepLocal();
    Frames();
    EXPECT_EQ(answers, (std::vector<std::string>{"cloud"}));
    EXPECT_FALSE(window);

    window = Show(&local, &cloud);
    ASSERT_TRUE(window);
    // The answers from the first window are still in the list, so the back key's local comes
    // second.
    window->OnNativeBackButton();
    Frames();
    EXPECT_EQ(answers, (std::vector<std::string>{"cloud", "local"}));
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);
}

TEST_F(ChoiceWindow, TheBuiltInLookHangsBothCardsInItsPanelAndOnlyAnAvailableCardAnswersATap) {
    // The design canvas is 1080 x 1920: the panel's top lies at 1800, the local card's middle at 1300 and the cloud
    // card's at 540.
    auto* window = CloudSaveChoiceWindow::BuildDefault(MakeCanvas("ChoiceCanvas"));
    ASSERT_NE(window, nullptr);
    // This card has an info but is marked as not available, unlike the null info used above.
    CloudSaveChoiceInfo local{CloudSaveChoiceWindow::LocalLabel, {}, {}, {}, false};
    CloudSaveChoiceInfo cloud{CloudSaveChoiceWindow::CloudLabel, {}, [] { return std::string("Level 3"); }, {}, true};
    window->Bind(
        "", &local, &cloud, [this] { answers.push_back("local"); }, [this] { answers.push_back("cloud"); });
    Frames(1);
    EXPECT_EQ(window->titleText->Text(), "Choose your save");
    EXPECT_EQ(window->cloudDetailsText->Text(), "Level 3");
    EXPECT_TRUE(window->cloudCoverPlaceholder->Object().ActiveSelf());
    EXPECT_FALSE(window->cloudCoverImage->Enabled());
    auto corners = window->cloudCardButton->Object().GetComponent<RectTransform>()->WorldCorners();
    // Corner 0 is the lower left one. With the card's middle at 540, a lower edge at 180 makes it
    // 720 high, and puts the panel's bottom at 120.
    EXPECT_NEAR(corners[0].y, 180, 1) << "the cloud card ends 60 above the panel's bottom";

    // An empty list also shows that the tap did not fall through the disabled card to the
    // backdrop, which would have given an answer.
    Tap({540, 1300});
    EXPECT_TRUE(answers.empty()) << "the local card is not available";
    Tap({540, 540});
    EXPECT_EQ(answers, (std::vector<std::string>{"cloud"}));
}
