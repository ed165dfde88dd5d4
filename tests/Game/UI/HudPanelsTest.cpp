/*
 * Checks HUD panels one at a time on scene objects assembled in code, reading back the texts,
 * colours, scales and active flags they end up with. The fixture supplies a fake pool, an
 * inventory and a resources panel; tests for other panels build their own objects and borrow the
 * pool where icons are involved. A typical test refreshes a panel, reads it, changes the input and
 * refreshes again, so the order of steps within a test matters: a flash depends on what the panel
 * showed before.
 */
#include <gtest/gtest.h>

#include "../../Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "FakeViewsPool.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/UI/HudPanels.h"
#include "GameCore/GameInventory.h"
#include "GameCore/UiSounds.h"
#include "LogGuard.h"
#include "ShownResourceRows.h"

namespace {

// Whether a row shows the gain flash: it stands scaled up from 1.
bool Flashing(GainFlashRow* row) { return row->Object().LocalScale().x == GainFlashRow::GainFlashScale; }

// The reference points to a component of the new object, so a panel that stores its address
// depends on that object staying alive.
Label& MakeLabel(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o->AddComponent<Label>();
}

// A resource row as its template builds it: an icon container and a value text.
SceneObject* MakeResourceRow(const std::string& address) {
    SceneObject* row = SceneObject::Create(address);
    row->AddComponent<RectTransform>();
    auto& panel = row->AddComponent<ResourceItemPanel>();
    SceneObject* icon = SceneObject::Create("Icon", row);
    panel.iconContainer = &icon->AddComponent<RectTransform>();
    panel.valueText = &MakeLabel(row, "Value");
    return row;
}

class HudPanels : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Only the row template gets a purpose-built object. For other addresses, such as icons,
        // this returns null, and the tests follow those through the pool's own counts.
        pool.make = [](const std::string& address) -> SceneObject* {
            return address == ResourcesPanel::RowTemplate ? MakeResourceRow(address) : nullptr;
        };
        SceneObject* o = SceneObject::Create("Resources");
        // The panel's own rectangle doubles as its item container, so no separate child is needed
        // to hold the rows.
        auto& rect = o->AddComponent<RectTransform>();
        resources = &o->AddComponent<ResourcesPanel>();
        resources->itemContainer = &rect;
    }

    std::string RowText(GameResourceType type) {
        for (ResourceItemPanel* row : ShownResourceRows(*resources))
            if (row->Type() == type) return row->valueText->Text();
        return "<none>";
    }

    FakeViewsPool pool;
    GameInventory inventory;
    ResourcesPanel* resources = nullptr;
};

}  // namespace

// The first refresh sets the baseline, with Iron at 10. The second is compared with it: Iron goes
// from 10 to 12 and Water from 0 to 5, so both rows flash. The third finds the same amounts and
// must leave the scale alone.
TEST_F(HudPanels, TheFirstResourceRefreshNeverFlashesAndALaterGainFlashesForATenthOfASecondOfRealTime) {
    inventory.Add("Iron", 10);
    resources->Refresh(&pool, inventory, nullptr);
    // A fatal check, because the next line indexes the first row and must not run on an empty
    // list.
    ASSERT_EQ(ShownResourceRows(*resources).size(), 1u);  // water 0 has no row
    EXPECT_FALSE(Flashing(ShownResourceRows(*resources)[0]));
    EXPECT_EQ(RowText(GameResourceType::Iron), "10");

    inventory.Add("Iron", 2);
    inventory.Add("Water", 5);  // a new row counts as grown from 0
    resources->Refresh(&pool, inventory, nullptr);
    ASSERT_EQ(ShownResourceRows(*resources).size(), 2u);
    for (ResourceItemPanel* row : ShownResourceRows(*resources)) {
        EXPECT_TRUE(Flashing(row));
    }
    Time::SetScale(0);  // real time: the flash ends while play is paused
    // These frames have to cover the whole flash, or the rows would still stand enlarged below.
    Frames(5);
    for (ResourceItemPanel* row : ShownResourceRows(*resources)) EXPECT_FLOAT_EQ(row->Object().LocalScale().x, 1);
    // The time scale is static, so it is put back before other code runs with it.
    Time::SetScale(1);

    // Rows and icons go back to the pool on every refresh, so nothing new is made.
    resources->Refresh(&pool, inventory, nullptr);
    // One row was made by the first refresh and one more by the second, for Water. Without reuse
    // the three refreshes would have made 1 + 2 + 2 = 5.
    EXPECT_EQ(pool.created[ResourcesPanel::RowTemplate], 2);
    // Every refresh shows an Iron icon, so three would be out by now if the earlier ones had not
    // been given back.
    EXPECT_EQ(pool.Outstanding(ResourceCatalog::IconTemplatePath(GameResourceType::Iron)), 1);
    EXPECT_FALSE(Flashing(ShownResourceRows(*resources)[0]));
}

// With a capacity of 200 the limit is 0.95 x 200 = 190: 190 is orange and 189 is plain. A capacity
// of 0 or none at all gives no limit, so 500 stays plain.
TEST_F(HudPanels, AResourceTurnsOrangeFromNinetyFivePercentOfAPositiveCapacity) {
    struct Case {
        int amount;
        std::optional<float> capacity;
        std::string text;
    } cases[] = {
        {190, 200, "<color=#FF8C00>190</color>"},
        {189, 200, "189"},
        {500, 0, "500"},
        {500, std::nullopt, "500"},
    };
    auto row = MakeResourceRow("row")->GetComponent<ResourceItemPanel>();
    for (const Case& c : cases) {
        // The same row serves all cases, so the second one also shows that the colour markup of
        // the first is gone.
        row->Setup(&pool, GameResourceType::Gold, c.amount, c.capacity);
        EXPECT_EQ(row->valueText->Text(), c.text) << c.amount;
    }
}

TEST_F(HudPanels, AStatRowShowsWhileItsLineIsInstalledAndFlashesOnlyWhenItsValueGrows) {
    ModuleRegistry registry;
    auto repair = std::make_shared<RepairModuleDefinition>();
    repair->healPerSecond = 2;
    repair->statMultiplier = 1.5f;
    ModuleLine line;
    line.lineId = "repair";
    line.tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{repair};
    ModuleLine radar;  // a save always gets the radar
    radar.lineId = "radar";
    radar.tiers = std::vector<std::shared_ptr<const ModuleDefinition>>{std::make_shared<RadarModuleDefinition>()};
    registry.lines = std::vector<ModuleLine>{line, radar};
    ChassisConfig chassis;
    (*chassis.tiers)[0].maxHp = 300;
    // No tiers are owned in this map, so the repair line starts out not installed although the
    // registry knows it.
    auto loadout = DravikLoadout::LoadFrom(OrderedMap<std::string, int>{}, 1, &registry, &chassis);

    SceneObject* o = SceneObject::Create("Stats");
    auto& panel = o->AddComponent<StatsPanel>();
    panel.itemContainer = &o->AddComponent<RectTransform>();
    // The rows get their stat here and are not registered anywhere: the panel has to find them
    // among its children.
    for (KillBonusStat stat : {KillBonusStat::MaxHp, KillBonusStat::HpRegen}) {
        SceneObject* r = SceneObject::Create("Row", o);
        r->AddComponent<RectTransform>();
        auto& row = r->AddComponent<ParamItemPanel>();
        row.stat = stat;
        row.valueText = &MakeLabel(r, "Value");
    }
    SceneObject* progressionObject = SceneObject::Create("Progression");
    auto& kills = progressionObject->AddComponent<PersistentProgressionService>();

    panel.Refresh(loadout.get(), &chassis, &kills);
    ParamItemPanel* hp = panel.FindItem(KillBonusStat::MaxHp);
    ParamItemPanel* regen = panel.FindItem(KillBonusStat::HpRegen);
    EXPECT_TRUE(hp->Object().ActiveSelf());
    EXPECT_EQ(hp->valueText->Text(), "300");
    EXPECT_FALSE(Flashing(hp));
    EXPECT_FALSE(regen->Object().ActiveSelf());  // the repair line is not installed

    OrderedMap<std::string, int> tiers;
    tiers.Set("repair", 1);
    // The tiers change on the same loadout, so the next refresh differs from the last only in the
    // repair line.
    loadout->DebugApplyTiers(tiers, 1, &registry);
    panel.Refresh(loadout.get(), &chassis, &kills);
    EXPECT_TRUE(regen->Object().ActiveSelf());
    EXPECT_EQ(regen->valueText->Text(), "3");  // 2 a second x 1.5
    EXPECT_TRUE(Flashing(regen));              // a stat never shown before counts as 0

    // The bonus adds to the chassis value: 300 + 12 = 312, a growth that must flash.
    kills.AddBonus(KillBonusStat::MaxHp, 12);
    panel.Refresh(loadout.get(), &chassis, &kills);
    EXPECT_EQ(hp->valueText->Text(), "312");
    EXPECT_TRUE(Flashing(hp));

    // Lets the flash from 312 run out first; otherwise the last check could see what is left of
    // it.
    Frames(5);
    panel.Refresh(loadout.get(), nullptr, &kills);  // no chassis table: the row hides and keeps its value
    EXPECT_FALSE(hp->Object().ActiveSelf());
    panel.Refresh(loadout.get(), &chassis, &kills);
    EXPECT_TRUE(hp->Object().ActiveSelf());
    EXPECT_FALSE(Flashing(hp));  // shown again at its old value
}

// Fractions are cut off, not rounded: 9.8 shows as 9 and stays below the capacity of 10. At 10 of
// 10 the warning starts, while 50 with a capacity of 0 gives none.
TEST_F(HudPanels, ThePopulationShowsWholeColonistsAndWarnsOnceItReachesAPositiveCapacity) {
    SceneObject* o = SceneObject::Create("Population");
    o->AddComponent<RectTransform>();
    auto& panel = o->AddComponent<PopulationPanel>();
    panel.iconContainer = &SceneObject::Create("Icon", o)->AddComponent<RectTransform>();
    panel.valueText = &MakeLabel(o, "Value");
    // The label gets a colour of its own before Bind, so the test can tell whether the panel
    // returns to it after a warning.
    Color own{0.2f, 0.3f, 0.4f, 1};
    panel.valueText->color = own;
    panel.Bind(&pool);
    EXPECT_EQ(pool.Outstanding(PopulationPanel::IconTemplate), 1);

    struct Case {
        float current, capacity;
        const char* text;
        bool warning;
    } cases[] = {{9.8f, 10, "9", false}, {10, 10, "10", true}, {50, 0, "50", false}};
    for (const Case& c : cases) {
        panel.Refresh(c.current, c.capacity);
        EXPECT_EQ(panel.valueText->Text(), c.text);
        EXPECT_EQ(panel.valueText->color == PopulationPanel::WarningColor, c.warning) << c.current;
        // The last case follows the warning one on the same panel, so here the label must have got
        // its own colour back.
        if (!c.warning) {
            EXPECT_EQ(panel.valueText->color, own);
        }
    }
    // Dispose gives back the icon that Bind took, which brings the count from 1 to 0.
    panel.Dispose();
    EXPECT_EQ(pool.Outstanding(PopulationPanel::IconTemplate), 0);
}

TEST_F(HudPanels, TheInfoCardShowsOnlyWhatItIsGivenAndTheProgressBarReplacesTheDescription) {
    SceneObject* o = SceneObject::Create("Card");
    o->AddComponent<RectTransform>();
    auto& card = o->AddComponent<ObjectInfoPanel>();
    card.titleText = &MakeLabel(o, "Title");
    card.descriptionText = &MakeLabel(o, "Description");
    SceneObject* enter = SceneObject::Create("Enter", o);
    enter->AddComponent<RectTransform>();
    card.enterButton = &enter->AddComponent<Button>();
    MakeLabel(enter, "Label");
    SceneObject* bar = SceneObject::Create("Progress", o);
    bar->AddComponent<RectTransform>();
    card.progressBar = &bar->AddComponent<Slider>();

    card.Bind();
    EXPECT_FALSE(o->ActiveSelf());
    // Bind has just hidden the card, so the search must include inactive objects to find the
    // button's label.
    EXPECT_EQ(enter->GetComponentInChildren<Label>(true)->Text(), ObjectInfoPanel::EnterTerm);

    int entered = 0;
    std::vector<std::string> heard;
    // The player is static and captures a local list by reference, so it has to be removed before
    // the test ends.
    UiSounds::SetPlayer([&](std::string_view id) { heard.emplace_back(id); });
    card.Show("ui/construction/site", "", [&] { ++entered; });
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(card.titleText->Text(), "ui/construction/site");  // no translations loaded: the term shows
    EXPECT_FALSE(card.descriptionText->Object().ActiveSelf());
    EXPECT_TRUE(enter->ActiveSelf());
    card.enterButton->onClick.Raise();
    EXPECT_EQ(entered, 1);

    // A null action means there is nothing to enter, so the button hides.
    card.Show("ui/construction/site", "ui/construction/guarded", nullptr);
    EXPECT_TRUE(card.descriptionText->Object().ActiveSelf());
    EXPECT_FALSE(enter->ActiveSelf());
    // The progress is clamped: 1.7 fills the bar to 1.
    card.SetProgressVisible(true, 1.7f);
    EXPECT_FALSE(card.descriptionText->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(card.progressBar->Value(), 1);
    card.SetProgressVisible(false, 0);
    EXPECT_FALSE(bar->ActiveSelf());
    EXPECT_FALSE(card.descriptionText->Object().ActiveSelf());  // hiding the bar does not bring it back

    card.Hide();
    // Raise calls the handlers directly, hidden button or not, so the unchanged count shows that
    // no action is left to run.
    card.enterButton->onClick.Raise();
    EXPECT_EQ(entered, 1);                                      // a hidden card forgets its action
    EXPECT_EQ(heard, (std::vector<std::string>{"ButtonTap"}));  // only the tap that entered is heard
    UiSounds::SetPlayer(nullptr);
}

// One decimal is kept after rounding, and a zero decimal is dropped: 2.46 gives +2.5 and 3.0 gives
// +3.
TEST_F(HudPanels, ABonusShowsAtMostOneDecimalAndHoldsOnlyItsLatestIcon) {
    SceneObject* o = SceneObject::Create("Bonus");
    o->AddComponent<RectTransform>();
    auto& panel = o->AddComponent<BonusPanel>();
    panel.iconContainer = &SceneObject::Create("Icon", o)->AddComponent<RectTransform>();
    panel.valueText = &MakeLabel(o, "Value");
    for (auto [amount, text] : {std::pair{2.46f, "+2.5"}, {3.0f, "+3"}, {0.5f, "+0.5"}}) {
        panel.Setup(&pool, KillBonusStat::MaxHp, amount);
        EXPECT_EQ(panel.valueText->Text(), text);
    }
    const std::string icon = "Game/ParamIcons/Chassis.prefab";
    panel.Setup(&pool, icon, "+1 tier");
    panel.Setup(&pool, icon, "+1 tier");
    EXPECT_EQ(pool.Outstanding(icon), 1);  // each setup gave the last icon back
    panel.Setup(&pool, "", "+1 tier");
    EXPECT_EQ(pool.Outstanding(icon), 0);
    EXPECT_EQ(panel.valueText->Text(), "+1 tier");
}
