/*
 * Takes saves through the whole life of a cloud snapshot, from one user's encrypted files into a
 * zip and back out into another user's folder, and checks the ids and paths the files are stored
 * under. A round runs Pack, then PeekAndValidate, which fills an extract folder and returns the
 * profile text, then ApplyExtracted with both, and ends with the caller's CleanupExtract. Session
 * counts serve as markers that tell one save from another on disk. Refusals are checked by their
 * exact error text.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "App/CloudSave/CloudSaveArchive.h"
#include "App/Data/CloudSavePaths.h"
#include "App/SaveFixture.h"
#include "Engine/Core/Random.h"
#include "Engine/Storage/Zip.h"
#include "Game/Chunks/WorldSaveService.h"
#include "LogGuard.h"
#include "StorageFaults.h"
#include "Vantle/Json/JsonUtils.h"

namespace {

class Snapshot : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        CloudSaveArchive::SetRetryDelayMs(0);
    }

    // Creates the parent folder first, since an ofstream reports nothing here if its folder is
    // missing. Binary mode keeps line-end conversion away from the encrypted bytes.
    void PutEncrypted(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << SimplerAES::Instance()->Encrypt(text);
    }

    void PutBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The play time stays 50, the value PeekLocalPlayTime is later expected to return. Doubled
    // braces are fmt's escape for literal ones.
    static std::string Profile(int sessions, const char* version = "1.0.0") {
        return fmt::format(R"({{"version": "{}", "features": {{"UserStats": {{"type": "UserStats", "playTime": 50,
            "sessionCount": {}}}}}}})",
                           version, sessions);
    }

    // Puts the same number into profile, index, chunk and cover, so a mixture of two saves can be
    // noticed. A second call for a user overwrites the first save. The cover stays unencrypted.
    void MakeLocalSave(const std::string& user, int sessions) {
        PutEncrypted(CloudSavePaths::ProfilePath(user, true), Profile(sessions));
        PutEncrypted(CloudSavePaths::IndexPath(user, true), "{\"index\": " + std::to_string(sessions) + "}");
        PutEncrypted(CloudSavePaths::ChunksFolder(user) / "1_2.bin", "{\"chunk\": " + std::to_string(sessions) + "}");
        PutBytes(CloudSavePaths::LocalCoverPath(user), "\xFF\xD8jpeg" + std::to_string(sessions));
    }

    int LocalSessions(const std::string& user) {
        auto text = SimplerAES::Instance()->Decrypt(*Storage::ReadText(CloudSavePaths::ProfilePath(user, true)));
        return JsonNode::parse(*text)["features"]["UserStats"]["sessionCount"];
    }

    std::vector<std::string> UsersEntries() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "Users"))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order, so the names are sorted before they meet a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(Snapshot, PackUnpackAndApplyCarryTheWholeSave) {
    MakeLocalSave("a", 3);
    auto packed = CloudSaveArchive::Pack("a", 50, 7, true, true);
    ASSERT_TRUE(packed.Success()) << packed.error;
    auto entries = Zip::Unpack(*packed.data);
    std::vector<std::string> names;
    for (const auto& entry : *entries) names.push_back(entry.name);
    // The zip holds the plain form: the encrypted 1_2.bin goes in as 1_2.json. Order counts as
    // well, because the next check expects profile.json at index 1.
    EXPECT_EQ(names, (std::vector<std::string>{"manifest.json", "profile.json", "chunks_index.json", "chunks/1_2.json",
                                               "cover.png"}));
    EXPECT_EQ(entries->at(1).data[0], 0xEF);  // texts carry a byte-order mark

    MakeLocalSave("b", 9);
    PutBytes(CloudSavePaths::ProfilePath("b", false), "{}");  // the other form goes away
    std::filesystem::path extract;
    auto unpacked = CloudSaveArchive::PeekAndValidate(*packed.data, extract, true);
    ASSERT_TRUE(unpacked.Success()) << unpacked.error;
    EXPECT_EQ(unpacked.manifest->revision, 7);
    EXPECT_EQ(unpacked.manifest->userId, "a");
    EXPECT_EQ(unpacked.manifest->createdUtc.size(), 28u);
    // The result is an optional error, so false means success. The profile text travels apart from
    // the folder because validation may have changed it.
    EXPECT_FALSE(CloudSaveArchive::ApplyExtracted(extract, "b", unpacked.profileJson, true));
    CloudSaveArchive::CleanupExtract(extract);
    EXPECT_FALSE(std::filesystem::exists(extract));

    EXPECT_EQ(LocalSessions("b"), 3);
    EXPECT_EQ(*SimplerAES::Instance()->Decrypt(*Storage::ReadText(CloudSavePaths::ChunksFolder("b") / "1_2.bin")),
              "{\"chunk\": 3}");
    EXPECT_EQ(*Storage::ReadText(CloudSavePaths::LocalCoverPath("b")), "\xFF\xD8jpeg3");
    // A plain profile left over for b, or a forgotten staging folder, would add a name here.
    EXPECT_EQ(UsersEntries(), (std::vector<std::string>{"a", "a.bin", "b", "b.bin"}));
    EXPECT_EQ(CloudSaveArchive::PeekLocalPlayTime("b", true), 50);
}

TEST_F(Snapshot, AProfileAloneMakesASnapshotAndOddSnapshotsAreRefused) {
    EXPECT_EQ(CloudSaveArchive::Pack("nobody", 0, 0, true, true).error, "No local profile to pack");
    PutEncrypted(CloudSavePaths::ProfilePath("a", true), Profile(1));
    auto packed = CloudSaveArchive::Pack("a", 0, 0, true, true);
    EXPECT_EQ(Zip::Unpack(*packed.data)->size(), 2u);

    std::filesystem::path extract;
    // Both size checks come before an extract folder is chosen, so the path is still empty
    // afterwards and nothing needs cleaning up.
    EXPECT_EQ(CloudSaveArchive::PeekAndValidate({}, extract, true).error, "Empty snapshot");
    EXPECT_EQ(CloudSaveArchive::PeekAndValidate(Bytes(CloudSaveArchive::MaxSnapshotBytes + 1), extract, true).error,
              "Snapshot exceeds size limit");
    EXPECT_TRUE(extract.empty());

    auto noProfile = Zip::Pack(std::vector<ZipEntry>{{"manifest.json", {'{', '}'}}});
    EXPECT_EQ(CloudSaveArchive::PeekAndValidate(*noProfile, extract, true).error, "Snapshot missing profile.json");
    CloudSaveArchive::CleanupExtract(extract);
    std::string bad = "{\"features\": {}}";
    auto invalid = Zip::Pack(std::vector<ZipEntry>{{"profile.json", Bytes(bad.begin(), bad.end())}});
    EXPECT_EQ(CloudSaveArchive::PeekAndValidate(*invalid, extract, true).error,
              "Cloud profile invalid after validation");
    CloudSaveArchive::CleanupExtract(extract);
    // No manifest is still a snapshot.
    std::string good = Profile(2);
    auto bare = Zip::Pack(std::vector<ZipEntry>{{"profile.json", Bytes(good.begin(), good.end())}});
    auto unpacked = CloudSaveArchive::PeekAndValidate(*bare, extract, true);
    EXPECT_TRUE(unpacked.Success());
    EXPECT_FALSE(unpacked.manifest);
    CloudSaveArchive::CleanupExtract(extract);
}

TEST_F(Snapshot, TheSizeLimitHoldsForPackingOnly) {
    PutEncrypted(CloudSavePaths::ProfilePath("a", true), Profile(1));
    // Random bytes hardly compress, so a cover as long as the limit, with a profile beside it,
    // keeps the zip over the limit. One repeated byte would shrink to almost nothing and pass.
    std::string noise;
    Random random(3);
    for (size_t i = 0; i < CloudSaveArchive::MaxSnapshotBytes; ++i) noise += static_cast<char>(random.NextUInt());
    PutBytes(CloudSavePaths::LocalCoverPath("a"), noise);
    EXPECT_TRUE(CloudSaveArchive::Pack("a", 0, 0, true, true).error.starts_with("Snapshot too large ("));
    // The last argument switches the limit check: the same files pack once it is false.
    EXPECT_TRUE(CloudSaveArchive::Pack("a", 0, 0, true, false).Success());
}

TEST_F(Snapshot, AnOldProfileComesBackResetAndThatIsWhatIsApplied) {
    std::string old = Profile(4, "0.9.7");
    auto zip = Zip::Pack(std::vector<ZipEntry>{{"profile.json", Bytes(old.begin(), old.end())}});
    std::filesystem::path extract;
    auto unpacked = CloudSaveArchive::PeekAndValidate(*zip, extract, true);
    ASSERT_TRUE(unpacked.Success());
    // The input held only UserStats, so Market can only come from validation rebuilding the 0.9.7
    // profile.
    EXPECT_NE(unpacked.profileJson.find("\"Market\""), std::string::npos);
    EXPECT_FALSE(CloudSaveArchive::ApplyExtracted(extract, "a", unpacked.profileJson, true));
    CloudSaveArchive::CleanupExtract(extract);
    auto text = SimplerAES::Instance()->Decrypt(*Storage::ReadText(CloudSavePaths::ProfilePath("a", true)));
    EXPECT_TRUE(JsonNode::parse(*text)["features"].contains("Market"));
}

TEST_F(Snapshot, AFailedApplyAtAnyStepLeavesTheUsersFilesAsTheyWere) {
    MakeLocalSave("src", 3);
    auto packed = CloudSaveArchive::Pack("src", 0, 0, true, true);
    std::filesystem::path extract;
    auto unpacked = CloudSaveArchive::PeekAndValidate(*packed.data, extract, true);
    ASSERT_TRUE(unpacked.Success());

    MakeLocalSave("b", 9);
    // One apply without a fault counts the storage operations it takes. Each of them then gets a
    // round in which it is made to fail, so steps added to the apply later are covered too.
    Storage::ResetFaults();
    ASSERT_FALSE(CloudSaveArchive::ApplyExtracted(extract, "b", unpacked.profileJson, true));
    int steps = Storage::OperationCount();
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        // The round before may have left 3 in place, so b goes back to 9. The reset follows, so
        // that the failing step is counted from the start of the apply.
        MakeLocalSave("b", 9);
        Storage::ResetFaults();
        Storage::FailAt(step);
        auto error = CloudSaveArchive::ApplyExtracted(extract, "b", unpacked.profileJson, true);
        // LocalSessions reads through Storage too, so the fault is lifted before the checks.
        Storage::ResetFaults();
        int sessions = LocalSessions("b");
        // Either outcome is allowed, but no mixture: an error must leave 9 with its old cover,
        // while a success despite the fault must leave 3.
        if (error) {
            SCOPED_TRACE(*error);
            EXPECT_EQ(sessions, 9);
            EXPECT_EQ(*Storage::ReadText(CloudSavePaths::LocalCoverPath("b")), "\xFF\xD8jpeg9");
        } else {
            EXPECT_EQ(sessions, 3);
        }
        for (const auto& name : UsersEntries()) EXPECT_EQ(name.find("_cloud_staging_"), std::string::npos) << name;
    }
    CloudSaveArchive::CleanupExtract(extract);
}

TEST_F(Snapshot, AnApplyWithABrokenProfileTouchesNothing) {
    MakeLocalSave("b", 9);
    std::string good = Profile(2);
    auto zip = Zip::Pack(std::vector<ZipEntry>{{"profile.json", Bytes(good.begin(), good.end())}});
    std::filesystem::path extract;
    ASSERT_TRUE(CloudSaveArchive::PeekAndValidate(*zip, extract, true).Success());
    // First the folder is good and the text broken, then the other way round. Both calls must stop
    // before b changes, so 9 stays and no staging entry appears.
    EXPECT_EQ(CloudSaveArchive::ApplyExtracted(extract, "b", "not json", true), "Corrupt profile JSON");
    EXPECT_EQ(CloudSaveArchive::ApplyExtracted(folder / "nowhere", "b", good, true), "Extract dir missing");
    CloudSaveArchive::CleanupExtract(extract);
    EXPECT_EQ(LocalSessions("b"), 9);
    EXPECT_EQ(UsersEntries(), (std::vector<std::string>{"b", "b.bin"}));
}

TEST(CloudSavePaths, UserIdsNeverLeaveTheUsersFolder) {
    CloudSavePaths::SetDataFolder("/data");
    EXPECT_EQ(CloudSavePaths::SanitizeUserId(""), "local");
    // Slashes, backslash and colon become one underscore each, while dots within a longer name
    // stay. An id that is nothing but two dots would name the parent folder, so there the dots are
    // replaced as well.
    EXPECT_EQ(CloudSavePaths::SanitizeUserId("a/../b\\c:d"), "a_.._b_c_d");
    // The length is passed because a string built from the bare literal would end at the null
    // byte.
    EXPECT_EQ(CloudSavePaths::SanitizeUserId(std::string("x\0y", 3)), "x_y");
    EXPECT_EQ(CloudSavePaths::SanitizeUserId(".."), "__");
    EXPECT_EQ(CloudSavePaths::ProfilePath("", true), std::filesystem::path("/data/Users/local.bin"));
    EXPECT_EQ(CloudSavePaths::IndexPath("7", false), std::filesystem::path("/data/Users/7/chunks_index.json"));
    // The world save names its folder by the same rule, so a profile and its world always sit side by side and a
    // delete of the world never climbs out of the users' folder.
    for (std::string id : {"", ".", "..", "a/../b", "x:y"})
        EXPECT_EQ(CloudSavePaths::WorldFolder(id).filename().string(), WorldSaveService::SanitizeUserId(id)) << id;
}
