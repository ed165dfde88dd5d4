// The setup windows over the shipped, baked content: a running application root with its interface, the English
// texts, a views pool over the asset provider, and the sounds and save requests the windows make, recorded.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../Vantle/Engine/AppFixture.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"
#include "GameCore/Loc.h"
#include "GameCore/SaveRequests.h"
#include "GameCore/UiSounds.h"
#include "GameCore/UiTemplateConfig.h"
#include "TempFolder.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

class SetupWindowsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        AssetStore::Reset();
        AssetStore::Install();
        ASSERT_TRUE(prefs.Open(temp / "prefs.json"));
        ASSERT_TRUE(localization.Load(std::filesystem::path(DRAVIK_BAKED_ASSETS) / "Localization", prefs));
        Loc::SetService(&localization);
        UiSounds::SetPlayer([this](std::string_view id) { sounds.emplace_back(id); });
        SaveRequests::SetRequester([this](SaveTrigger trigger) { saves.push_back(trigger); });
        Boot();
        provider = std::make_unique<AddressedAssetProvider>();
        pool = std::make_unique<ViewsPool>(provider.get());
    }
    void TearDown() override {
        // Windows still open give their views back before the pool goes.
        if (VantleUi* root = VantleUi::Instance()) {
            std::vector<SceneObject*> open = root->GetLayer(UiLayerId::Windows)->Object().Children();
            for (SceneObject* window : open)
                if (auto* modal = window->GetComponent<ModalWindow>()) modal->Dispose();
        }
        Frames(1);
        pool->Dispose();
        provider->Dispose();
        UiSounds::SetPlayer(nullptr);
        SaveRequests::SetRequester(nullptr);
        Loc::SetService(nullptr);
        AppTest::TearDown();
    }

    // The window's template as play finds it: through its key in the shipped interface registry.
    const Template* WindowTemplate(const std::string& key) {
        if (!uiTemplates) uiTemplates = Settings::Load<UiTemplateConfig>("Game/UiTemplateConfig");
        std::optional<std::string> address = uiTemplates ? uiTemplates->Resolve(key) : std::nullopt;
        EXPECT_TRUE(address) << key;
        return address ? provider->Load<Template>(*address).get() : nullptr;
    }
    static Label* LabelAt(SceneObject* root, const std::string& path) {
        SceneObject* o = root->Find(path);
        return o ? o->GetComponent<Label>() : nullptr;
    }
    static std::string TextAt(SceneObject* root, const std::string& path) {
        Label* label = LabelAt(root, path);
        return label ? label->Text() : "<missing " + path + ">";
    }
    static bool Shown(SceneObject* root, const std::string& path) {
        SceneObject* o = root->Find(path);
        return o && o->ActiveInHierarchy();
    }
    static void Click(SceneObject* root, const std::string& path) {
        root->Find(path)->GetComponent<Button>()->onClick.Raise();
    }
    std::vector<std::string> TakeSounds() { return std::exchange(sounds, {}); }
    // A window as tall as what it shows: its panel ends just under the last card (screen y grows upwards), and
    // once `select` brings in the info panel at `info`, the panel has grown downwards to hold it, with its top and
    // the cards where they were.
    void ExpectPanelFitsAndGrowsDown(SceneObject& window, RectTransform& last, const std::string& info,
                                     const std::function<void()>& select, const std::string& name) {
        auto bounds = [&](const std::string& path) {
            return window.Find(path)->GetComponent<RectTransform>()->WorldBounds();
        };
        UiRect panel = bounds("Panel"), card = last.WorldBounds();
        EXPECT_GT(card.y, panel.y) << name;
        EXPECT_LT(card.y - panel.y, 60.0f) << name << ": no empty panel under the cards";
        EXPECT_LE(panel.y + panel.height, Canvas::CanvasSize().y) << name;
        select();
        Frames(1);
        UiRect grown = bounds("Panel"), shown = bounds(info);
        EXPECT_EQ(grown.y + grown.height, panel.y + panel.height) << name << ": the top stays";
        EXPECT_EQ(last.WorldBounds().y, card.y) << name << ": the cards stay under the finger";
        // On a short canvas the cards' list gives up height and scrolls: the info lies under what it shows.
        float cardsEnd = card.y;
        for (SceneObject* o = last.Object().Parent(); o; o = o->Parent())
            if (o->GetComponent<RectMask>())
                cardsEnd = std::max(cardsEnd, o->GetComponent<RectTransform>()->WorldBounds().y);
        EXPECT_LT(shown.y + shown.height, cardsEnd) << name;
        EXPECT_LT(shown.y - grown.y, 60.0f) << name;
        EXPECT_GE(grown.y, 0.0f) << name;
    }

    TempFolder temp;
    Preferences prefs;
    Localization localization;
    std::unique_ptr<AddressedAssetProvider> provider;
    std::unique_ptr<ViewsPool> pool;
    std::vector<std::string> sounds;
    std::vector<SaveTrigger> saves;
    std::optional<UiTemplateConfig> uiTemplates;
};
