/*
 * Starts whole game sessions on the shipped content and checks what the story can ask of them: its
 * sites, its characters, distances, upgrades and the hold on the floating origin. The fixture owns
 * the services, Start hands their addresses to a new TheGame, and the tests then move the vehicle,
 * run frames and read the answers. Plain tests without a session cover the start positions, the
 * character marker, the dialogue mode and the camera figures of the dialogue stage. Scene,
 * DialogueMode, AssetPaths and Clock are shared by the whole process, so whatever a test changes
 * there has to be put back before the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Clock.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/WorldLabel.h"
#include "Game/Bases/ColonistView.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/Story/StoryCharacterMarker.h"
#include "Game/Story/StoryDialogueStage.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/GameInventory.h"
#include "GameCore/UiTemplateConfig.h"
#include "LogGuard.h"
#include "TempFolder.h"
#include "TheGameProbe.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/VantleBehaviour.h"
#include "Vantle/Engine/ViewsPool.h"

namespace {

// The shipped documents without the enemy catalog, whose guards are not what these tests are about.
class StoryDocuments : public IBalanceResources {
public:
    explicit StoryDocuments(std::filesystem::path folder) : folder(std::move(folder)) {}
    std::optional<std::string> LoadText(const std::string& path) override {
        // Answers as if the document did not exist. The slash is part of the match, so
        // "A/EnemyRegistry" is held back while "A/OldEnemyRegistry" would still load.
        if (path.ends_with("/EnemyRegistry")) return std::nullopt;
        return folder.LoadText(path);
    }
    void Unload(const std::string& path) override { folder.Unload(path); }

private:
    FolderBalanceResources folder;
};

}  // namespace

// A new session on the shipped content, with a main camera, as the shell starts it.
class StorySession : public testing::Test {
protected:
    // The asset root must be set before the settings are loaded, since they come from the shipped
    // content. The clock is virtual, so results do not hang on the machine's time, and saves go to
    // the test's own temporary folder.
    void SetUp() override {
        previousRoot = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        Scene::Reset();
        DialogueMode::Reset();
        AssetStore::Install();
        Clock::UseVirtual(638'000'000'000'000'000);
        auto registry = Settings::Load<UiTemplateConfig>("Game/UiTemplateConfig");
        ASSERT_TRUE(registry);
        uiTemplates = *registry;
        saves = std::make_unique<WorldSaveService>(WorldSaveSettings{"player", false, folder.path, "1.0.0", nullptr});
        SceneObject::Create("Main Camera")->AddComponent<CameraView>();
    }
    // The scene goes first, because the game in it was given plain pointers to the pool, the saves
    // and the other members. The pool follows while the provider it was built on is still alive.
    void TearDown() override {
        Scene::Reset();
        DialogueMode::Reset();
        pool.reset();
        AssetStore::Reset();
        Clock::UseReal();
        AssetPaths::SetRoot(previousRoot);
    }

    // Builds and initialises a game in the scene, which then owns it. The setup carries addresses
    // of fixture members, so the game must not outlive the fixture. A test may call this again
    // once the earlier game is destroyed.
    TheGame& Start(bool ufoRepaired = false) {
        // Made on the first call and kept for later ones, so a second game in the same test draws
        // on the same pool.
        if (!pool) pool = std::make_unique<ViewsPool>(&provider);
        auto& game = SceneObject::Create("TheGame")->AddComponent<TheGame>();
        TheGameSetup setup;
        setup.assetProvider = &provider;
        setup.balanceResources = &documents;
        setup.uiTemplateConfig = &uiTemplates;
        setup.viewsPool = pool.get();
        setup.gameConfig = GameConfig{};
        setup.worldSaveService = saves.get();
        setup.resourcesInventory = &inventory;
        // Progress is handed over as if it had been read from a save. Otherwise loadedProgress
        // stays unset and the session begins as a new game.
        if (ufoRepaired) {
            PlayerProgressSaveData progress;
            progress.ufoRepaired = true;
            progress.chassisTier = 1;
            setup.loadedProgress = progress;
        }
        game.Init(std::move(setup));
        return game;
    }
    // Runs the scene at a fixed step of a thirtieth of a second and then ticks the behaviours,
    // which RunFrame is not relied on to do.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Scene::RunFrame(1.0f / 30);
            VantleBehaviour::CallTick();
        }
    }
    // Looks the site up by id and gives null when there is none, so callers assert before using
    // the result.
    static StorySite* Site(TheGame& game, const std::string& id) {
        for (const StorySite& site : game.StorySites())
            if (site.id == id) return const_cast<StorySite*>(&site);
        return nullptr;
    }
    // Takes a logical position, which is independent of where the floating origin lies. The second
    // coordinate becomes z, and the height is set to 0.
    static void PutVehicleAt(TheGame& game, Vec2 logical) {
        game.Dravik()->GetComponent<WorldPositionAnchor>()->SetLogicalPosition({logical.x, 0, logical.y});
    }

    std::filesystem::path previousRoot;
    TempFolder folder;
    StoryDocuments documents{std::filesystem::path(DRAVIK_BAKED_ASSETS)};
    AddressedAssetProvider provider;
    std::unique_ptr<ViewsPool> pool;
    std::unique_ptr<WorldSaveService> saves;
    UiTemplateConfig uiTemplates;
    GameInventory inventory;
};

TEST(StoryWorld, TheCharactersStartSevenApartSouthOfTheOutpostWrappedIntoTheWorld) {
    // For an outpost at {5, 10} the x offsets are -10.5, -3.5, 3.5 and 10.5, so the first lands on
    // -5.5 and wraps to 994.5. On y, 22 to the south gives -12, which wraps to 988.
    const float expectedX[] = {994.5f, 1.5f, 8.5f, 15.5f};
    for (int i = 0; i < 4; ++i) {
        Vec2 start = TheGame::StoryCharacterStart({5, 10}, i, 1000);
        EXPECT_FLOAT_EQ(start.x, expectedX[i]) << i;
        EXPECT_FLOAT_EQ(start.y, 988) << i;
    }
}

TEST_F(StorySession, ANewGameHasTheFourCharactersLivingAtTheMainBaseAndTheStorySites) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    Frames(2);
    ASSERT_EQ(TheGameProbe::StoryResidents(game).Size(), 4u);
    ASSERT_EQ(TheGameProbe::StoryMarkers(game).Size(), 4u);
    float size = static_cast<float>(game.Config()->WorldSize());
    int characters = 0;
    bool ufo = false, outpost = false;
    for (const StorySite& site : game.StorySites()) {
        if (site.kind == StorySite::CharacterKind) {
            ++characters;
            EXPECT_FLOAT_EQ(site.radius, 0.7f);
            // Wrapped coordinates run from 0 up to, but not including, the world size.
            EXPECT_GE(site.position.x, 0);
            EXPECT_LT(site.position.x, size);
            SceneObject* body = game.StoryCharacterObject(site.id);
            ASSERT_TRUE(body) << site.id;
            EXPECT_TRUE(body->GetComponent<ColonistView>());
            EXPECT_TRUE(body->ActiveInHierarchy());
        }
        // The flags gather over the whole loop, so the order of the sites does not matter, but id
        // and kind must match on the same site.
        ufo |= site.id == "Ufo" && site.kind == StorySite::UfoKind;
        outpost |= site.id == "FarOutpostA" && site.kind == StorySite::BaseKind;
    }
    EXPECT_EQ(characters, 4);
    EXPECT_TRUE(ufo);
    EXPECT_TRUE(outpost);
    EXPECT_FALSE(game.StoryCharacterObject("Driver"));  // the driver is only an actor of the stage
    EXPECT_FALSE(game.StoryCharacterAvailable("Nobody"));
    EXPECT_FALSE(game.NearStoryCharacter("Nobody"));

    // The vehicle stands by a character: near it, and the site follows the walking resident.
    StorySite* chief = Site(game, "Chief");
    ASSERT_TRUE(chief);
    PutVehicleAt(game, chief->position);
    EXPECT_TRUE(game.NearStoryCharacter("Chief"));
    // The vehicle is on the centre, 0.7 inside the edge, and the distance stops at 0 instead of
    // turning negative.
    EXPECT_FLOAT_EQ(game.StoryDistance(*chief), 0);
}

TEST_F(StorySession, StoryDistanceIsMeasuredToTheEdgeAndAcrossTheWorldsSeam) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    float size = static_cast<float>(game.Config()->WorldSize());
    // These two sites are not in the game's list; StoryDistance works from the site it is handed.
    StorySite middle{"w", "wreck", {500, 500}, 3};
    StorySite edge{"e", "wreck", {1, 1}, 3};
    PutVehicleAt(game, {508, 500});
    // 8 from the centre less the radius of 3 leaves 5.
    EXPECT_FLOAT_EQ(game.StoryDistance(middle), 5);
    PutVehicleAt(game, {size - 7, 1});
    // From size - 7 to 1 is 8 across the seam, less the radius of 3. Without the wrap the gap
    // would be almost the whole world.
    EXPECT_FLOAT_EQ(game.StoryDistance(edge), 5);
    PutVehicleAt(game, {501, 501});
    // About 1.4 from the centre is well inside the radius of 3, so the result is 0.
    EXPECT_FLOAT_EQ(game.StoryDistance(middle), 0);
}

TEST_F(StorySession, TheUfoCanBeInspectedUpCloseOnlyUntilItIsRepaired) {
    for (bool repaired : {false, true}) {
        TheGame& game = Start(repaired);
        ASSERT_TRUE(game.IsFullyInitialized());
        StorySite* ufo = Site(game, "Ufo");
        ASSERT_TRUE(ufo);
        // The radius is added so that the vehicle stands 10 from the edge of the site, not from
        // its centre. That is still within reach, while the 10.5 tried below is not.
        PutVehicleAt(game, {ufo->position.x, ufo->position.y + ufo->radius + 10});
        EXPECT_EQ(game.CanInspectStorySite("Ufo"), !repaired);
        EXPECT_FALSE(game.NearStoryCharacter("Ufo"));  // not a character's site
        EXPECT_EQ(game.StoryShipRepaired(), repaired);
        PutVehicleAt(game, {ufo->position.x, ufo->position.y + ufo->radius + 10.5f});
        EXPECT_FALSE(game.CanInspectStorySite("Ufo"));
        // The game is destroyed and a frame run before the next round calls Start, so the two
        // games do not share the scene.
        SceneObject::Destroy(&game.Object());
        Frames(1);
    }
}

TEST_F(StorySession, TheQueriesReadTheRunningGame) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    EXPECT_TRUE(game.StoryAlive());
    // Compared with the config and not with a number, so a change of balance does not break the
    // test.
    EXPECT_EQ(game.StoryDrillRequirement(), game.Config()->innerWallPassageRequiredDrillTier);
    EXPECT_EQ(game.StoryModuleTier("thresher"), 1);
    EXPECT_EQ(game.StoryModuleTier("drill"), 0);
    // The thresher already stands at tier 1 in a new game, and that starting tier must not count
    // as an upgrade.
    EXPECT_FALSE(game.StoryHasUpgrade());
    EXPECT_FALSE(game.StoryHasInnerPassage());
    EXPECT_FALSE(game.StoryShipDeparted());
    EXPECT_FALSE(game.StoryBossDefeated(""));
    EXPECT_FALSE(game.StoryMaterials().AllAmounts().empty());  // the thresher's second tier costs something
    game.TryApplyModuleUpgradeKit("drill");
    EXPECT_TRUE(game.StoryHasUpgrade());  // any other line counts from its first tier
}

TEST_F(StorySession, TheFloatingOriginHoldsWhileADialogueIsActive) {
    TheGame& game = Start();
    ASSERT_TRUE(game.IsFullyInitialized());
    Frames(1);
    Vec3 logical = game.Dravik()->GetComponent<WorldPositionAnchor>()->LogicalPosition();
    // An owner is known by its address; the value of the variable plays no part.
    int owner = 0;
    DialogueMode::Acquire(&owner);
    // The move is along x alone, which is why the last check compares just that coordinate.
    PutVehicleAt(game, {logical.x + 200, logical.z});
    // Read after the move and before the frames, so that a shift of the origin during the dialogue
    // would show as a difference.
    Vec3 held = game.Dravik()->Position();
    Frames(2);
    EXPECT_EQ(game.Dravik()->Position(), held);  // nothing shifted under the dialogue
    DialogueMode::Release(&owner);
    Frames(1);
    EXPECT_LT(std::abs(game.Dravik()->Position().x), std::abs(held.x));  // and the origin catches up afterwards
}

TEST(StoryCharacterMarker, TheSignShowsTheStateInTheRightColour) {
    Scene::Reset();
    SceneObject* character = SceneObject::Create("Character");
    auto& marker = character->AddComponent<StoryCharacterMarker>();
    SceneObject* sign = SceneObject::Create("Marker", character);
    auto& label = sign->AddComponent<WorldLabel>();
    marker.label = RefTo(&label);

    // One row of the table. A null text marks a row where the sign is hidden, so its text and
    // colour are not looked at.
    struct Case {
        StoryCharacterMarkerState state;
        bool frightened;
        bool shown;
        const char* text;
    };
    // Fright changes the colour and leaves the text alone. The hidden state comes last, after the
    // sign has been shown, so the row proves that SetState switches it off.
    for (const Case& c : {Case{StoryCharacterMarkerState::Available, false, true, "!"},
                          Case{StoryCharacterMarkerState::Ready, false, true, "?"},
                          Case{StoryCharacterMarkerState::Available, true, true, "!"},
                          Case{StoryCharacterMarkerState::None, false, false, nullptr}}) {
        marker.SetState(c.state, c.frightened);
        EXPECT_EQ(sign->ActiveSelf(), c.shown);
        if (!c.text) continue;
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.color, c.frightened ? marker.frightenedColor : marker.availableColor);
    }
    Scene::Reset();
}

TEST(DialogueMode, StaysActiveUntilEveryOwnerHasReleasedIt) {
    DialogueMode::Reset();
    int first = 0, second = 0, stranger = 0;
    EXPECT_FALSE(DialogueMode::Active());
    DialogueMode::Acquire(&first);
    // The second Acquire by the same owner must not add up: a single Release of first, followed by
    // that of second, ends the mode.
    DialogueMode::Acquire(&first);
    DialogueMode::Acquire(&second);
    // Releasing an owner that never acquired must leave the others in place.
    DialogueMode::Release(&stranger);
    DialogueMode::Release(&first);
    EXPECT_TRUE(DialogueMode::Active());
    DialogueMode::Release(&second);
    EXPECT_FALSE(DialogueMode::Active());
    DialogueMode::Acquire(&first);
    // Reset drops owners that have not released, which is what lets a fixture clear up after a
    // test that stopped halfway.
    DialogueMode::Reset();
    EXPECT_FALSE(DialogueMode::Active());
}

TEST(StoryDialogueStage, FramingFiguresFollowTheScreenAndTheSettings) {
    StoryDialogueStage stage;
    EXPECT_FLOAT_EQ(stage.CameraDistanceFor(0.5f), 7);
    EXPECT_FLOAT_EQ(stage.CameraDistanceFor(0.25f), 10);  // a narrow screen steps back, down to an aspect of 0.3
    EXPECT_FLOAT_EQ(stage.PitchForStep(0), 35);
    EXPECT_FLOAT_EQ(stage.PitchForStep(1), 50);
    EXPECT_FLOAT_EQ(stage.PitchForStep(2), 65);
    // Each step adds 15 degrees up to a limit of 70: from 60 the first step would reach 75 and is
    // cut to 70, and the second stays there.
    stage.cameraPitch = 60;
    EXPECT_FLOAT_EQ(stage.PitchForStep(1), 70);
    EXPECT_FLOAT_EQ(stage.PitchForStep(2), 70);
    // The offsets swing from side to side and widen by 30 degrees, so the angles nearest to the
    // wanted view come first. Twelve steps cover the circle once, with the half turn listed a
    // single time.
    const float yaws[] = {0, -30, 30, -60, 60, -90, 90, -120, 120, -150, 150, -180};
    for (int j = 0; j < 12; ++j) EXPECT_FLOAT_EQ(StoryDialogueStage::YawOffsetForStep(j), yaws[j]) << j;
}

TEST(StoryDialogueStage, EndWhileIdleClosesAtOnceAndSpeakingNeedsAStage) {
    Scene::Reset();
    DialogueMode::Reset();
    auto& stage = SceneObject::Create("Stage")->AddComponent<StoryDialogueStage>();
    int closed = 0;
    // With no dialogue running there is nothing to wind down, so the callback must run inside End
    // itself, without a frame, and exactly once.
    stage.End([&closed] { ++closed; });
    EXPECT_EQ(closed, 1);
    stage.Speak("Driver");  // nothing to animate
    stage.Cancel();
    EXPECT_FALSE(stage.IsActive() || stage.IsTransitioning());
    EXPECT_FALSE(DialogueMode::Active());
    // Without a main camera nothing starts and nothing is held.
    SceneObject* character = SceneObject::Create("Character");
    // Begin has to fail before it changes anything: the character stays active and the dialogue
    // mode has no owner, even after the Cancel that follows.
    EXPECT_THROW(stage.Begin(character, "Mechanic", {}, {}), std::logic_error);
    stage.Cancel();
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_FALSE(DialogueMode::Active());
    Scene::Reset();
}
