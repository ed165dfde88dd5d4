/*
 * Checks the version-based progress reset on in-memory JSON, and the move of a guest's save to a
 * new id on real files. ValidateUserProgress decides from the version whether to reset and edits
 * the document in place, while ResetScrapProgress is also called directly to test the compensation
 * without that decision. The move tests plant small files under Users, run the migration, and then
 * check both ids, since a refused or failed move must leave the guest's files where they were.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "App/SaveFixture.h"
#include "App/User/UserDataValidation.h"
#include "StorageFaults.h"

TEST(UserDataValidation, OnlyTheOldVersionWindowIsReset) {
    struct Case {
        const char* version;
        bool reset;
    };
    // The window runs from 0.8.0 inclusive to 1.0.0 exclusive, and a missing part ranks below
    // zero: "0.8" falls before the window, while "1.0" is still inside it. Parts compare as
    // numbers, so "0.99" is inside too. Text that isn't a plain version is left alone.
    for (auto [version, reset] :
         {Case{"0.8.0", true}, Case{"0.9.7", true}, Case{"0.99", true}, Case{"1.0", true}, Case{"0.7.9", false},
          Case{"0.8", false}, Case{"1.0.0", false}, Case{"1.2", false}, Case{"0.9-beta", false}, Case{"", false}}) {
        JsonNode document = {{"version", version}, {"features", JsonNode::object()}};
        EXPECT_EQ(UserDataValidation().ValidateUserProgress(document), reset) << version;
    }
    // A document that isn't an object is reported as not reset.
    JsonNode notObject = JsonNode::array();
    EXPECT_FALSE(UserDataValidation().ValidateUserProgress(notObject));
}

TEST(UserDataValidation, TheResetKeepsStatisticsPurchasesPointsCurrenciesAndRating) {
    auto document = JsonNode::parse(R"({"version": "0.9.7", "revision": 12, "features": {
        "UserStats": {"type": "UserStats", "playTime": 9000, "sessionCount": 4},
        "Market": {"type": "Market", "purchasesHistory": ["pack"], "dailyDealSeed": [3]},
        "Vip": {"type": "Vip", "totalPoints": 0},
        "Resources": {"type": "Resources", "resources": {"Bits": 0, "NoAds": 1, "Iron": 5}},
        "RateUs": {"type": "RateUs", "stopped": true},
        "Game": {"type": "Game", "chassisTier": 3}}})");
    ASSERT_TRUE(UserDataValidation().ValidateUserProgress(document));
    // Only selected fields survive: dailyDealSeed, Iron and the Game section go. Zero amounts are
    // dropped as well, so Bits disappears and Vip, with no points, loses its whole section.
    auto expected = JsonNode::parse(R"({
        "UserStats": {"type": "UserStats", "playTime": 9000.0, "sessionCount": 4},
        "Market": {"type": "Market", "purchasesHistory": ["pack"]},
        "Resources": {"type": "Resources", "resources": {"NoAds": 1}},
        "RateUs": {"type": "RateUs", "stopped": true}})");
    EXPECT_EQ(document["features"], expected);
    // 9000 seconds of play are 2.5 hours, cut down to 2. The revision and version outside the
    // features stay as they were.
    EXPECT_EQ(document["pendingMigrationCompensationHours"], 2);
    EXPECT_EQ(document["revision"], 12);
    EXPECT_EQ(document["version"], "0.9.7");
}

// What the reset carries over is read as the sections are: text of a number as the number, and a fraction in a
// count, a value of the wrong kind or one past its range as the default, never rounded.
TEST(UserDataValidation, TheResetReadsWhatItKeepsAsTheSectionsDo) {
    // 4.6 sessions become 0, not 4 or 5, and 12.5 points become 0. 4294967296 is 2^32, which would
    // wrap to 0 in 32 bits; here it is rejected as out of range.
    auto document = JsonNode::parse(R"({"version": "0.9.7", "features": {
        "UserStats": {"type": "UserStats", "playTime": "9000", "sessionCount": 4.6},
        "Vip": {"type": "Vip", "totalPoints": 12.5},
        "Resources": {"type": "Resources", "resources": {"Bits": true, "NoAds": 4294967296}}}})");
    ASSERT_TRUE(UserDataValidation().ValidateUserProgress(document));
    // With both amounts rejected, Resources is left out entirely, as is Vip. Market is written
    // even though the input had none.
    auto expected = JsonNode::parse(R"({
        "UserStats": {"type": "UserStats", "playTime": 9000.0, "sessionCount": 0},
        "Market": {"type": "Market"}})");
    EXPECT_EQ(document["features"], expected);
}

TEST(UserDataValidation, CompensationIsWholeHoursUpToADay) {
    // 200000 seconds are about 55 hours and are capped at 24, while 3599 falls one second short of
    // the first hour. 1e30 doesn't fit an integer, so it must be limited before any conversion,
    // and negative time earns nothing.
    for (auto [playTime, hours] : {std::pair{200000.0, 24}, std::pair{3599.0, 0}, std::pair{7200.0, 2},
                                   std::pair{1e30, 24}, std::pair{-7200.0, 0}}) {
        // The 5 hours already present must be replaced, not added to; when the new result is zero
        // the key has to go, or the old value would still be there.
        JsonNode document = {{"version", "0.8.1"},
                             {"pendingMigrationCompensationHours", 5},
                             {"features", {{"UserStats", {{"playTime", playTime}}}}}};
        UserDataValidation::ResetScrapProgress(document);
        if (hours == 0)
            EXPECT_FALSE(document.contains("pendingMigrationCompensationHours"));
        else
            EXPECT_EQ(document["pendingMigrationCompensationHours"], hours);
    }
    // Without any features, the reset still creates a statistics section with default values.
    JsonNode bare = {{"version", "0.8.0"}};
    UserDataValidation::ResetScrapProgress(bare);
    EXPECT_EQ(bare["features"]["UserStats"]["sessionCount"], 0);
}

namespace {

class GuestMove : public SaveFixture {
protected:
    void Put(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::filesystem::path Users() const { return folder / "Users"; }
};

}  // namespace

TEST_F(GuestMove, TheGuestsProfileAndWorldMoveToTheNewId) {
    Put(Users() / "7.bin", "profile");
    Put(Users() / "7.bin.bak", "backup");
    Put(Users() / "7" / "chunks" / "0_0.bin", "chunk");
    EXPECT_TRUE(UserSaveMigration::TryMigrateGuestSaveToGoogle("7", "g1"));
    EXPECT_EQ(*Storage::ReadText(Users() / "g1.bin"), "profile");
    EXPECT_EQ(*Storage::ReadText(Users() / "g1" / "chunks" / "0_0.bin"), "chunk");
    // The backup stays under the old id, while the world folder is moved whole and leaves nothing
    // behind.
    EXPECT_TRUE(std::filesystem::exists(Users() / "7.bin.bak"));
    EXPECT_FALSE(std::filesystem::exists(Users() / "7"));
}

TEST_F(GuestMove, ASaveOfTheNewIdIsNeverOverwritten) {
    Put(Users() / "7.bin", "guest");
    // The new id has no profile, only a folder with one file in it, and that is enough to refuse
    // the move.
    Put(Users() / "g1" / "cover.jpg", "theirs");
    EXPECT_EQ(UserSaveMigration::MigrateGuestSave("7", "g1"), UserSaveMigration::MigrationOutcome::Refused);
    // Moving an id onto itself is refused as well, since source and target would be the same
    // files.
    EXPECT_EQ(UserSaveMigration::MigrateGuestSave("7", "7"), UserSaveMigration::MigrationOutcome::Refused);
    EXPECT_EQ(*Storage::ReadText(Users() / "7.bin"), "guest");
}

TEST_F(GuestMove, AFailedStepUndoesTheMove) {
    // The guest has three things to move: a plain profile, a binary one and the world folder.
    // Failing on the last leaves two finished moves to undo.
    Put(Users() / "7.json", "plain");
    Put(Users() / "7.bin", "profile");
    Put(Users() / "7" / "chunks_index.bin", "index");
    Storage::FailAt(3);  // the world folder's move, after both profiles moved
    EXPECT_EQ(UserSaveMigration::MigrateGuestSave("7", "g1"), UserSaveMigration::MigrationOutcome::Failed);
    Storage::ResetFaults();
    EXPECT_EQ(*Storage::ReadText(Users() / "7.bin"), "profile");
    EXPECT_EQ(*Storage::ReadText(Users() / "7.json"), "plain");
    EXPECT_TRUE(std::filesystem::exists(Users() / "7" / "chunks_index.bin"));
    // Finding the profile back under 7 isn't enough; a leftover under g1 would make the next
    // attempt look like overwriting someone's save.
    EXPECT_FALSE(std::filesystem::exists(Users() / "g1.bin"));
}
