// Content checks of the sound catalogs: each loads, holds every id that code plays, and points only at sounds that
// exist; the music theme that start-up asks for has tracks, and every story character's voice is an interface sound.
// The baked sounds are measured too: none clips, none clicks where it starts, ends or loops, and the sounds of one
// kind play about as loud as each other once their catalog volume is applied.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "App/Common/AudioFeature.h"
#include "App/Story/StoryQuestCatalog.h"
#include "Bake/Sound.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/Settings.h"
#include "Vantle/Json/JsonRecord.h"
#include "fmt/format.h"

namespace {

// A sound of one kind (effects, interface, voices, music) may play this much louder than the quietest one-shot of
// its kind, as heard: the loudest 400 ms of the file at the volume its catalog plays it with.
constexpr float LoudnessSpreadDb = 8;
// Quieter than this, a sound is lost under the others.
constexpr float QuietestDb = -30;

std::span<const uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

template <class Catalog, class Ids>
void CheckCatalog(ContentReport& report, const char* path, const Ids& ids) {
    ++report.checked;
    auto catalog = Settings::Load<Catalog>(path);
    if (!catalog) {
        report.problems.push_back(fmt::format("Resources/{}: is missing", path));
        return;
    }
    std::set<std::string> present;
    for (const auto& entry : catalog->entries) {
        present.insert(entry.id);
        if (!AssetPaths::Exists(entry.address))
            report.problems.push_back(
                fmt::format("Resources/{}: \"{}\" names the missing sound {}", path, entry.id, entry.address));
    }
    for (const char* id : ids)
        if (!present.contains(id))
            report.problems.push_back(fmt::format("Resources/{}: lacks the sound id \"{}\"", path, id));
}

ContentCheckRegistration soundIds("sound ids", [](ContentReport& report) {
    CheckCatalog<UiSoundCatalog>(report, AudioFeature::UiSoundCatalogResourcePath, SoundIds::Ui);
    CheckCatalog<GameSoundCatalog>(report, AudioFeature::GameSoundCatalogResourcePath, SoundIds::World);
    ++report.checked;
    auto music = Settings::Load<MusicCatalog>(AudioFeature::MusicCatalogResourcePath);
    for (const char* themeId : SoundIds::MusicThemes) {
        MusicThemeEntry theme;
        if (!music || !music->TryGetTheme(themeId, theme) || theme.trackAddresses.empty()) {
            report.problems.push_back(
                fmt::format("Resources/{}: lacks the theme \"{}\"", AudioFeature::MusicCatalogResourcePath, themeId));
            continue;
        }
        for (const auto& address : theme.trackAddresses)
            if (!AssetPaths::Exists(address))
                report.problems.push_back(fmt::format("Resources/{}: theme \"{}\" names the missing track {}",
                                                      AudioFeature::MusicCatalogResourcePath, themeId, address));
    }
    // A voice missing from the catalog would leave that character's lines silent.
    ++report.checked;
    auto ui = Settings::Load<UiSoundCatalog>(AudioFeature::UiSoundCatalogResourcePath);
    auto text = AssetPaths::ReadText("Content/StoryCharacters.json");
    auto characters = text ? JsonRecord::FromText<StoryCharacterCatalog>(*text) : std::nullopt;
    UiSoundEntry entry;
    if (ui && characters)
        for (const StoryCharacter& character : characters->characters)
            if (!character.voice.empty() && !ui->TryGet(character.voice, entry))
                report.problems.push_back(
                    fmt::format("Content/StoryCharacters.json: {} speaks with the voice \"{}\", "
                                "which Resources/{} lacks",
                                character.id, character.voice, AudioFeature::UiSoundCatalogResourcePath));
});

ContentCheckRegistration soundLevels("sound levels", [](ContentReport& report) {
    std::map<std::string, float> volumes;  // address -> the volume a catalog plays it at
    if (auto ui = Settings::Load<UiSoundCatalog>(AudioFeature::UiSoundCatalogResourcePath))
        for (const auto& entry : ui->entries) volumes.emplace(entry.address, entry.volume);
    if (auto game = Settings::Load<GameSoundCatalog>(AudioFeature::GameSoundCatalogResourcePath))
        for (const auto& entry : game->entries) volumes.emplace(entry.address, entry.volume);
    struct Heard {
        std::string address;
        float db;
    };
    std::map<std::string, std::vector<Heard>> oneShotsByKind;
    for (const SoundLevels& levels : MeasureBakedSounds()) {
        ++report.checked;
        if (!levels.error.empty()) {
            report.problems.push_back(fmt::format("{}: {}", levels.address, levels.error));
            continue;
        }
        if (levels.peakDb > -1)
            report.problems.push_back(
                fmt::format("{}: peaks at {:.2f} dBFS, above -1, and may clip", levels.address, levels.peakDb));
        if (levels.loudnessDb < QuietestDb)
            report.problems.push_back(
                fmt::format("{}: is nearly silent ({:.1f} dBFS at its loudest)", levels.address, levels.loudnessDb));
        if (!levels.joins)
            report.problems.push_back(fmt::format(
                "{}: clicks: it neither starts and ends in silence nor runs from its end into its start smoothly",
                levels.address));
        if (levels.oneShot) {
            auto volume = volumes.find(levels.address);
            float gain = volume == volumes.end() ? 1 : std::max(volume->second, 1e-3f);
            oneShotsByKind[levels.kind].push_back({levels.address, levels.loudnessDb + 20 * std::log10(gain)});
        }
    }
    for (auto& [kind, sounds] : oneShotsByKind) {
        auto [quietest, loudest] = std::minmax_element(sounds.begin(), sounds.end(),
                                                       [](const Heard& a, const Heard& b) { return a.db < b.db; });
        if (loudest->db - quietest->db > LoudnessSpreadDb)
            report.problems.push_back(fmt::format("Audio/{}: {} plays {:.1f} dB louder than {}, more than {} dB apart",
                                                  kind, loudest->address, loudest->db - quietest->db, quietest->address,
                                                  LoudnessSpreadDb));
    }
});

}  // namespace

std::vector<SoundLevels> MeasureBakedSounds() {
    std::vector<SoundLevels> measured;
    for (const std::string& address : AssetAddressesWith({".wav"})) {
        if (!address.starts_with("Audio/")) continue;
        SoundLevels levels;
        levels.address = address;
        std::string folder = address.substr(6);
        levels.kind = folder.substr(0, folder.find('/'));
        auto bytes = AssetPaths::ReadText(address);
        auto audio = bytes ? DecodeWav(BytesOf(*bytes)) : std::nullopt;
        if (!audio || audio->Frames() == 0) {
            levels.error = "cannot be read as 16-bit PCM";
        } else {
            levels.seconds = static_cast<float>(audio->Frames()) / static_cast<float>(audio->sampleRate);
            levels.peakDb = PeakDb(*audio);
            levels.loudnessDb = LoudnessDb(*audio);
            levels.joins = JoinsWithoutAClick(*audio);
            levels.seamStep = SeamStep(*audio);
            levels.largestStep = LargestStep(*audio, false);
            levels.oneShot = StartsAndEndsInSilence(*audio);
        }
        measured.push_back(std::move(levels));
    }
    return measured;
}
