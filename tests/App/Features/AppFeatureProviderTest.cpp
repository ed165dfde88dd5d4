/*
 * Registers small recording features with the registry and checks lookup, repeated initialization
 * and the order of disposal. Recorder counts its initialization passes, and disposal writes names
 * into a journal shared by the tests in this file.
 */
#include <gtest/gtest.h>

#include "../../Engine/Scene/SceneFixture.h"
#include "App/Features/AppFeatureProvider.h"

namespace {

std::vector<std::string> journal;

struct Recorder : VantleBehaviour, IAppFeature, IAppFeatureOnAppInitialized {
    int passes = 0;
    void Initialize(IAppFeatureProvider&) override { ++passes; }
    void Dispose() override {
        // typeid on the object gives its actual type, so AdsLike and GameLike sign with their own
        // names.
        journal.push_back(DebugUtils::ShortTypeName(typeid(*this)));
        VantleBehaviour::Dispose();
    }
    void OnAppInitialized() override {}
};
struct AdsLike : Recorder {};
struct GameLike : Recorder {};
struct Plain : VantleBehaviour, IAppFeature {
    void Initialize(IAppFeatureProvider&) override {}
    void Dispose() override {
        journal.push_back("Plain");
        VantleBehaviour::Dispose();
    }
};

struct Disposable : IDisposable {
    int count = 0;
    void Dispose() override { ++count; }
};

}  // namespace

class FeatureRegistry : public SceneTest {};

TEST_F(FeatureRegistry, KeepsTheOrderOfThePassesAndFindsTheFirstOfAType) {
    SceneObject* root = SceneObject::Create("App");
    AppFeatureProvider registry(root);
    auto& shared = registry.AddFeature<AppFeature>(false);
    // The shared feature must get its services before InitializeFeatures runs; the next test shows
    // the exception otherwise.
    shared.Initialize(AppFeature::Services{});
    AppFeatureProvider::RegisterKnownType<AdsLike>();
    auto& ads = registry.AddFeature<AdsLike>(false);
    registry.InitializeFeatures();
    auto& game = registry.AddFeature<GameLike>(false);
    registry.AddFeature<Plain>(false);  // an unknown type only warns
    registry.InitializeFeatures();

    EXPECT_EQ(registry.app(), &shared);
    EXPECT_EQ(ads.Object().Name(), "AdsLike");
    EXPECT_EQ(ads.Object().Parent(), root);
    // Ads was there for both passes and game only for the second, so a pass initializes earlier
    // features again.
    EXPECT_EQ(ads.passes, 2);
    EXPECT_EQ(game.passes, 1);
    EXPECT_EQ(registry.GetAppFeature<IAppFeatureOnAppInitialized>(), &ads);
    EXPECT_EQ(registry.GetAppFeatures<IAppFeatureOnAppInitialized>(),
              (std::vector<IAppFeatureOnAppInitialized*>{&ads, &game}));
    EXPECT_EQ(registry.cloudSave(), nullptr);
    EXPECT_THROW(registry.AddFeature<GameLike>(false), std::logic_error);
    // With true the feature is required, so a missing one throws; a plain lookup such as cloudSave
    // gives null.
    EXPECT_THROW(registry.GetAppFeature<Disposable>(true), std::runtime_error);
}

TEST_F(FeatureRegistry, TheSharedFeatureIsSetUpOnceAndDisposedLast) {
    // The journal outlives a single test, so it is emptied first.
    journal.clear();
    auto provider = std::make_shared<Disposable>();
    AppFeatureProvider registry;
    auto& shared = registry.AddFeature<AppFeature>(false);
    EXPECT_THROW(registry.InitializeFeatures(), std::logic_error);
    shared.Initialize({provider, nullptr, nullptr, nullptr});
    shared.Initialize({nullptr, nullptr, nullptr, nullptr});  // changes nothing
    EXPECT_EQ(shared.services().assetProvider, provider);
    registry.AddFeature<Plain>(true);
    registry.AddFeature<GameLike>(false);
    registry.Dispose();
    // Disposal follows the order of adding. The shared feature was added first yet goes last, so
    // the others can still use its services.
    EXPECT_EQ(journal, (std::vector<std::string>{"Plain", "GameLike"}));
    // The registry's shared feature disposes the provider, once; the test's own pointer keeps the
    // object alive for this check.
    EXPECT_EQ(provider->count, 1);
    EXPECT_EQ(shared.events(), nullptr);
    EXPECT_EQ(registry.app(), &shared);  // usable until the end of the frame
    Frames();
    EXPECT_EQ(registry.app(), nullptr);
}
