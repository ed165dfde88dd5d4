// The player's settings: the two sound switches and volumes (kept by the audio feature) and the interface language
// (kept by the localisation service). SettingsFeature is the one facade over both; the settings window and the
// language list use it.
// Rule: every change is applied and stored at once; there is no apply or cancel.
#pragma once

#include <string>
#include <vector>

#include "App/Features/AppFeature.h"

class Dropdown;

struct LanguageDesc {
    std::string id;    // the language's name as the localisation service knows it
    std::string name;  // as the player reads it
};

// The languages of the settings window: those of Languages.json as the localisation service read them, in its order
// (English alone without the service).
namespace LanguageDropdownUtility {

std::vector<LanguageDesc> SupportedLanguages();
// Replaces the dropdown's options by the languages' names; nothing without a dropdown.
void ApplyOptions(Dropdown* dropdown);
// The index of the language, 0 (English) for one not in the list.
int ResolveDropdownIndex(const std::string& languageId);
// The language at the index, English outside the list.
std::string ResolveLanguageId(int valueIndex);

}  // namespace LanguageDropdownUtility

class SettingsFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    // The audio feature's values, or the stored preferences without one.
    float GetSfxVolume() const;
    float GetMusicVolume() const;
    bool GetSfxMuted() const;
    bool GetMusicMuted() const;
    // Forwarded to the audio feature; nothing without one.
    void SetSfxVolume(float volume01);
    void SetMusicVolume(float volume01);
    void SetSfxMuted(bool muted);
    void SetMusicMuted(bool muted);

    // The current language's name ("English"); empty without a localisation service.
    std::string GetLanguage() const;
    // Switches the language (labels bound through Loc follow at once) and writes the preferences.
    void SetLanguage(const std::string& languageName);

private:
    class AudioFeature* Audio() const;

    IAppFeatureProvider* features = nullptr;
};
