/*
 * Opens the construction window from its template over a real ConstructionSite and checks its
 * panels, cost rows, sounds and closing. A test calls Site first, which builds a four-stage site
 * at a chosen progress, then Open, which hands that site, the inventory and the pool to the
 * window. Clicks then go through the window to the site, and the redrawn texts are read back
 * through the two probes. The last test takes a pooled price row on its own, with no window or
 * site.
 */
#include "../Bases/BasesFixture.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/UI/ConstructionWindow.h"
#include "Game/UI/PriceItemPanel.h"
#include "LogGuard.h"
#include "SetupWindowsFixture.h"

// The tests' view of the construction window: its stage panels and the template of each.
struct ConstructionWindowProbe {
    static const std::vector<std::pair<Ref<ConstructionStagePanel>, std::string>>& StagePanels(
        const ConstructionWindow& o) {
        return o.stagePanels;
    }
};

// The tests' view of a stage panel: its cost rows.
struct ConstructionStagePanelProbe {
    static const std::vector<Ref<ConstructionCostItemPanel>>& CostItems(const ConstructionStagePanel& o) {
        return o.costItems;
    }
};

namespace {

ResourceCosts Iron(int iron, int water = 0) {
    ResourceCosts cost;
    cost.iron = iron;
    cost.water = water;
    return cost;
}

class ConstructionWindowTest : public SetupWindowsTest {
protected:
    // The saved stage is the last one finished, and the deposit counts towards the one after it.
    // Stage 0 costs nothing and gets no panel, so panel n stands for stage n + 1: with a saved
    // stage of 1, stage 2 (300 iron) is being built and is panel 1.
    ConstructionSite& Site(int savedStage, ResourceCosts deposited = {}) {
        config.displayName = "ui/construction/far_outpost_a/name";
        config.stages = {{"ui/construction/far_outpost_a/stage0", {}, {}},
                         {"ui/construction/far_outpost_a/stage1", Iron(200, 20), {}},
                         {std::nullopt, Iron(300), {}},
                         {"ui/construction/far_outpost_a/stage3", Iron(400), {}}};
        zone = {"FarOutpostA", ZoneType::Outpost, {0, 0}, 20, false};
        site = &SceneObject::Create("Site")->AddComponent<ConstructionSite>();
        ConstructionSite::InitArgs args;
        args.zone = &zone;
        args.config = &config;
        args.savedStageIndex = savedStage;
        args.savedDeposited = deposited;
        site->Init(args);
        return *site;
    }
    ConstructionWindow* Open() {
        window = ConstructionWindow::Create(WindowTemplate("ConstructionWindow"), site, &inventory, pool.get());
        Frames(1);
        return window;
    }
    // Takes a panel index, not a stage index. The texts are as drawn, with any colour tags in
    // them.
    std::vector<std::string> Costs(size_t panel) {
        std::vector<std::string> texts;
        for (const auto& row :
             ConstructionStagePanelProbe::CostItems(*ConstructionWindowProbe::StagePanels(*window)[panel].first))
            texts.push_back(row->valueText->Text());
        return texts;
    }
    std::string PanelTitle(size_t panel) {
        return ConstructionWindowProbe::StagePanels(*window)[panel].first->title->Text();
    }

    ConstructionSiteConfig config;
    PlacedZone zone;
    ConstructionSite* site = nullptr;
    TestInventory inventory;
    // Valid only until the frame after the window closes, when its object is destroyed. Tests that
    // close it watch a Ref to the object instead.
    ConstructionWindow* window = nullptr;
};

}  // namespace

TEST_F(ConstructionWindowTest, EachPaidStageHasItsPanelAndTheCurrentOneShowsWhatWasPaid) {
    Site(1, Iron(250, 5));
    Open();
    EXPECT_EQ(TextAt(&window->Object(), "Panel/Title"), "Northern Outpost");
    EXPECT_EQ(TextAt(&window->Object(), "Panel/Content/Stage"), "Building phase 2 of 3");
    ASSERT_EQ(ConstructionWindowProbe::StagePanels(*window).size(), 3u);
    EXPECT_EQ(ConstructionWindowProbe::StagePanels(*window)[0].second, ConstructionWindow::CompletedStageAddress);
    EXPECT_EQ(ConstructionWindowProbe::StagePanels(*window)[1].second, ConstructionWindow::CurrentStageAddress);
    EXPECT_EQ(ConstructionWindowProbe::StagePanels(*window)[2].second, ConstructionWindow::LaterStageAddress);
    EXPECT_EQ(PanelTitle(0), "Phase 1: Clear the wreckage");
    EXPECT_EQ(PanelTitle(1), "Phase 2");  // a stage without a name
    EXPECT_TRUE(Costs(0).empty());
    // The 5 water paid have no row, because this stage asks for iron alone.
    EXPECT_EQ(Costs(1), (std::vector<std::string>{"250/300"}));
    EXPECT_EQ(Costs(2), (std::vector<std::string>{"0/400"}));
    ConstructionCostItemPanel& row =
        *ConstructionStagePanelProbe::CostItems(*ConstructionWindowProbe::StagePanels(*window)[1].first)[0];
    EXPECT_EQ(row.iconContainer->ChildCount(), 1);  // its icon shows
    row.SetAmounts(350, 300);                       // more than needed reads as the need, in green
    EXPECT_EQ(row.valueText->Text(), "<color=#4CAF50>300/300</color>");
}

TEST_F(ConstructionWindowTest, DepositsRedrawThroughTheSiteAndPayingTheLastStageClosesTheWindow) {
    // Stage 2 is finished, so the 400 iron of the last stage are due and panel 2 is the current
    // one.
    Site(2);
    Open();
    Ref<SceneObject> self = &window->Object();
    EXPECT_EQ(Costs(2), (std::vector<std::string>{"0/400"}));
    Click(&window->Object(), "Panel/Content/Deposit");  // nothing to pay with: nothing changes
    EXPECT_EQ(Costs(2), (std::vector<std::string>{"0/400"}));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Locked"}));
    // Less than the 400 needed: the deposit takes all of it and the stage stays open.
    inventory.Set("Iron", 150);
    Click(&window->Object(), "Panel/Content/Deposit");
    EXPECT_EQ(Costs(2), (std::vector<std::string>{"150/400"}));
    EXPECT_EQ(inventory.GetAmount("Iron"), 0);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Build"}));
    // 400 - 150 = 250 iron are still due, so this is more than enough to finish the site.
    inventory.Set("Iron", 1000);
    Click(&window->Object(), "Panel/Content/Deposit");
    EXPECT_TRUE(site->IsCompleted());
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Build"}));
    Frames(1);
    EXPECT_FALSE(self.Alive());
}

TEST_F(ConstructionWindowTest, ItsCloseButtonAnswersAsTheOtherWindowsDo) {
    Site(1, Iron(250, 5));
    Open();
    Ref<SceneObject> self = &window->Object();
    // Empties the recorded sounds so that the list below holds those of the click alone.
    TakeSounds();
    Click(&window->Object(), "Panel/Close");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ButtonTap", "PopupHide"}));
    Frames(1);
    EXPECT_FALSE(self.Alive());
}

TEST_F(ConstructionWindowTest, AWindowOnACompletedSiteClosesAtOnce) {
    // Index 3 is the last of the four stages, so nothing is left to build.
    Site(3);
    // Open is not used here: it runs a frame, which would destroy the object before IsDisposed
    // could be read.
    window = ConstructionWindow::Create(WindowTemplate("ConstructionWindow"), site, &inventory, pool.get());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsDisposed());
    Ref<SceneObject> self = &window->Object();
    Frames(1);
    EXPECT_FALSE(self.Alive());
}

TEST_F(ConstructionWindowTest, PriceRowsRoundUpTurnRedWhenLackingAndGiveTheirIconBack) {
    SceneObject* view = pool->Take(PriceItemPanel::TemplateAddress);
    auto* row = view->GetComponent<PriceItemPanel>();
    // 12345 is 12.345 thousand, which rounds up to 12.4K; the last argument marks the amount as
    // lacking and turns it red.
    row->SetupResource(pool.get(), GameResourceType::Iron, 12345, true);
    EXPECT_EQ(row->valueText->Text(), "<color=#FF4500>12.4K</color>");
    Ref<SceneObject> first = row->Icon().instance;
    row->SetupEnergy(pool.get(), 2.01f, false);
    EXPECT_EQ(row->valueText->Text(), "2.1");
    EXPECT_FALSE(first->ActiveSelf());  // back in the pool
    EXPECT_EQ(row->iconContainer->ChildCount(), 1);
    // 1500 is written out in full, unlike 12345 above. The resource is given by its string id here
    // and must lead to the same icon as the enum value.
    row->SetupResourceId(pool.get(), "Copper", 1500, false);
    EXPECT_EQ(row->valueText->Text(), "1500");
    EXPECT_EQ(row->Icon().address, ResourceCatalog::IconTemplatePath(GameResourceType::Copper));
    row->SetupBits(pool.get(), 40, false);
    EXPECT_EQ(row->Icon().address, PriceItemPanel::BitsIcon);
    // The icon was taken under an address of its own, so it goes back before the row does;
    // otherwise the parked row would still hold it.
    row->ReleaseIcon();
    EXPECT_EQ(row->iconContainer->ChildCount(), 0);
    pool->Release(PriceItemPanel::TemplateAddress, view);
}
