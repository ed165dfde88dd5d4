/*
 * Runs Storage against real files in a temporary folder, both undisturbed and with faults switched
 * on. The fault switches and the operation counter belong to Storage itself, so the fixture clears
 * them around a test, and a test clears them again before it inspects what a fault left behind.
 * The central test counts the operations of one good save, then repeats that save with a failure
 * or a crash at each counted step. The remaining tests pin down listing order, backups, and which
 * names may be resolved under a root.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Engine/Storage/Storage.h"
#include "StorageFaults.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

class StorageTest : public testing::Test {
protected:
    // TearDown runs even when an ASSERT ends the test early, so a fault that was still switched on
    // cannot reach later tests.
    void SetUp() override { Storage::ResetFaults(); }
    void TearDown() override { Storage::ResetFaults(); }

    // A failed read comes back as a marker that equals none of the contents written here, so a
    // lost file shows up as an ordinary mismatch.
    std::string Read(const fs::path& path) { return Storage::ReadText(path).value.value_or("<missing>"); }

    TempFolder folder;
};

TEST_F(StorageTest, WriteReadRoundTripsAndLeavesNoTemporaryFile) {
    fs::path file = folder / "save.json";
    ASSERT_TRUE(Storage::WriteText(file, "first"));
    ASSERT_TRUE(Storage::WriteText(file, "second, longer"));
    EXPECT_EQ(Read(file), "second, longer");
    auto names = Storage::ListFolder(folder.path);
    ASSERT_TRUE(names);
    // One entry after two writes shows that the second replaced the first and that no ".part" file
    // stayed beside it.
    ASSERT_EQ(names->size(), 1u);
    EXPECT_EQ((*names)[0].name, "save.json");

    EXPECT_FALSE(Storage::WriteText(folder / "no/such/folder.json", "x")) << "folders are not made on the way";
    IoResult<std::string> missing = Storage::ReadText(folder / "none.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("none.json"), std::string::npos);
}

TEST_F(StorageTest, FolderOperationsListSortedAndDeleteRecursively) {
    ASSERT_TRUE(Storage::CreateFolders(folder / "a/b/c"));
    ASSERT_TRUE(Storage::WriteText(folder / "a/b/c/x.txt", "x"));
    ASSERT_TRUE(Storage::WriteText(folder / "a/z.txt", "z"));
    ASSERT_TRUE(Storage::WriteText(folder / "a/m.txt", "m"));
    auto entries = Storage::ListFolder(folder / "a");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].name, "b");
    EXPECT_TRUE((*entries)[0].isFolder);
    // z.txt was written before m.txt, so this order cannot come from creation order.
    EXPECT_EQ((*entries)[1].name, "m.txt");
    EXPECT_EQ((*entries)[2].name, "z.txt");

    ASSERT_TRUE(Storage::Copy(folder / "a/z.txt", folder / "copy.txt"));
    EXPECT_EQ(Read(folder / "copy.txt"), "z");
    ASSERT_TRUE(Storage::Rename(folder / "a", folder / "moved"));
    EXPECT_EQ(Read(folder / "moved/b/c/x.txt"), "x");
    ASSERT_TRUE(Storage::DeleteFolder(folder / "moved"));
    EXPECT_FALSE(Storage::Exists(folder / "moved"));
    EXPECT_TRUE(Storage::DeleteFolder(folder / "moved")) << "a missing folder is already deleted";
    EXPECT_TRUE(Storage::Delete(folder / "copy.txt"));
    // Deleting is idempotent: the file went on the line before, and its absence still counts as
    // success. Listing a missing folder, by contrast, is an error.
    EXPECT_TRUE(Storage::Delete(folder / "copy.txt"));
    EXPECT_FALSE(Storage::ListFolder(folder / "moved"));
}

TEST_F(StorageTest, ReplaceKeepsThePreviousFileAsBackup) {
    fs::path save = folder / "1.bin", tmp = folder / "1.bin.tmp", bak = folder / "1.bin.bak";
    ASSERT_TRUE(Storage::WriteText(tmp, "v1"));
    ASSERT_TRUE(Storage::Replace(tmp, save, bak));
    EXPECT_EQ(Read(save), "v1");
    EXPECT_FALSE(Storage::Exists(bak)) << "no backup without an earlier file";
    // After v2 the backup holds v1; after v3 it holds v2. The second pass therefore also proves
    // that Replace can overwrite an existing backup, and that just one earlier version is kept.
    for (std::string version : {"v2", "v3"}) {
        ASSERT_TRUE(Storage::WriteText(tmp, version));
        ASSERT_TRUE(Storage::Replace(tmp, save, bak));
    }
    EXPECT_EQ(Read(save), "v3");
    EXPECT_EQ(Read(bak), "v2");
    EXPECT_FALSE(Storage::Exists(tmp));
}

// A silent short write (a full disk) must never replace the good file.
TEST_F(StorageTest, AShortWriteIsCaughtAndTheOldFileSurvives) {
    fs::path file = folder / "save.json";
    ASSERT_TRUE(Storage::WriteText(file, "good save"));
    Storage::ShortWrites(true);
    IoStatus status = Storage::WriteText(file, "a newer save that the disk drops half of");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("bytes stored"), std::string::npos) << status.error;
    Storage::ResetFaults();
    EXPECT_EQ(Read(file), "good save");
    // After a write that fails without a crash, WriteText has removed its own temporary file.
    EXPECT_FALSE(Storage::Exists(folder / "save.json.part"));
}

// Each step of a backed-up save, failed or cut off by a crash, leaves the old or the new content, never neither.
TEST_F(StorageTest, EveryFailureOrCrashDuringASaveLeavesTheOldOrTheNewFile) {
    fs::path save = folder / "p.bin", tmp = folder / "p.bin.tmp", bak = folder / "p.bin.bak";
    // Stops at the first error, so Replace never runs on a tmp file whose write was reported as
    // failed.
    auto saveOnce = [&](const std::string& text) {
        if (!Storage::WriteText(tmp, text)) return false;
        return Storage::Replace(tmp, save, bak).Ok();
    };
    // Faults are cleared first so that rebuilding the folder and saving "old" succeed. The second
    // clearing restarts the operation count, so step 1 is the first operation of the next save.
    auto reset = [&] {
        Storage::ResetFaults();
        fs::remove_all(folder.path);
        fs::create_directories(folder.path);
        ASSERT_TRUE(saveOnce("old"));
        Storage::ResetFaults();
    };
    reset();
    ASSERT_TRUE(saveOnce("new"));
    // A faultless save of the same shape gives the number of steps the loops below must cover.
    int steps = Storage::OperationCount();
    // Without this floor, a counter stuck at zero would let the loops pass without testing
    // anything.
    ASSERT_GE(steps, 8);

    for (bool crash : {false, true}) {
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(testing::Message() << (crash ? "crash" : "failure") << " at step " << step);
            reset();
            if (crash)
                Storage::StopDeadAt(step);
            else
                Storage::FailAt(step);
            bool saved = saveOnce("new");
            EXPECT_FALSE(saved);
            EXPECT_EQ(Storage::Stopped(), crash);
            // After a simulated crash Storage does nothing more, so it has to be revived before
            // the files can be read.
            Storage::ResetFaults();
            std::string now = Read(save);
            // If neither content survived, Read yields "<missing>" and the check fails.
            EXPECT_TRUE(now == "old" || now == "new") << now;
            // What a reader falls back to is whole too.
            if (Storage::Exists(bak)) {
                EXPECT_TRUE(Read(bak) == "old" || Read(bak) == "new");
            }
        }
    }
}

TEST_F(StorageTest, ACrashMidWriteLeavesAHalfWrittenTemporaryFile) {
    fs::path file = folder / "save.json";
    Storage::StopDeadAt(2);  // create, then the write itself
    EXPECT_FALSE(Storage::WriteText(file, "0123456789"));
    EXPECT_TRUE(Storage::Stopped());
    // The stop persists: step 2 is already past, yet a write to another path is refused too.
    EXPECT_FALSE(Storage::WriteText(folder / "other", "x")) << "nothing happens after the crash";
    Storage::ResetFaults();
    // The interrupted write stored half of its ten bytes. The crash also prevented the cleanup,
    // and the rename to the real name was never reached.
    EXPECT_EQ(Read(folder / "save.json.part"), "01234");
    EXPECT_FALSE(Storage::Exists(file));
    EXPECT_FALSE(Storage::Exists(folder / "other"));
}

TEST_F(StorageTest, FailEveryFailsOnlyThatKind) {
    // WriteText ends in a rename, so it fails here, while creating a folder needs none and works.
    Storage::FailEvery(StorageOp::Rename);
    EXPECT_FALSE(Storage::WriteText(folder / "a", "x"));
    EXPECT_FALSE(Storage::Exists(folder / "a.part"));
    EXPECT_TRUE(Storage::CreateFolders(folder / "b"));
    Storage::ResetFaults();
    EXPECT_TRUE(Storage::WriteText(folder / "a", "x"));
}

TEST_F(StorageTest, InsideRejectsNamesThatLeaveTheRoot) {
    fs::create_directories(folder / "root/sub");
    fs::create_directories(folder / "outside");
    // Both links sit inside the root, so their names alone look harmless; what decides is where
    // they lead.
    fs::create_symlink(folder / "outside", folder / "root/escape");
    fs::create_symlink(folder / "root/sub", folder / "root/alias");
    fs::path root = folder / "root";
    struct Case {
        std::string name;
        bool allowed;
    };
    // "sub/../a.json" is refused although it would end up inside the root. An absolute name
    // matters because joining it to a path discards the root. The explicit length 3 keeps the zero
    // byte in the last name; without it the string would be just "a", an acceptable name.
    for (const Case& c : std::vector<Case>{{"a.json", true},
                                           {"sub/b.json", true},
                                           {"alias/b.json", true},
                                           {"sub/../a.json", false},
                                           {"..", false},
                                           {"../outside/x", false},
                                           {"/etc/passwd", false},
                                           {"escape/x", false},
                                           {"escape", false},
                                           {"", false},
                                           {std::string("a\0b", 3), false}}) {
        EXPECT_EQ(Storage::Inside(root, c.name).has_value(), c.allowed) << c.name;
    }
    // None of the accepted files exists, so Inside can also vet a name that is about to be
    // created.
    EXPECT_EQ(*Storage::Inside(root, "sub/b.json"), root / "sub/b.json");
}

}  // namespace
