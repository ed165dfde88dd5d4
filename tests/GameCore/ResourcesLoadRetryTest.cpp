/*
 * Checks that loading a JSON asset through the caller's validator stops at the first accepted
 * result, and gives an empty one when the asset is missing or refused three times.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/AssetFixture.h"
#include "GameCore/ResourcesLoadRetry.h"

namespace {

struct Tuning {
    int level = 0;
    void Describe(Fields& fields) { fields("level", level); }
};

}  // namespace

using ResourcesLoadRetryTest = AssetTest;

TEST_F(ResourcesLoadRetryTest, TriesThreeTimesAndGivesNoneForAMissingOrRejectedAsset) {
    Write("Resources/Tuning.json", R"({"level": 4})");
    int asked = 0;
    auto accepted = ResourcesLoadRetry::LoadValidated<Tuning>("Tuning", [&](const Tuning& t) {
        ++asked;
        return t.level == 4;
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->level, 4);
    EXPECT_EQ(asked, 1);
    asked = 0;
    // The count is never below 0, so each attempt is refused and asked ends as the number of
    // attempts.
    EXPECT_FALSE(ResourcesLoadRetry::LoadValidated<Tuning>("Tuning", [&](const Tuning&) { return ++asked < 0; }));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(ResourcesLoadRetry::LoadValidated<Tuning>("Missing", [](const Tuning&) { return true; }));
}
