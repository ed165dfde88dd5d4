// The tabs of every window that has them, as the real application draws them: each is drawn as the shared tab
// says, in its frame with its label in the tab's text colour and weight; the selected one is marked by the tab's bar,
// where the window marks it so, and greyed in the tab's disabled tint while tapping it would change nothing; the
// others are plain.
#include <gtest/gtest.h>

#include "../App/Notebook/NotebookFeatureProbe.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Notebook/NotebookFeature.h"
#include "App/Notebook/NotebookWindow.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/UiQuery.h"
#include "Game/Bases/ConstructionSite.h"
#include "GameCore/ResourceCatalog.h"
#include "OpenSite.h"
#include "RealApplication.h"
#include "Vantle/Engine/Ui/VantleUi.h"

namespace {

// A colour as bytes, as failures show it.
std::string Bytes(const Color& c) {
    return fmt::format("({:.0f}, {:.0f}, {:.0f}, {:.0f})", c.r * 255, c.g * 255, c.b * 255, c.a * 255);
}

// The colour a graphic is drawn in: its own, tinted by its control.
Color DrawnColor(const Graphic& graphic) {
    return {graphic.color.r * graphic.tint.r, graphic.color.g * graphic.tint.g, graphic.color.b * graphic.tint.b,
            graphic.color.a * graphic.tint.a};
}

// What the shared tab says of its look, read from the piece itself.
struct TabLook {
    std::string sprite;
    Color normal, hover, disabled, bar, text;
    bool bold = false;
};

// A tab as drawn this frame: its frame's sprite and colour, whether its bar is drawn and in what colour, and its
// label's colour and whether it is bold.
struct DrawnTab {
    std::string sprite;
    Color frame;
    bool bar = false;
    Color barColor;
    std::optional<Color> label;
    bool bold = false;
};

class Tabs : public RealApplicationTest {
protected:
    static TabLook SharedTab() {
        SceneObject* tab = AssetStore::Instantiate("Ui/Tab");
        EXPECT_TRUE(tab);
        if (!tab) return {};
        const StateColors& tints = tab->GetComponent<Control>()->colors;
        TabLook look{tab->GetComponent<UiImage>()->Sprite(),
                     tints.normal,
                     tints.hover,
                     tints.disabled,
                     tab->Find("Selected")->GetComponent<UiImage>()->color,
                     tab->Find("Label")->GetComponent<Label>()->color,
                     tab->Find("Label")->GetComponent<Label>()->bold};
        SceneObject::Destroy(tab);
        return look;
    }

    // The tabs under the container, in their order, as drawn.
    static std::vector<DrawnTab> Drawn(SceneObject* container) {
        std::vector<DrawnTab> tabs;
        if (!container) return tabs;
        for (SceneObject* child : container->Children()) {
            if (!child->ActiveInHierarchy()) continue;
            DrawnTab drawn;
            for (const PlacedGraphic& placed : Ui::Graphics()) {
                if (placed.alpha <= 0) continue;
                SceneObject* at = &placed.graphic->Object();
                auto* image = dynamic_cast<UiImage*>(placed.graphic);
                if (at == child && image) {
                    drawn.sprite = image->Sprite();
                    drawn.frame = DrawnColor(*image);
                }
                if (at == child->Find("Selected")) {
                    drawn.bar = true;
                    drawn.barColor = DrawnColor(*placed.graphic);
                }
                if (at == child->Find("Label")) {
                    drawn.label = DrawnColor(*placed.graphic);
                    if (auto* label = dynamic_cast<Label*>(placed.graphic)) drawn.bold = label->bold;
                }
            }
            tabs.push_back(drawn);
        }
        return tabs;
    }

    static SceneObject* WindowObject(const char* name) {
        return VantleUi::Instance()->GetLayer(UiLayerId::Windows)->Object().Find(name);
    }

    // How the selected tab's frame is tinted: greyed while tapping it would change nothing, plain, or in the hover
    // tint while the pointer that tapped it rests on it.
    enum class Tint { Greyed, Plain, Hovered };

    // Each tab in its frame with its label in the tab's text colour and weight; the one at `selected` tinted so and
    // barred when `barred`, the others plain.
    static void ExpectTabs(const std::vector<DrawnTab>& tabs, size_t count, size_t selected, Tint tint, bool barred,
                           const std::string& where) {
        static const TabLook look = SharedTab();
        ASSERT_EQ(tabs.size(), count) << where;
        Color selectedTint = look.normal;
        if (tint == Tint::Greyed) selectedTint = look.disabled;
        if (tint == Tint::Hovered) selectedTint = look.hover;
        for (size_t i = 0; i < tabs.size(); ++i) {
            const DrawnTab& tab = tabs[i];
            bool on = i == selected;
            std::string which = fmt::format("{}, tab {}", where, i);
            EXPECT_EQ(tab.sprite, look.sprite) << which;
            EXPECT_EQ(Bytes(tab.frame), Bytes(on ? selectedTint : look.normal)) << which;
            EXPECT_EQ(tab.bar, on && barred) << which;
            if (tab.bar) {
                EXPECT_EQ(Bytes(tab.barColor), Bytes(look.bar)) << which;
            }
            ASSERT_TRUE(tab.label) << which << " draws no label";
            EXPECT_EQ(Bytes(*tab.label), Bytes(look.text)) << which;
            EXPECT_EQ(tab.bold, look.bold) << which;
        }
    }
};

}  // namespace

TEST_F(Tabs, EveryWindowDrawsItsTabsAsTheSharedTabTheSelectedOneMarked) {
    TheApp::SetDebugFeatures(true);  // the console builds a second base
    Start();
    Run("ready\nwait 1\n");

    // The journal opens on its story tab, which is barred and greyed; its notebook tab then takes both.
    Run("tap Notebook\nwait 1\n");
    SceneObject* journal = WindowObject("NotebookPopup");
    ASSERT_TRUE(journal);
    ExpectTabs(Drawn(journal->Find("Panel/Content/Tabs")), 2, 0, Tint::Greyed, true, "journal");
    Run("tap Tabs/Achievements\nwait 0.5\n");
    ExpectTabs(Drawn(journal->Find("Panel/Content/Tabs")), 2, 1, Tint::Greyed, true, "journal's notebook");
    Run("tap NotebookPopup/Panel/Close\nwait 1\n");

    // The notebook window, which the meta button opens while the story is not connected, greys its open tab.
    NotebookWindow* notebook = NotebookFeatureProbe::Window(*Features().GetAppFeature<NotebookFeature>());
    ASSERT_TRUE(notebook);
    notebook->Show();
    Run("wait 0.5\n");
    SceneObject* tabs = notebook->Object().Find("Panel/Content/Tabs");
    ASSERT_TRUE(tabs);
    ExpectTabs(Drawn(tabs), 2, 0, Tint::Greyed, false, "notebook");
    Run("tap Tabs/DailyTasks\nwait 0.5\n");
    ExpectTabs(Drawn(tabs), 2, 1, Tint::Greyed, false, "notebook's daily tasks");
    Run("tap NotebookWindow/Panel/Close\nwait 1\n");

    // A second base built: the base window shows a tab for each, the selected one barred and still tappable.
    Run("tap Open\ntap CheatsTab\ntap Add10K\ntap LevelDropdown\ntap Item 2\ntap Simulate\nwait 3\ntap Sheet/Close\n"
        "wait 1\n");
    auto start = Run("state\n").at(0)["position"];
    Vec2 from{start[0].get<float>(), start[1].get<float>()};
    ConstructionSite* site = OpenSiteNear(from);
    ASSERT_TRUE(site);
    // Enough of every resource for all of its stages.
    IGameInventory* inventory = Features().GetAppFeature<IGameInventoryFeature>()->Inventory();
    for (int i = 0; i < GameResourceTypeCount; ++i)
        if (auto name = ResourceTypeName(static_cast<GameResourceType>(i))) inventory->Add(std::string(*name), 10'000);
    Run(fmt::format("goto {} {}\nwait 0.5\ntap ObjectInfo/Enter\nwait 1\n", site->Position().x + 6,
                    site->Position().y));
    for (int i = 0; i < 4 && !site->IsCompleted(); ++i) Run("tap ConstructionWindow/Panel/Content/Deposit\nwait 1.5\n");
    ASSERT_TRUE(site->IsCompleted()) << Run("ui\n").at(0).dump();
    if (SceneObject* construction = WindowObject("ConstructionWindow");
        construction && construction->ActiveInHierarchy())
        Run("tap ConstructionWindow/Panel/Close\nwait 1\n");
    Run(fmt::format("goto {} {}\nwait 1\ntap Buttons/Bases\nwait 1\n", from.x, from.y));
    SceneObject* bases = WindowObject("BaseSetupWindow");
    ASSERT_TRUE(bases);
    SceneObject* baseTabs = bases->Find("Panel/Content/Tabs");
    ASSERT_TRUE(baseTabs);
    ExpectTabs(Drawn(baseTabs), 2, 0, Tint::Plain, true, "bases");
    // The pooled tabs share a name: the second is tapped where the screen shows it.
    std::vector<SceneObject*> shown;
    for (SceneObject* child : baseTabs->Children())
        if (child->ActiveInHierarchy()) shown.push_back(child);
    ASSERT_EQ(shown.size(), 2u);
    std::string why;
    std::optional<Vec2> second = UiQuery::TapPoint(*shown[1], why);
    ASSERT_TRUE(second) << why;
    Run(fmt::format("tap {} {}\nwait 0.5\n", second->x, second->y));
    ExpectTabs(Drawn(baseTabs), 2, 1, Tint::Hovered, true, "bases, the second selected");
}
