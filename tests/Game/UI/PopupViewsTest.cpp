/*
 * Drives the kill bonus popup, the upgrade toast, the double loot effect and the screen fader
 * frame by frame, and checks their timing, their layout and what they give back to the pool. A
 * frame is a thirtieth of a second, so durations turn into frame counts. Stopping the time scale
 * tells effects on real time from those on game time; the scale is global, so a test that stops it
 * also restores it. The fake pool counts the views taken and still outstanding for each address.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../Engine/Scene/SceneFixture.h"
#include "Engine/Assets/Template.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Canvas.h"
#include "FakeViewsPool.h"
#include "Game/UI/PopupViews.h"
#include "LogGuard.h"

// The tests' view of the toast: whether it shows its icon over its text.
struct UpgradeFxPopupViewProbe {
    // A toast that has no column counts as not stacked.
    static bool Stacked(const UpgradeFxPopupView& o) { return o.column && o.column->Enabled(); }
};

namespace {

Label& MakeLabel(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o->AddComponent<Label>();
}

class Popups : public SceneTest {
protected:
    KillBonusPopupView& MakeKillBonusPopup() {
        SceneObject* o = SceneObject::Create("KillBonusPopup");
        o->AddComponent<RectTransform>();
        auto& popup = o->AddComponent<KillBonusPopupView>();
        SceneObject* root = SceneObject::Create("Root", o);
        popup.root = &root->AddComponent<RectTransform>();
        // The rest position the rise is measured from, set before Init so that the popup starts
        // out with it.
        popup.root->SetAnchoredPosition({0, 300});
        popup.canvasGroup = &root->AddComponent<CanvasGroup>();
        popup.iconContainer = &SceneObject::Create("Icon", root)->AddComponent<RectTransform>();
        popup.valueText = &MakeLabel(root, "Value");
        popup.Init(&pool);
        return popup;
    }
    // The shipped toast, made as the session makes it, with its icons from the test's pool.
    UpgradeFxPopupView& MakeToast() {
        const std::string address = "Game/Prefabs/UI/UpgradeFxPopup.prefab";
        std::ifstream file(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / address);
        std::stringstream text;
        text << file.rdbuf();
        // The parsed template is a temporary that lives only until this statement ends, which is
        // long enough for Create to build the toast from it.
        UpgradeFxPopupView* toast = UpgradeFxPopupView::Create(Template::Parse(address, text.str()).get(), &pool);
        EXPECT_TRUE(toast && toast->iconRoot && toast->valueText && toast->contentSizeFitter);
        return *toast;
    }
    FakeViewsPool pool;
};

}  // namespace

TEST_F(Popups, KillBonusesQueueUpInOrderAndPlayOnRealTimeWhilePlayIsPaused) {
    KillBonusPopupView& popup = MakeKillBonusPopup();
    EXPECT_FLOAT_EQ(popup.canvasGroup->alpha, 0);
    // Stopped before the first entry, so the whole queue has to play with game time standing
    // still.
    Time::SetScale(0);
    popup.Enqueue(KillBonusStat::MaxHp, 0.5f);
    popup.Enqueue(KillBonusStat::DrillPower, 2);
    popup.Enqueue(KillBonusStat::SawPower, 1.25f);
    // The first entry shows at once, before any frame has run.
    EXPECT_EQ(popup.valueText->Text(), "+0.5");

    // One entry lasts 0.15 + 0.9 + 0.6 s, stretched to whole frames: the second starts about 1.65 s later.
    std::vector<std::pair<int, std::string>> changes;
    std::string shown = popup.valueText->Text();
    float highest = 0;
    // Six seconds are enough for three entries of about 1.65 s, roughly 5 s in all. Only changes
    // of text are noted, so three entries give two changes.
    for (int frame = 1; frame <= 30 * 6; ++frame) {
        Frames(1);
        highest = std::max(highest, popup.root->AnchoredPosition().y - 300);
        if (popup.valueText->Text() != shown) {
            shown = popup.valueText->Text();
            changes.push_back({frame, shown});
        }
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, "+2");
    // Values are shown with one decimal at most: 1.25 becomes +1.3, while 2 has none.
    EXPECT_EQ(changes[1].second, "+1.3");
    EXPECT_NEAR(changes[0].first / 30.0f, 1.65f, 0.15f);
    EXPECT_NEAR((changes[1].first - changes[0].first) / 30.0f, 1.65f, 0.15f);
    // The height is sampled once a frame, so the highest sample may miss the true peak by a
    // little.
    EXPECT_NEAR(highest, KillBonusPopupView::RiseDistance, 8);
    EXPECT_FLOAT_EQ(popup.canvasGroup->alpha, 0);
    Time::SetScale(1);
}

TEST_F(Popups, AToastWithoutAnIconIsNineHundredWideAndWrapsWhileOneWithAnIconFitsOneLine) {
    UpgradeFxPopupView& toast = MakeToast();
    toast.Enqueue(std::nullopt, "Northern Outpost: stage 2 of 4 complete");
    EXPECT_FALSE(toast.iconRoot->ActiveSelf());
    EXPECT_FLOAT_EQ(toast.Rect()->Size().x, UpgradeFxPopupView::TextOnlyMaxWidth);
    EXPECT_TRUE(toast.valueText->wrap);
    EXPECT_EQ(toast.valueText->align, TextAlign::Center);
    EXPECT_EQ(toast.contentSizeFitter->horizontalFit, ContentSizeFitter::Fit::Unconstrained);
    Frames(60);  // past the first entry

    // The same toast is used again, so an entry with an icon has to undo each setting the
    // text-only one made: wrapping, alignment and the fixed width.
    toast.Enqueue(std::string("Game/ParamIcons/Drill.prefab"), "+1 tier");
    EXPECT_TRUE(toast.iconRoot->ActiveSelf());
    EXPECT_FALSE(toast.valueText->wrap);
    EXPECT_EQ(toast.valueText->align, TextAlign::Left);
    EXPECT_EQ(toast.contentSizeFitter->horizontalFit, ContentSizeFitter::Fit::PreferredSize);
    EXPECT_EQ(pool.Outstanding("Game/ParamIcons/Drill.prefab"), 1);
    Frames(60);
    EXPECT_EQ(pool.Outstanding("Game/ParamIcons/Drill.prefab"), 0);  // the icon is held only while it shows
}

TEST_F(Popups, AToastWithoutAnIconStaysBetweenTheHudsSideColumnsOnANarrowScreen) {
    SceneObject* screen = SceneObject::Create("Overlay");
    auto& area = screen->AddComponent<RectTransform>();
    area.SetSizeDelta({1080, 1920});
    UpgradeFxPopupView& toast = MakeToast();
    // The toast is put under the screen before the entry, because its width depends on the room
    // its parent has.
    toast.Object().SetParent(screen, false);
    toast.Enqueue(std::nullopt, "Northern Outpost: stage 2 of 4 complete");
    // The clearance is 270 units a side, so 1080 leaves 540. A width of 1920 would leave 1380 and
    // is held to 900; 400 would leave less than nothing and is raised to 200.
    EXPECT_FLOAT_EQ(toast.Rect()->Size().x, 1080 - 2 * UpgradeFxPopupView::HudSideClearance);
    EXPECT_FLOAT_EQ(UpgradeFxPopupView::TextOnlyWidth(1920), UpgradeFxPopupView::TextOnlyMaxWidth);
    EXPECT_FLOAT_EQ(UpgradeFxPopupView::TextOnlyWidth(400), 200);
}

TEST_F(Popups, AToastWithAnIconStacksItOverItsTextWhereItsLineIsWiderThanTheRoomBetweenTheColumns) {
    SceneObject* screen = SceneObject::Create("Overlay");
    auto& area = screen->AddComponent<RectTransform>();
    UpgradeFxPopupView& toast = MakeToast();
    toast.Object().SetParent(screen, false);
    // Taken before any entry, while the toast still has the size and place its template gives it.
    float designedTop = toast.Rect()->AnchoredPosition().y + toast.Rect()->Size().y / 2;
    const std::string icon = "Game/ParamIcons/Drill.prefab";
    // In the design's width the line holds; in 800 units there are 260 between the columns.
    for (float width : {1080.0f, 800.0f}) {
        SCOPED_TRACE(width);
        area.SetSizeDelta({width, 1920});
        toast.Enqueue(icon, "+1 ступень");
        // A frame has to pass before the sizes are read, so that the layout has caught up with the
        // new text.
        Frames(1);
        RectTransform& rect = *toast.Rect();
        bool narrow = width < 1080;
        EXPECT_EQ(UpgradeFxPopupViewProbe::Stacked(toast), narrow);
        EXPECT_EQ(toast.valueText->wrap, narrow);
        if (narrow) {
            // 800 - 2 * 270 = 260 units, the whole room between the columns.
            EXPECT_FLOAT_EQ(rect.Size().x, width - 2 * UpgradeFxPopupView::HudSideClearance);
            // Taller than the row, it hangs from the designed top.
            EXPECT_NEAR(rect.AnchoredPosition().y + rect.Size().y / 2, designedTop, 0.5f);
            EXPECT_GT(rect.Size().y, 120);
        } else {
            EXPECT_LT(rect.Size().x, width - 2 * UpgradeFxPopupView::HudSideClearance);
            EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, -470);
        }
        // Two seconds let the entry end, so the next width starts with a free toast instead of a
        // queued entry.
        Frames(60);  // past the entry
    }
}

TEST_F(Popups, TheDoubleLootEffectRunsOnGameTimeAndGoesBackToThePoolWhenItEnds) {
    const std::string address = "Game/Prefabs/UI/DoubleLootFx.prefab";
    // The pool builds a minimal view by hand, so the test needs no prefab and depends only on the
    // fields set here.
    pool.make = [](const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        auto& rect = o->AddComponent<RectTransform>();
        auto& fx = o->AddComponent<DoubleLootFxView>();
        fx.root = &rect;
        fx.canvasGroup = &o->AddComponent<CanvasGroup>();
        return o;
    };
    SceneObject* container = SceneObject::Create("HudContainer");
    auto& hud = container->AddComponent<RectTransform>();
    DoubleLootFxView::Spawn(&pool, address, nullptr, {0, 0, 0});  // no container: nothing happens
    EXPECT_EQ(pool.taken[address], 0);
    DoubleLootFxView::Spawn(&pool, address, &hud, {0, 0, 0});
    ASSERT_EQ(container->ChildCount(), 1);
    auto* fx = container->Child(0)->GetComponent<DoubleLootFxView>();
    // The starting scale is there straight after Spawn, before any frame.
    EXPECT_FLOAT_EQ(fx->Object().LocalScale().x, DoubleLootFxView::PunchStartScale);

    Time::SetScale(0);
    Frames(60);
    EXPECT_FLOAT_EQ(fx->canvasGroup->alpha, 0);  // frozen before its fade-in
    EXPECT_EQ(pool.Outstanding(address), 1);
    Time::SetScale(1);
    // 0.2 s is past the fade-in of 0.1 s and still within the hold of 0.5 s.
    Frames(6);
    EXPECT_FLOAT_EQ(fx->canvasGroup->alpha, 1);
    // With the 6 frames before, that is 46, or about 1.53 s, against a length of 1.1 s.
    Frames(40);  // 0.1 + 0.5 + 0.5 s in all
    EXPECT_EQ(pool.Outstanding(address), 0);
}

TEST_F(Popups, AFadeOfNoDurationCallsBackAtOnceAndANewFadeCancelsTheCallbackOfTheOldOne) {
    ScreenFader* fader = ScreenFader::Create(nullptr);
    ASSERT_TRUE(fader);
    EXPECT_FLOAT_EQ(fader->canvasGroup->alpha, 0);
    EXPECT_FALSE(fader->canvasGroup->blocksRaycasts);

    int calls = 0;
    // With no duration the callback has already run when FadeTo returns, so no frame is needed
    // here.
    fader->FadeTo(1, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(fader->canvasGroup->alpha, 1);
    EXPECT_TRUE(fader->canvasGroup->blocksRaycasts);

    int first = 0, second = 0;
    fader->FadeTo(0, 1, [&] { ++first; });
    Frames(10);
    EXPECT_NEAR(fader->canvasGroup->alpha, 1 - 10 / 30.0f, 1e-4f);
    // The new fade ends after 15 frames. The 30 frames below also go past the moment the old one
    // would have ended, so a count of 0 for it means it was cancelled, not merely late.
    fader->FadeTo(0, 0.5f, [&] { ++second; });
    Frames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(fader->canvasGroup->alpha, 0);
    EXPECT_FALSE(fader->canvasGroup->blocksRaycasts);  // touches pass again once faded out
}
