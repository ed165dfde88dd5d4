#include "Fuzz/FuzzTargets.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "App/AppVersion.h"
#include "App/CloudSave/CloudSaveArchive.h"
#include "App/Data/CloudSavePaths.h"
#include "App/Data/JsonParserRegister.h"
#include "App/User/LocalUserDataProvider.h"
#include "App/User/SimplerAES.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/TextLayout.h"
#include "Engine/Storage/Storage.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Vantle/Json/JsonUtils.h"

namespace FuzzTargets {

namespace {

namespace fs = std::filesystem;

constexpr const char* User = "fuzz";

std::string Text(std::span<const uint8_t> input) { return {input.begin(), input.end()}; }

// A target found a fault that does not crash by itself: abort, so that every fuzzer and the test see it.
void Expect(bool holds, const char* what) {
    if (!holds) {
        fmt::print(stderr, "fuzz target: {}\n", what);
        std::abort();
    }
}

void WriteFile(const fs::path& path, std::string_view text) {
    Expect(Storage::CreateFolders(path.parent_path()).Ok(), "cannot create the fuzz folder");
    Expect(Storage::WriteText(path, text).Ok(), "cannot write the fuzz input");
}

// Removes what the previous input left, so that every input starts alike.
void ClearUsers() { Expect(Storage::DeleteFolder(CloudSavePaths::UsersRoot()).Ok(), "cannot clear the users"); }

class PlainCipher : public ISaveTextCipher {
public:
    std::string Encrypt(std::string_view text) const override { return SimplerAES::Instance()->Encrypt(text); }
    std::optional<std::string> Decrypt(std::string_view text) const override {
        return SimplerAES::Instance()->Decrypt(text);
    }
};

WorldSaveService World(bool binary) {
    WorldSaveSettings settings;
    settings.userId = User;
    settings.useBinarySave = binary;
    settings.usersFolder = CloudSavePaths::UsersRoot();
    settings.appVersion = AppVersion;
    settings.cipher = std::make_shared<PlainCipher>();
    return WorldSaveService(settings);
}

// The profile as read at start-up, in the application's mode (cipher text, or plain text in a ".bin"), then
// written back: whatever was read must serialise into a profile that reads again.
void Profile(std::span<const uint8_t> input) {
    ClearUsers();
    LocalUserDataProvider provider;
    WriteFile(provider.ProfilePath(User), Text(input));
    UserLoadResult loaded = provider.Load(User);
    if (!loaded.record) return;
    std::string written = loaded.record->Serialize();
    auto again = JsonUtils::Parse(written);
    Expect(again && UserProgressData::ParseFromJson(&*again), "a loaded profile does not read back");
}

// A chunk file listed by the index, loaded, saved back and loaded again.
void Chunk(std::span<const uint8_t> input) {
    ClearUsers();
    {
        WorldSaveService world = World(false);
        WriteFile(world.indexFilePath(),
                  fmt::format(R"({{"appVersion": "{}", "savedChunkKeys": ["0_0"]}})", AppVersion));
        WriteFile(world.chunksFolder() / ("0_0" + world.fileExtension()), Text(input));
    }
    WorldSaveService world = World(false);
    ChunkMutableState state = world.LoadChunk({0, 0});
    Expect(world.SaveChunk({0, 0}, state).Ok(), "a loaded chunk cannot be saved");
    (void)world.LoadChunk({0, 0});
}

// The chunk index, then a chunk of every key it lists.
void Index(std::span<const uint8_t> input) {
    ClearUsers();
    fs::path indexPath;
    {
        WorldSaveService world = World(false);
        indexPath = world.indexFilePath();
    }
    WriteFile(indexPath, Text(input));
    WorldSaveService world = World(false);
    for (const std::string& key : world.index().savedChunkKeys) {
        int x = 0, z = 0;
        if (std::sscanf(key.c_str(), "%d_%d", &x, &z) == 2) (void)world.LoadChunk({x, z});
    }
    ChunkMutableState harvested;
    harvested.harvestedResourceIds.insert(3);
    Expect(world.SaveChunk({1, 2}, harvested).Ok(), "the index cannot grow");
}

// A downloaded snapshot: unpacked and checked, and when it passes, applied over a local save.
void Snapshot(std::span<const uint8_t> input) {
    ClearUsers();
    fs::path extract;
    CloudSaveArchive::UnpackResult unpacked =
        CloudSaveArchive::PeekAndValidate(Bytes(input.begin(), input.end()), extract, true);
    if (unpacked.Success()) (void)CloudSaveArchive::ApplyExtracted(extract, User, unpacked.profileJson, true);
    if (!extract.empty()) CloudSaveArchive::CleanupExtract(extract);
    Expect(!Storage::Exists(extract), "the extract folder was left behind");
}

// Any text and any bytes through the cipher, and whatever deciphers enciphers back to the same text.
void Cipher(std::span<const uint8_t> input) {
    const SimplerAES& cipher = *SimplerAES::Instance();
    if (auto plain = cipher.Decrypt(Text(input)))
        Expect(cipher.Decrypt(cipher.Encrypt(*plain)) == plain, "a deciphered text does not encipher back");
    if (auto bytes = cipher.Decrypt(input)) Expect(cipher.Decrypt(cipher.Encrypt(*bytes)) == bytes, "bytes differ");
    Expect(cipher.Decrypt(cipher.Encrypt(Text(input))) == Text(input), "a text does not survive the cipher");
}

// Rich text laid out in a narrow box in every overflow mode, and stripped of its tags.
void RichText(std::span<const uint8_t> input) {
    static std::unique_ptr<Font> font = Font::LoadDefault(fs::path(DRAVIK_SOURCE_ASSETS));
    Expect(font != nullptr, "no font");
    static const TextPalette palette{{"gold", Color{1, 0.8f, 0, 1}}, {"red", Color{1, 0, 0, 1}}};
    std::string text = Text(input);
    for (TextOverflow overflow : {TextOverflow::Overflow, TextOverflow::Ellipsis, TextOverflow::Shrink}) {
        TextSettings settings;
        settings.fontSize = 24;
        settings.minFontSize = 12;
        settings.overflow = overflow;
        settings.palette = &palette;
        settings.wrap = overflow != TextOverflow::Ellipsis;
        TextLayoutResult layout = TextLayout::Layout(*font, text, TextBox{0, 0, 160, 60}, settings);
        for (const TextLine& line : layout.lines)
            Expect(line.begin <= line.end && line.end <= text.size() &&
                       line.firstQuad + line.quadCount <= layout.quads.size(),
                   "a laid-out line points outside its text or quads");
        (void)TextLayout::PreferredSize(*font, text, settings, 100);
    }
    (void)TextLayout::PlainText(text, TextSettings{});
}

constexpr Target Targets[] = {
    {"profile", Profile},   {"chunk", Chunk},   {"index", Index},
    {"snapshot", Snapshot}, {"cipher", Cipher}, {"rich-text", RichText},
};

}  // namespace

std::span<const Target> All() { return Targets; }

const Target* Find(std::string_view name) {
    for (const Target& target : Targets)
        if (target.name == name) return &target;
    return nullptr;
}

void Setup() {
    Log::SetEcho(false);
    static fs::path folder;
    fs::path root = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = root / fmt::format("dravik-fuzz-{}", ::getpid());
    Expect(Storage::DeleteFolder(folder).Ok() && Storage::CreateFolders(folder).Ok(), "cannot create the folder");
    CloudSavePaths::SetDataFolder(folder);
    CloudSavePaths::SetCacheFolder(folder / "Cache");
    if (auto cipher = SimplerAES::Create(SimplerAES::Bytes(32, KeyByte), SimplerAES::Bytes(16, VectorByte)))
        SimplerAES::SetInstance(std::make_shared<SimplerAES>(*cipher));
    else
        Expect(false, "cannot make the cipher");
    JsonParserRegister::RegisterClasses();
    Clock::UseVirtual(638'700'000'000'000'000);
    CloudSaveArchive::SetRetryDelayMs(0);
    std::atexit([] { (void)Storage::DeleteFolder(folder); });
}

fs::path CasesFolder() { return DRAVIK_FUZZ_CASES; }

}  // namespace FuzzTargets
