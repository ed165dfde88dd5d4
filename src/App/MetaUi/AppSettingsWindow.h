// The settings window, opened from the meta HUD: sliders and mute toggles for effects and music, and the language
// list. Every control that the template has is set from the settings feature and writes back on every change.
// A muted sound's slider is dimmed and takes no touch, so that it does not look as if it still set a volume.
// Rule: however it closes (close button, backdrop, back button or the confirm key) it plays "ButtonTap" and
// "PopupHide" once and disposes itself.
#pragma once

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Dropdown.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class IAppFeatureProvider;
class SettingsFeature;

class AppSettingsWindow : public ModalWindow {
public:
    using ModalWindow::Initialize;

    void Describe(Fields& fields) override;
    // Fills the controls, hooks them and the ways to close, and plays "PopupShow".
    void Initialize(IAppFeatureProvider& features);
    void Show();
    void CloseWindow();
    void OnNativeBackButton() override { CloseWindow(); }
    void Dispose() override;

    Ref<Button> closeButton;
    Ref<Slider> sfxVolumeSlider;
    Ref<Toggle> sfxMuteToggle;
    Ref<Slider> musicVolumeSlider;
    Ref<Toggle> musicMuteToggle;
    Ref<Dropdown> languageDropdown;

protected:
    void OnEnable() override;
    void LateTick() override;

private:
    SettingsFeature* Settings() const;
    void PlayUiSound(const char* id) const;
    void OnSfxVolume(float value);
    void OnMusicVolume(float value);
    void OnSfxMuted(bool muted);
    void OnMusicMuted(bool muted);
    // Dims the slider and stops it answering while its sound is muted; brings it back when unmuted.
    static void ShowMuted(Slider* slider, bool muted);

    static constexpr float MutedAlpha = 0.4f;
    void OnLanguage(int index);

    IAppFeatureProvider* features = nullptr;
    bool okKeyState = false;
    bool hooked = false;
    bool closing = false;
};
