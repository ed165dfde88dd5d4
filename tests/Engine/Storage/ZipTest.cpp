/*
 * Packs named byte entries into archives in memory, unpacks them and compares names, data and
 * order. Further tests alter the packed bytes directly, because Pack refuses unsafe names and so
 * cannot produce a hostile archive itself.
 */
#include <gtest/gtest.h>

#include "Engine/Storage/Crypto.h"
#include "Engine/Storage/Zip.h"
#include "TempFolder.h"

namespace {

// A literal passed here ends at its first zero byte, since the view takes its length from the
// terminator.
Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Zip, EntriesRoundTripInOrderInMemoryAndThroughAFile) {
    Bytes big(200000);
    // The values repeat every 13 bytes (0, 7, 1, 8, ...), so deflate can shrink the data far below
    // a tenth.
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 % 13);
    // The entries include a leading UTF-8 byte order mark, a folder and an empty file, all of
    // which must come back unchanged.
    std::vector<ZipEntry> entries{{"manifest.json", B("{\"version\": \"1\"}")},
                                  {"profile.json", B("\xEF\xBB\xBF{}")},
                                  {"chunks/", {}},
                                  {"chunks/3_12.json", big},
                                  {"empty.bin", {}}};
    auto archive = Zip::Pack(entries);
    ASSERT_TRUE(archive) << archive.error;
    EXPECT_LT(archive->size(), big.size() / 10) << "entries are deflated";
    auto back = Zip::Unpack(*archive);
    ASSERT_TRUE(back) << back.error;
    ASSERT_EQ(back->size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ((*back)[i].name, entries[i].name);
        EXPECT_EQ((*back)[i].data, entries[i].data);
    }
    EXPECT_TRUE((*back)[2].IsFolder());

    TempFolder folder;
    ASSERT_TRUE(Storage::Write(folder / "save.zip", *Zip::Pack(entries)));
    auto fromFile = Zip::ReadFile(folder / "save.zip");
    ASSERT_TRUE(fromFile) << fromFile.error;
    EXPECT_EQ((*fromFile)[3].data, big);
    EXPECT_FALSE(Zip::Unpack(*archive, 1000)) << "over the unpacked limit";
}

TEST(Zip, EmptyArchiveRoundTrips) {
    // An archive without entries is still valid, unlike the empty byte string refused in the
    // damage test.
    auto archive = Zip::Pack({});
    ASSERT_TRUE(archive);
    auto back = Zip::Unpack(*archive);
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(back->empty());
}

TEST(Zip, ARepeatedNameKeepsTheLaterEntry) {
    std::vector<ZipEntry> entries{{"chunks/1_2.json", B("first")}, {"chunks/1_2.json", B("second")}};
    auto back = Zip::Unpack(*Zip::Pack(entries));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0].data, B("second"));
}

TEST(Zip, NamesThatCouldLeaveAFolderAreRefused) {
    for (std::string_view name : {"", "/etc/passwd", "../x", "a/../../x", "a/./b", "a\\..\\b", "C:/x", "a//b"}) {
        EXPECT_FALSE(Zip::ValidEntryName(name)) << name;
        std::vector<ZipEntry> entries{{std::string(name), B("x")}};
        EXPECT_FALSE(Zip::Pack(entries)) << name;
    }
    // Dots are harmless inside a longer name; a path part that is exactly ".." is what gets
    // refused.
    for (std::string_view name : {"profile.json", "chunks/", "chunks/3_12.json", "a..b", "..hidden"})
        EXPECT_TRUE(Zip::ValidEntryName(name)) << name;

    // An archive made elsewhere with such a name fails as a whole: patch a packed name into "../evil".
    auto archive = *Zip::Pack(std::vector<ZipEntry>{{"xx/evil", B("payload")}});
    std::string raw(archive.begin(), archive.end());
    // A zip stores the name in the local header and again in the central directory, so both copies
    // are patched. The replacement has equal length, which keeps the stored offsets valid.
    for (size_t at = raw.find("xx/evil"); at != std::string::npos; at = raw.find("xx/evil", at))
        raw.replace(at, 2, "..");
    auto unpacked = Zip::Unpack(Crypto::AsBytes(raw));
    EXPECT_FALSE(unpacked);
    EXPECT_NE(unpacked.error.find("../evil"), std::string::npos) << unpacked.error;
}

TEST(Zip, DamagedArchivesAreReported) {
    auto archive = *Zip::Pack(std::vector<ZipEntry>{{"profile.json", Bytes(5000, 'a')}});
    EXPECT_FALSE(Zip::Unpack(B("not a zip at all")));
    EXPECT_FALSE(Zip::Unpack({}));
    // The central directory sits at the end of a zip, so the first half lacks it.
    Bytes cut(archive.begin(), archive.begin() + ptrdiff_t(archive.size() / 2));
    EXPECT_FALSE(Zip::Unpack(cut));
    Bytes flipped = archive;
    // The name "profile.json" has 12 bytes, so the data starts at offset 42 and the byte changed
    // is at 45.
    flipped[30 + 12 + 3] ^= 0x55;  // past the local header and its name: inside the deflated data
    EXPECT_FALSE(Zip::Unpack(flipped));
}

}  // namespace
