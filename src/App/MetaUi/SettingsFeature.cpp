/*
 * Serves the settings window by forwarding: sound values go to the audio feature, the language to
 * the localisation service, and nothing is cached here. Audio() looks the audio feature up on each
 * call, so the sound setters have an effect only between Initialize and Dispose; the getters then
 * fall back on the stored preferences. The dropdown helpers rebuild the language list each time,
 * so an index means the same language only while the service's list is unchanged.
 */
#include "App/MetaUi/SettingsFeature.h"

#include "App/Common/AudioFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "Engine/Core/Log.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Ui/Dropdown.h"
#include "GameCore/Loc.h"

REGISTER_COMPONENT(SettingsFeature);
// The comma expression runs the registration while the program's statics are set up; the bool
// merely gives that call a place to run.
[[maybe_unused]] static const bool SettingsFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<SettingsFeature>(), true);

namespace LanguageDropdownUtility {

namespace {
constexpr std::string_view NativeNameTerm = "ui/settings/language_name";
}  // namespace

std::vector<LanguageDesc> SupportedLanguages() {
    // Each language names itself in its own texts; a language without that text shows its English name.
    std::vector<LanguageDesc> languages;
    if (const Localization* service = Loc::Service())
        for (const LanguageInfo& language : service->Languages()) {
            std::optional<std::string> own = service->FindIn(language.code, NativeNameTerm);
            // The id is the service's name for the language, not its code, because SetLanguage and
            // CurrentName also deal in names.
            languages.push_back({language.name, own && !own->empty() ? *own : language.name});
        }
    // Keeps the list from ever being empty, which ResolveLanguageId relies on when it takes
    // front().
    if (languages.empty()) languages.push_back({"English", "English"});
    return languages;
}

void ApplyOptions(Dropdown* dropdown) {
    if (!dropdown) return;
    std::vector<std::string> names;
    for (const auto& language : SupportedLanguages()) names.push_back(language.name);
    dropdown->SetOptions(std::move(names));
}

int ResolveDropdownIndex(const std::string& languageId) {
    const std::vector<LanguageDesc> languages = SupportedLanguages();
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].id == languageId) return int(i);
    // The empty name that GetLanguage returns without a service ends here too, at the single
    // English entry.
    return 0;
}

std::string ResolveLanguageId(int valueIndex) {
    const std::vector<LanguageDesc> languages = SupportedLanguages();
    // With three languages, both -1 and 3 give the first one. The sign is tested before the cast
    // to size_t.
    if (valueIndex < 0 || valueIndex >= int(languages.size())) return languages.front().id;
    return languages[size_t(valueIndex)].id;
}

}  // namespace LanguageDropdownUtility

void SettingsFeature::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    Initialize();
}

void SettingsFeature::Dispose() {
    if (IsDisposed()) return;
    VantleBehaviour::Dispose();
    features = nullptr;
}

AudioFeature* SettingsFeature::Audio() const { return features ? features->GetAppFeature<AudioFeature>() : nullptr; }

float SettingsFeature::GetSfxVolume() const {
    if (AudioFeature* audio = Audio()) return audio->SfxVolume();
    return Preferences::Shared().GetFloat("SfxVolume", 1);
}

float SettingsFeature::GetMusicVolume() const {
    if (AudioFeature* audio = Audio()) return audio->MusicVolume();
    return Preferences::Shared().GetFloat("MusicVolume", 1);
}

bool SettingsFeature::GetSfxMuted() const {
    if (AudioFeature* audio = Audio()) return !audio->IsSfxOn();
    // The key stores "on", so muted is its inverse; a missing key reads as 1, not muted.
    return Preferences::Shared().GetInt("SfxOn", 1) == 0;
}

bool SettingsFeature::GetMusicMuted() const {
    if (AudioFeature* audio = Audio()) return !audio->IsMusicOn();
    return Preferences::Shared().GetInt("MusicOn", 1) == 0;
}

void SettingsFeature::SetSfxVolume(float volume01) {
    if (AudioFeature* audio = Audio()) audio->SetSfxVolume(volume01);
}

void SettingsFeature::SetMusicVolume(float volume01) {
    if (AudioFeature* audio = Audio()) audio->SetMusicVolume(volume01);
}

void SettingsFeature::SetSfxMuted(bool muted) {
    if (AudioFeature* audio = Audio()) audio->SetSfxOn(!muted);
}

void SettingsFeature::SetMusicMuted(bool muted) {
    if (AudioFeature* audio = Audio()) audio->SetMusicOn(!muted);
}

std::string SettingsFeature::GetLanguage() const {
    Localization* service = Loc::Service();
    return service ? service->CurrentName() : std::string();
}

void SettingsFeature::SetLanguage(const std::string& languageName) {
    Localization* service = Loc::Service();
    if (!service) return;
    if (!service->SetLanguage(languageName))
        Log::Warning("[Settings] No translations for the language {}", languageName);
    // Runs even when the switch above failed; either failure is logged and the caller is not told.
    if (IoStatus status = Preferences::Shared().Save(); !status)
        Log::Warning("[Settings] The language was not written: {}", status.error);
}
