// The story's staged conversations in the real application: the four givers walk at the main base, a tap on the
// interact button fades into a shot of the giver and the driver with the HUD hidden and the world held, and closing
// puts camera, vehicle and giver back exactly, also with the vehicle close to the floating origin's threshold.
// With no room around the giver the plain chat opens over the HUD. The reward of a finished quest shows over the
// fade that ends its conversation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "../App/Story/StoryQuestViewProbe.h"
#include "../Engine/Animation/AnimatorProbe.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Rewards/RewardPopup.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/Story/StoryQuestView.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Game/Bases/ColonistView.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Story/StoryDialogueStage.h"
#include "Game/TheGame.h"
#include "Game/UI/GameUIView.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/GameInventory.h"
#include "RealApplication.h"

// The tests' view of the dialogue stage: the two actors standing on it.
struct StoryDialogueStageProbe {
    static SceneObject* Partner(const StoryDialogueStage& o) { return o.partner.Get(); }
    static SceneObject* Driver(const StoryDialogueStage& o) { return o.driver.Get(); }
};

namespace {

constexpr const char* Giver = "Mechanic";  // the giver of the first quest

class StagedConversation : public RealApplicationTest {
protected:
    void SetUp() override {
        Start();
        Run("ready\nwait 0.5\n");
        story = Features().GetAppFeature<StoryQuestFeature>();
        game = Features().GetAppFeature<GameFeature>()->game();
        ASSERT_TRUE(story && game && story->Ready && story->View);
    }

    WorldPositionAnchor& Anchor() { return *game->Dravik()->GetComponent<WorldPositionAnchor>(); }
    Vec2 GiverSite() {
        for (const StorySite& site : game->StorySites())
            if (site.id == Giver) return site.position;
        ADD_FAILURE() << "no site of " << Giver;
        return {};
    }
    // The logical point that the scene's origin stands for, read off the vehicle.
    Vec2 Origin() {
        Vec3 logical = Anchor().LogicalPosition(), scene = game->Dravik()->Position();
        return WorldCoordUtils::Wrap(Vec2{logical.x - scene.x, logical.z - scene.z},
                                     static_cast<float>(game->Config()->WorldSize()));
    }
    void PutVehicleAt(Vec2 logical) { Anchor().SetLogicalPosition({logical.x, 0, logical.y}); }
    static StoryDialogueStage* Stage() {
        std::vector<StoryDialogueStage*> stages = Scene::FindObjectsOfType<StoryDialogueStage>();
        return stages.empty() ? nullptr : stages.front();
    }
    bool HudShown() {
        Canvas* canvas = game->GameUI() ? game->GameUI()->Object().GetComponentInParent<Canvas>() : nullptr;
        return canvas && canvas->Enabled();
    }
    // Frames one by one until the stage has finished its transition (or `frames` have run); the longest frame's
    // wall time, in ms.
    double UntilSettled(int frames = 90) {
        double longest = 0;
        for (int frame = 0; frame < frames; ++frame) {
            auto start = std::chrono::steady_clock::now();
            Run("wait 0.034\n");
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            StoryDialogueStage* stage = Stage();
            if (stage && !stage->IsTransitioning() && story->View->IsOpen()) break;
        }
        return longest;
    }

    // What a conversation must leave as it found it.
    struct Scene3 {
        Vec3 camera;
        Quat cameraRotation;
        Vec3 vehicle;
        Vec3 vehicleLogical;
        Vec2 origin;
    };
    Scene3 Take() {
        CameraView* camera = CameraView::Main();
        return {camera->Object().Position(), camera->Object().Rotation(), game->Dravik()->Position(),
                Anchor().LogicalPosition(), Origin()};
    }
    void ExpectSame(const Scene3& before, const Scene3& after) {
        EXPECT_EQ(after.camera, before.camera);
        EXPECT_EQ(after.cameraRotation, before.cameraRotation);
        EXPECT_EQ(after.vehicle, before.vehicle);
        EXPECT_EQ(after.vehicleLogical, before.vehicleLogical);
        EXPECT_EQ(after.origin, before.origin);
    }

    // A staged conversation from the interact button to its close; the vehicle stands `offset` from the giver.
    void StageAndClose() {
        Run("stick 0 0\nwait 1.5\n");  // the follow camera comes to rest
        auto buttons = Run("ui\n");
        ASSERT_EQ(buttons.size(), 1u);
        ASSERT_NE(buttons[0]["buttons"].dump().find("StoryHudPanel/Interact"), std::string::npos) << buttons[0];
        Scene3 before = Take();
        SceneObject* giver = game->StoryCharacterObject(Giver);

        double ordinary = UntilSettled(10);
        Run("tap Interact\n");
        double longest = UntilSettled();
        StoryDialogueStage* stage = Stage();
        ASSERT_TRUE(stage);
        ASSERT_TRUE(stage->IsActive());  // settled: the stage found its shot, or it would have given up
        RecordProperty("longestOrdinaryFrameMs", std::to_string(ordinary));
        RecordProperty("longestStagingFrameMs", std::to_string(longest));
        EXPECT_FALSE(giver->ActiveSelf());
        ASSERT_TRUE(StoryDialogueStageProbe::Partner(*stage) && StoryDialogueStageProbe::Driver(*stage));
        EXPECT_TRUE(StoryDialogueStageProbe::Partner(*stage)->ActiveInHierarchy() &&
                    StoryDialogueStageProbe::Driver(*stage)->ActiveInHierarchy());
        EXPECT_TRUE(DialogueMode::Active());
        EXPECT_FALSE(HudShown());
        // The first line is the giver's: the giver talks, the driver listens.
        Animator* partner = StoryDialogueStageProbe::Partner(*stage)->GetComponentInChildren<Animator>(true);
        Animator* driver = StoryDialogueStageProbe::Driver(*stage)->GetComponentInChildren<Animator>(true);
        ASSERT_TRUE(partner && driver);
        EXPECT_EQ(AnimatorProbe::CurrentState(*partner), "Talk");
        EXPECT_EQ(AnimatorProbe::CurrentState(*driver), "Idle");
        // The world holds still under the moved camera: no origin shift, no moving vehicle.
        Vec3 held = giver->Position();
        Run("stick 1 0\nwait 1\nstick 0 0\n");
        EXPECT_EQ(Origin(), before.origin);

        // The giver comes back where it was hidden, and walks on from there.
        Run("tap Close\n");
        for (int frame = 0; frame < 30 && !giver->ActiveSelf(); ++frame) Run("wait 0.034\n");
        ASSERT_TRUE(giver->ActiveSelf());
        EXPECT_EQ(giver->Position(), held);
        EXPECT_FALSE(StoryDialogueStageProbe::Partner(*stage) || StoryDialogueStageProbe::Driver(*stage));
        ExpectSame(before, Take());
        Run("wait 1\n");
        EXPECT_FALSE(stage->IsActive());
        EXPECT_FALSE(story->View->IsOpen());
        EXPECT_FALSE(DialogueMode::Active());
        EXPECT_TRUE(HudShown());
        ExpectSame(before, Take());
    }

    StoryQuestFeature* story = nullptr;
    TheGame* game = nullptr;
};

}  // namespace

TEST_F(StagedConversation, TheFourGiversWalkAtTheMainBase) {
    Vec2 base{Anchor().LogicalPosition().x, Anchor().LogicalPosition().z};  // a new game starts at the main base
    float size = static_cast<float>(game->Config()->WorldSize());
    std::vector<Vec3> first;
    for (const char* id : {"Mechanic", "Chief", "Scientist", "Soldier"}) {
        SceneObject* body = game->StoryCharacterObject(id);
        ASSERT_TRUE(body && body->ActiveInHierarchy()) << id;
        first.push_back(body->Position());
    }
    Run("wait 6\n");
    int walked = 0, i = 0;
    for (const char* id : {"Mechanic", "Chief", "Scientist", "Soldier"}) {
        Vec3 now = game->StoryCharacterObject(id)->Position();
        walked += glm::length(Vec2(now.x - first[i].x, now.z - first[i].z)) > 0.5f;
        ++i;
        for (const StorySite& site : game->StorySites())
            if (site.id == id) {
                EXPECT_LT(glm::length(WorldCoordUtils::WrapDelta(base, site.position, size)), 60) << id;
            }
    }
    EXPECT_GE(walked, 3);
}

TEST_F(StagedConversation, FadesIntoAShotOfBothActorsAndPutsEverythingBack) {
    Vec2 giver = GiverSite();
    PutVehicleAt({giver.x + 6, giver.y});
    StageAndClose();
}

TEST_F(StagedConversation, EverythingComesBackAlsoWithTheVehicleNearTheOriginsThreshold) {
    float threshold = game->Config()->originShiftThreshold * static_cast<float>(game->Config()->chunkSize);
    Vec2 giver = GiverSite();
    // Far enough west that the origin follows, then back east to just inside the threshold of that origin.
    PutVehicleAt({giver.x - threshold - 6, giver.y});
    Run("wait 0.1\n");
    PutVehicleAt({giver.x - 6, giver.y});
    Run("wait 0.1\n");
    Vec3 scene = game->Dravik()->Position();
    ASSERT_GT(std::hypot(scene.x, scene.z), threshold - 1.5f);
    ASSERT_LE(std::hypot(scene.x, scene.z), threshold);
    StageAndClose();
}

TEST_F(StagedConversation, WithNoRoomAroundTheGiverThePlainChatOpens) {
    Vec2 giver = GiverSite();
    PutVehicleAt({giver.x + 6, giver.y});
    Run("stick 0 0\nwait 1.5\n");
    SceneObject* body = game->StoryCharacterObject(Giver);
    Scene3 before = Take();

    // Behind the fade, with the vehicle held, posts on every spot where the actors could stand; the diagonals
    // stay open, so the giver can still be seen and talked to.
    Run("tap Interact\n");
    std::vector<SceneObject*> posts;
    for (int ring = 0; ring <= 4; ++ring)
        for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
            if (ring == 0 && axis.x != 1) continue;
            SceneObject* post = SceneObject::Create("Post");
            post->SetPosition(body->Position() + axis * (2.0f * ring));
            post->AddComponent<StaticObstacle>().radius = 0.7f;
            posts.push_back(post);
        }
    UntilSettled();
    StoryDialogueStage* stage = Stage();
    ASSERT_TRUE(stage);
    EXPECT_FALSE(stage->IsActive());
    EXPECT_FALSE(StoryDialogueStageProbe::Partner(*stage) ||
                 StoryDialogueStageProbe::Driver(*stage));  // no actor is left on the stage
    EXPECT_TRUE(story->View->IsOpen());
    EXPECT_TRUE(body->ActiveSelf());
    EXPECT_TRUE(HudShown());
    EXPECT_FALSE(StoryDialogueStageProbe::Partner(*stage) || StoryDialogueStageProbe::Driver(*stage));
    ExpectSame(before, Take());
    auto chat = Run("ui\n");
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_NE(chat[0]["buttons"].dump().find("QuestDialoguePopup"), std::string::npos) << chat[0];
    EXPECT_FALSE(DialogueMode::Active() && !story->View->IsOpen());
    Run("tap Close\nwait 0.2\n");
    EXPECT_FALSE(story->View->IsOpen());
    EXPECT_FALSE(DialogueMode::Active());  // nothing keeps the world frozen after the plain chat
    for (SceneObject* post : posts) SceneObject::Destroy(post);
}

TEST_F(StagedConversation, TheRewardOfAFinishedQuestShowsOverTheFadeThatEndsTheConversation) {
    const StoryQuestDefinition* quest = story->Find("first_harvest");
    ASSERT_TRUE(story->Accept(quest));
    // The first quest asks for the thresher's next tier.
    IGameInventory* items = Features().GetAppFeature<IGameInventoryFeature>()->Inventory();
    items->Add("Iron", 100);
    TheGame* game = TheGame::instance();
    ASSERT_EQ(game->Loadout()->Upgrade(*game->Modules()->Find("thresher"), *items), UpgradeResult::Ok);
    Vec2 giver = GiverSite();
    PutVehicleAt({giver.x + 6, giver.y});
    Run("stick 0 0\nwait 1.5\n");
    ASSERT_TRUE(story->CanSubmit(quest));
    Run("tap Interact\n");
    UntilSettled();
    ASSERT_TRUE(Stage() && Stage()->IsActive() && StoryDialogueStageProbe::Partner(*Stage())->ActiveInHierarchy());
    ASSERT_EQ(StoryQuestViewProbe::DialogueKey(*story->View), "finish:first_harvest");
    auto tappable = [&](const std::string& name) {
        return Run("ui\n").at(0)["buttons"].dump().find(name) != std::string::npos;
    };
    for (int line = 0; line < 12 && !tappable("DialogueAction"); ++line) Run("tap Continue\nwait 0.3\n");
    Run("tap DialogueAction\n");

    // The popup opens while the fade still darkens the screen, and is seen and tapped over it.
    RewardPopup* popup = TopWindow<RewardPopup>();
    ASSERT_TRUE(popup);
    int coveredFrames = 0;
    for (int frame = 0; frame < 40 && Stage()->IsTransitioning(); ++frame) {
        Run("wait 0.034\n");
        if (Stage()->fade->alpha < 0.5f || !popup->Object().ActiveInHierarchy()) continue;
        ++coveredFrames;
        EXPECT_TRUE(tappable("RewardPopup/Panel/Content/Ok")) << "frame " << frame;
    }
    EXPECT_GT(coveredFrames, 0);
    EXPECT_EQ(story->State(quest), StoryQuestState::Completed);
    // The drill's free tier shows first, then the quest's whole reward.
    for (int shown = 0; shown < 2 && popup->Object().ActiveInHierarchy(); ++shown)
        Run("tap RewardPopup/Panel/Content/Ok\nwait 1\n");
    EXPECT_FALSE(popup->Object().ActiveInHierarchy());
    EXPECT_FALSE(story->View->IsOpen());
}

TEST_F(StagedConversation, NothingShowsInFrontOfTheActorsAndTheColonistsStandStillAtBothSizes) {
    for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}}) {
        std::string at = fmt::format("at {}x{}", size.x, size.y);
        if (size != windowSize) {
            Stop();
            windowSize = size;
            SetUp();
        }
        // The vehicle stands beside the giver, where the first poses of the search look over it.
        Vec2 giver = GiverSite();
        PutVehicleAt({giver.x + 6, giver.y});
        Run("stick 0 0\nwait 1.5\n");
        std::vector<ColonistView*> colonists = Scene::FindObjectsOfType<ColonistView>();
        EXPECT_GT(colonists.size(), 4u) << at << ": the base's colonists are around";
        Run("tap Interact\n");
        UntilSettled();
        StoryDialogueStage* stage = Stage();
        ASSERT_TRUE(stage && stage->IsActive() && StoryDialogueStageProbe::Partner(*stage)->ActiveInHierarchy()) << at;
        CameraView& camera = *CameraView::Main();
        float depth = stage->ActorsDepth();
        ASSERT_GT(depth, 0.0f) << at;
        auto inFront = [&](const SceneObject& body) {
            return body.ActiveInHierarchy() && StoryDialogueStage::ShowsNearerThan(
                                                   camera, Vec2(size), StoryDialogueStage::DrawnBounds(body), depth);
        };
        EXPECT_FALSE(inFront(*game->Dravik())) << at << ": the vehicle shows in front of the actors";
        std::vector<Vec3> where;
        for (ColonistView* colonist : colonists) {
            EXPECT_FALSE(inFront(colonist->Object())) << at << ": " << colonist->Object().Name();
            where.push_back(colonist->Object().Position());
        }
        // Nobody walks into the picture while the lines run.
        Run("wait 3\n");
        for (size_t i = 0; i < colonists.size(); ++i)
            EXPECT_EQ(colonists[i]->Object().Position(), where[i]) << at << ": " << colonists[i]->Object().Name();

        // Closing brings them all back, walking again (the giver was hidden behind its actor and is back too).
        Run("tap Close\nwait 3\n");
        EXPECT_FALSE(stage->IsActive()) << at;
        size_t back = 0, walked = 0;
        for (size_t i = 0; i < colonists.size(); ++i) {
            back += colonists[i]->Object().ActiveInHierarchy() && colonists[i]->Enabled();
            walked += colonists[i]->Object().Position() != where[i];
        }
        EXPECT_EQ(back, colonists.size()) << at;
        EXPECT_GT(walked, 0u) << at;
    }
}
