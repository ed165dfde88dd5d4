// The debug console of --debug, tapped in the real application: cheats reach the running game, simulating play
// reaches the chosen level, hiding the interface restores only what it hid, and a slot saved and then loaded ends
// the application with the slot's state at the next start; the ad controls reach the ads feature.
#include "App/Ads/AdsFeature.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Data/CloudSavePaths.h"
#include "App/Debug/DebugCheatsPanel.h"
#include "App/Debug/DebugSaveService.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Storage/Zip.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Layout.h"
#include "RealApplication.h"

namespace {

// Each scenario starts the application itself, drives it with newline-separated commands through
// Run, and then checks the JSON line that a state command yields, the controls found by
// UiQuery::Locate, or the features directly. An open panel carries over from one Run to the next,
// so OpenCheats is sent again only where the panel has to be opened. The slot scenarios stop and
// start the application within one test, so what they compare across runs has to come from saved
// files or from values copied into locals.
class DebugConsoleScenario : public RealApplicationTest {
protected:
    // The flag is set before any test body runs, so it is already on when the body calls Start.
    void SetUp() override { TheApp::SetDebugFeatures(true); }
    // Ends with a line break so that further commands can be appended directly; whatever precedes
    // it must end with one too.
    static constexpr const char* OpenCheats = "tap Open\ntap CheatsTab\n";
};

}  // namespace

TEST_F(DebugConsoleScenario, CheatsReachTheGameAndSimulatingToThirtyReachesIt) {
    Start();
    auto lines =
        Run(std::string("ready\n") + OpenCheats + "tap Add10K\ntap LevelDropdown\ntap Item 2\ntap Simulate\nstate\n");
    ASSERT_EQ(lines.size(), 1u);
    // Lower bounds, because the state is read after the simulated play and not right after the
    // cheat.
    EXPECT_GE(lines[0]["inventory"]["Iron"].get<int>(), 10000) << lines[0];
    EXPECT_GE(lines[0]["level"].get<int>(), 30) << lines[0];
}

TEST_F(DebugConsoleScenario, HidingTheInterfaceKeepsTheJoystickAndRestoresOnlyWhatItHid) {
    Start();
    Run("ready\n");
    // A graphic that is already off before hiding must stay off afterwards.
    Graphic* off = nullptr;
    // There is no break, so the last match wins. It must be enabled now, so that it is the test
    // that switches it off.
    for (Graphic* graphic : Scene::FindObjectsOfType<Graphic>(true))
        if (graphic->Object().Name() == "Label" && graphic->Enabled()) off = graphic;
    ASSERT_NE(off, nullptr);
    off->SetEnabled(false);
    Run(std::string(OpenCheats) + "tap HideUi\nwait 0.2\n");
    std::string why;
    EXPECT_FALSE(UiQuery::Locate("Settings", why)) << "the meta HUD is hidden";
    // Open has to survive the hiding, since the second round goes through it to reach HideUi
    // again.
    EXPECT_TRUE(UiQuery::Locate("Open", why)) << why;
    Run(std::string(OpenCheats) + "tap HideUi\nwait 0.2\n");
    EXPECT_TRUE(UiQuery::Locate("Settings", why)) << why;
    // A restore that simply enabled every graphic would turn this one on as well.
    EXPECT_FALSE(off->Enabled());
}

TEST_F(DebugConsoleScenario, TheAdControlsForceTheInterstitialAndTheDealAndToggleNoAds) {
    Start();
    Run("ready\n");
    auto* ads = Features().GetAppFeature<AdsFeature>();
    auto* resources = Features().GetAppFeature<ResourcesFeature>();
    ASSERT_TRUE(ads && resources && ads->Events());
    std::vector<AdsEventType> raised;
    std::vector<std::pair<int32_t, EventDelegate>> listeners;
    for (AdsEventType type :
         {AdsEventType::InterstitialStarted, AdsEventType::InterstitialCompleted, AdsEventType::InterstitialFailed}) {
        // The three delegates share &raised, so the event type's number, cast to a pointer, gives
        // each a key of its own; it is never dereferenced here.
        auto key = reinterpret_cast<const void*>(static_cast<intptr_t>(type));
        listeners.emplace_back(static_cast<int32_t>(type),
                               EventDelegate(&raised, key, [&raised, type](const IEvent&) { raised.push_back(type); }));
        ads->Events()->AddListener(listeners.back().first, listeners.back().second);
    }
    std::string why;

    Run(std::string(OpenCheats) + "tap Interstitial\nwait 0.2\n");
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.front(), AdsEventType::InterstitialStarted);
    // The start plus one more event; whether that is Completed or Failed is left open.
    EXPECT_EQ(raised.size(), 2u) << "the forced interstitial also ends";
    EXPECT_TRUE(UiQuery::Locate("Interstitial", why)) << "the panel stays open: " << why;

    // The panel is still open here, so no OpenCheats is needed. The two taps take the amount from
    // 0 to 1 and back.
    Run("tap NoAds\n");
    EXPECT_EQ(resources->GetAmount("NoAds"), 1);
    Run("tap NoAds\n");
    EXPECT_EQ(resources->GetAmount("NoAds"), 0);

    Run("tap TestSuite\n");
    EXPECT_FALSE(UiQuery::Locate("TestSuite", why)) << "the test suite closes the panel";

    Run(std::string(OpenCheats) + "tap AdOffer\nwait 0.2\n");
    EXPECT_FALSE(UiQuery::Locate("AdOffer", why)) << "the forced deal closes the panel";
    EXPECT_TRUE(UiQuery::Locate("AdDeal", why)) << "the deal is on screen: " << why;
    for (const auto& [type, listener] : listeners) ads->Events()->RemoveListener(type, listener);
}

TEST_F(DebugConsoleScenario, ALoadedSlotEndsTheRunAndTheNextStartHasTheSlotsState) {
    Start();
    Run(std::string("ready\n") + OpenCheats + "tap Add1K\ntap SavesTab\ntap SavetoSlotButton\n");
    EXPECT_TRUE(Storage::IsFile(DebugSaveService::SlotPath(1)));
    // rfind with position 0 tests for a prefix, so the rest of the label may vary.
    EXPECT_EQ(DebugSaveService::FormatSlotLabel(1).rfind("1: v1.0.0 ", 0), 0u) << DebugSaveService::FormatSlotLabel(1);
    // Played on after the slot: more iron, and the nearest point harvested away.
    Run("tap Ok\n");
    auto point = NearestResourcePoint();
    ASSERT_TRUE(point);
    // True when no point is left or the nearest one to the old place is over 0.5 away: a distance
    // of 0 means it still stands, 3 means another point was found. It works on a copied position,
    // so it can be asked again after the restart.
    auto gone = [&] {
        auto nearest = NearestResourcePoint(point);
        return !nearest || glm::length(*nearest - *point) > 0.5f;
    };
    ASSERT_TRUE(HarvestUntil(gone));
    Run(std::string(OpenCheats) + "tap Add10K\ntap SavesTab\ntap LoadSlotButton\n");
    EXPECT_TRUE(Engine::QuitRequested()) << "applying the slot ends the application";
    Stop();

    Start();
    auto lines = Run("ready\nwait 0.5\nstate\n");
    ASSERT_EQ(lines.size(), 1u);
    // Exactly the 1000 of Add1K; the later 10000 and anything harvested after saving must be
    // missing.
    EXPECT_EQ(lines[0]["inventory"]["Iron"], 1000) << "the quit did not write the played-on state over the slot";
    EXPECT_FALSE(gone()) << "the point harvested after the slot was saved is back";
}

TEST_F(DebugConsoleScenario, AnOlderSlotAsksWhetherToKeepTheWorldAndBothAnswersApply) {
    int slotIron = 0;
    // The rounds build on the same saved data: the first ends with 1000 iron, the second adds 1000
    // and expects 2000.
    for (bool keep : {true, false}) {
        Start();
        slotIron += 1000;  // each round adds 1000 to what the last round's slot left
        Run(std::string("ready\n") + OpenCheats + "tap Add1K\ntap SavesTab\ntap SavetoSlotButton\ntap Ok\n");
        // Copied while the application runs, because the world folder is looked up after Stop.
        std::string userId = Features().userProgress()->userId;
        // The slot as an older version wrote it.
        auto entries = Zip::ReadFile(DebugSaveService::SlotPath(1));
        ASSERT_TRUE(entries.Ok());
        // Only the manifest is rewritten; the other entries are packed again unchanged.
        for (ZipEntry& entry : *entries) {
            if (entry.name != "manifest.json") continue;
            auto manifest = nlohmann::json::parse(entry.data);
            manifest["appVersion"] = manifest["version"] = "0.9.9";
            std::string text = manifest.dump();
            entry.data.assign(text.begin(), text.end());
        }
        ASSERT_TRUE(Storage::Write(DebugSaveService::SlotPath(1), *Zip::Pack(*entries)));
        Run(std::string(OpenCheats) + "tap Add10K\ntap SavesTab\ntap LoadSlotButton\nstate\n");
        EXPECT_FALSE(Engine::QuitRequested()) << "the choice comes first";
        Run(keep ? "tap Yes\n" : "tap No\n");
        EXPECT_TRUE(Engine::QuitRequested());
        Stop();
        // Checked between Stop and the next Start, as a new run could write chunks of its own. An
        // index in either format counts as a kept world.
        auto world = CloudSavePaths::WorldFolder(userId);
        bool chunksKept = Storage::IsFile(world / "chunks_index.bin") || Storage::IsFile(world / "chunks_index.json");
        EXPECT_EQ(chunksKept, keep);

        Start();
        auto lines = Run("ready\nstate\n");
        ASSERT_EQ(lines.size(), 1u);
        // The iron is the same for both answers: No drops the world's chunks but not the slot's
        // inventory.
        EXPECT_EQ(lines[0]["inventory"]["Iron"], slotIron) << (keep ? "keep" : "reset");
        Stop();
    }
}
