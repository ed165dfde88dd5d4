// The shipped templates of the live world load through the real loader and carry the views that the code expects.
#include <gtest/gtest.h>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Chunks/ResourceSpotHud.h"
#include "Game/Dravik/GameAssetPaths.h"
#include "Game/Resources/HarvestProgressBarView.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourcePointView.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "LogGuard.h"

namespace {

class ShippedTemplates : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        previous = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
    }
    void TearDown() override {
        AddressedTemplateLoader::ReleaseAll();
        AssetPaths::SetRoot(previous);
        SceneTest::TearDown();
    }
    SceneObject* Instance(const std::string& address) {
        auto templ = AddressedTemplateLoader::Load(address);
        return templ ? templ->Instantiate(nullptr) : nullptr;
    }
    std::filesystem::path previous;
};

}  // namespace

TEST_F(ShippedTemplates, EveryPlacedResourceHasADepositAndAPieceInEachOfTheFiveSizesGrowingWithSize) {
    for (GameResourceType type : GameAssetPaths::PlacedResources) {
        float lastScale = 0;
        for (int size = 1; size < 10; size += 2) {
            SceneObject* point = Instance(ResourceCatalog::PointTemplatePath(type, size));
            ASSERT_TRUE(point) << ResourceCatalog::PointTemplatePath(type, size);
            EXPECT_TRUE(point->GetComponent<ResourcePointView>());
            SceneObject* model = point->Find("Model");
            ASSERT_TRUE(model && model->GetComponentInChildren<MeshRenderer>());
            EXPECT_GT(model->LocalScale().x, lastScale);
            lastScale = model->LocalScale().x;
            SceneObject* piece = Instance(ResourceCatalog::LooseTemplatePath(type, size));
            ASSERT_TRUE(piece) << ResourceCatalog::LooseTemplatePath(type, size);
            EXPECT_TRUE(piece->GetComponent<LooseResourceView>());
        }
        EXPECT_TRUE(Instance(ResourceCatalog::IconTemplatePath(type)));
    }
    EXPECT_TRUE(Instance(ResourceCatalog::IconTemplatePath(GameResourceType::Food)));
}

TEST_F(ShippedTemplates, TheProgressBarSpotHudAndSparksCarryTheirParts) {
    SceneObject* bar = Instance(GameAssetPaths::HarvestProgressBar);
    ASSERT_TRUE(bar);
    auto* view = bar->GetComponent<HarvestProgressBarView>();
    ASSERT_TRUE(view && view->fillImage);
    view->SetProgress(1.4f);
    EXPECT_FLOAT_EQ(view->Progress(), 1);

    SceneObject* hud = Instance(GameAssetPaths::ResourceSpotHud);
    ASSERT_TRUE(hud && hud->GetComponent<ResourceSpotHud>());
    hud->GetComponent<ResourceSpotHud>()->Set(nullptr, {0, 0, 0}, GameResourceType::Gold, 0, true);
    EXPECT_FALSE(hud->GetComponent<ResourceSpotHud>()->TitleText().empty());
    EXPECT_EQ(hud->GetComponent<ResourceSpotHud>()->CooldownText(), "0:00");

    for (const char* sparks :
         {GameAssetPaths::SparksFxSmall, GameAssetPaths::SparksFxMedium, GameAssetPaths::SparksFxBig}) {
        SceneObject* fx = Instance(sparks);
        ASSERT_TRUE(fx) << sparks;
        EXPECT_TRUE(fx->GetComponentInChildren<ParticleEmitter>()) << sparks;
    }
}
