// Content checks of the sound catalogs: each loads, holds every id that code plays, and points only at sounds that
// exist; the music theme that start-up asks for has tracks, and every story character's voice is an interface sound.
#include <set>

#include "App/Common/AudioFeature.h"
#include "App/Story/StoryQuestCatalog.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/Settings.h"
#include "Vantle/Json/JsonRecord.h"
#include "fmt/format.h"

namespace {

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

}  // namespace
