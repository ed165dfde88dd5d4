/*
 * Places a crashed UFO at its zone and checks its info card and its repair. The service finds the
 * placed zone, looks up the template through the catalog and creates the wreck under the content
 * parent, from where the vehicle's distance opens and closes the card. Repair ends this: the wreck
 * goes, a sound plays and subscribers are told once. A save that is already repaired creates no
 * wreck but still knows the zone's position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Assets/AssetFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Enemies/AlienShip.h"
#include "Game/Enemies/CrashedUfo.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "LogGuard.h"

// The tests' view of the wreck service: where the wreck's zone lies.
struct CrashedUfoServiceProbe {
    static Vec2 ZonePosition(const CrashedUfoService& o) { return o.zonePosition; }
};

namespace {

// Records the last card shown instead of drawing it. Hiding clears just the shown flag, so title
// and description keep their last values.
struct Card : IObjectInfoCard {
    bool shown = false;
    std::string title, description;
    bool progressShown = false;
    void ShowObjectInfo(const std::string& t, const std::string& d, std::function<void()>) override {
        shown = true, title = t, description = d;
    }
    void HideObjectInfo() override { shown = false; }
    void SetObjectInfoProgress(bool visible, float) override { progressShown = visible; }
};

class Ufo : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Write("Ufo.json", R"({"name": "CrashedUfo"})");
        catalog.zoneTypes.emplace();
        // The zone id "Ufo" must match between the catalog and the placed zone, and the spawn
        // prefab must match the file written above, or no wreck appears.
        catalog.zoneTypes->push_back(ZoneDefinition{.id = "Ufo", .spawnPrefab = "Ufo"});
        zones.push_back({.id = "Ufo", .position = {120, 80}});
        vehicle = SceneObject::Create("Dravik");
        root = SceneObject::Create("Game");
    }
    // Runs one frame after Init, so the wreck, if there is one, exists when the caller asks for
    // it.
    CrashedUfoService& Service(bool repaired) {
        auto& service = SceneObject::Create("CrashedUfoService", root)->AddComponent<CrashedUfoService>();
        service.Init({.placedZones = &zones,
                      .zoneCatalog = &catalog,
                      .config = &config,
                      .origin = &origin,
                      .contentParent = root,
                      .dravikTransform = vehicle,
                      .infoCard = &card,
                      .alreadyRepaired = repaired});
        Frames(1);
        return service;
    }

    ZoneCatalog catalog;
    std::vector<PlacedZone> zones;
    WorldConfig config;
    // Built from config, so it has to be declared after it: members are initialised in order of
    // declaration.
    WorldOriginService origin{config, {100, 100}};
    Card card;
    SceneObject* vehicle = nullptr;
    SceneObject* root = nullptr;
};

}  // namespace

TEST_F(Ufo, TheCardOpensWithinTenMetresOfTheRimAndAsksForTheSawTier) {
    CrashedUfoService& service = Service(false);
    CrashedUfoInteractable* ufo = service.Active();
    ASSERT_NE(ufo, nullptr);
    EXPECT_EQ(ufo->Object().Name(), "Zone_Ufo");
    Vec3 at = ufo->Object().Position();
    EXPECT_NEAR(at.x, 20, 1e-3f);  // logical (120, 80) around the origin (100, 100)
    // The limit is measured from the centre: 10 m plus a rim of 4 m. At exactly 14 m the card
    // stays closed, at 13.9 m it opens.
    vehicle->SetPosition(at + Vec3(14, 0, 0));
    Frames(1);
    EXPECT_FALSE(card.shown);
    vehicle->SetPosition(at + Vec3(13.9f, 0, 0));
    Frames(1);
    EXPECT_TRUE(card.shown);
    EXPECT_EQ(card.title, "ui/ufo/title");
    EXPECT_FALSE(card.description.empty());  // tier 0 of the 6 it needs
    EXPECT_FALSE(card.progressShown);
    vehicle->SetPosition(at + Vec3(40, 0, 0));
    Frames(1);
    EXPECT_FALSE(card.shown);
}

TEST_F(Ufo, ARepairRemovesTheUfoOnceWithTheSoundOfTheShipLiftingOffAndARepairedSaveHasNone) {
    CrashedUfoService& service = Service(false);
    int repaired = 0;
    std::vector<std::string> sounds;
    // The player is global and captures a local vector, so it must be cleared before the test
    // ends.
    WorldSounds::SetPlayer([&sounds](std::string_view id, Vec3) { sounds.emplace_back(id); });
    service.onRepaired.Subscribe(nullptr, [&] { ++repaired; });
    ASSERT_NE(service.Active(), nullptr);
    service.CompleteRepair();
    // The second call must do nothing: the counter and the list of sounds below each allow a
    // single entry.
    service.CompleteRepair();
    WorldSounds::SetPlayer(nullptr);
    EXPECT_EQ(repaired, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{CrashedUfoService::LiftOffSoundId});
    EXPECT_EQ(service.Active(), nullptr);
    // Active() is null straight after the repair, while the scene object is checked one frame
    // later.
    Frames(1);
    EXPECT_EQ(root->Find("Zone_Ufo"), nullptr);

    CrashedUfoService& again = Service(true);
    EXPECT_EQ(again.Active(), nullptr);
    // The position stays in logical coordinates, (120, 80), not shifted by the origin, and is
    // known even without a wreck.
    EXPECT_EQ(CrashedUfoServiceProbe::ZonePosition(again), Vec2(120, 80));
}
