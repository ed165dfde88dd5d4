/*
 * Fills the settings window's controls from SettingsFeature, writes changes back and closes the
 * window. Initialize with a provider comes before Show: it stores the provider, through which
 * settings and sounds are found, then fills and subscribes the controls, guarded by hooked. After
 * that a control's event reaches its handler, which looks up SettingsFeature again and passes the
 * value on. The ways to close meet in CloseWindow, which plays the sounds and calls Dispose to
 * undo the subscriptions.
 */
#include "App/MetaUi/AppSettingsWindow.h"

#include "App/Common/AudioFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/MetaUi/SettingsFeature.h"
#include "App/MetaUi/StandardWindowBuilders.h"
#include "Engine/Ui/Canvas.h"
#include "Vantle/Engine/SceneObjectUtils.h"

REGISTER_COMPONENT(AppSettingsWindow);

void AppSettingsWindow::Describe(Fields& fields) {
    fields("closeButton", closeButton)("sfxVolumeSlider", sfxVolumeSlider)("sfxMuteToggle", sfxMuteToggle)(
        "musicVolumeSlider", musicVolumeSlider)("musicMuteToggle", musicMuteToggle)("languageDropdown",
                                                                                    languageDropdown);
}

// Gives null before a provider is set, after Dispose, or when the feature is absent, so callers
// test the result.
SettingsFeature* AppSettingsWindow::Settings() const {
    return features ? features->GetAppFeature<SettingsFeature>() : nullptr;
}

void AppSettingsWindow::PlayUiSound(const char* id) const {
    if (AudioFeature* audio = features ? features->GetAppFeature<AudioFeature>() : nullptr) audio->PlaySound(id);
}

void AppSettingsWindow::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    ModalWindow::Initialize();
    callLateTick = true;
    // A second call replaces the provider and plays the opening sound again, but must not
    // subscribe the same handlers twice.
    if (!hooked) {
        hooked = true;
        SettingsFeature* settings = Settings();
        if (sfxVolumeSlider) {
            // The stored value is set before the handler is subscribed, so filling the control
            // does not write the value back.
            if (settings) sfxVolumeSlider->SetValue(settings->GetSfxVolume(), false);
            sfxVolumeSlider->onValueChanged.Subscribe(this, &AppSettingsWindow::OnSfxVolume);
        }
        if (musicVolumeSlider) {
            if (settings) musicVolumeSlider->SetValue(settings->GetMusicVolume(), false);
            musicVolumeSlider->onValueChanged.Subscribe(this, &AppSettingsWindow::OnMusicVolume);
        }
        if (sfxMuteToggle) {
            if (settings) sfxMuteToggle->SetIsOn(settings->GetSfxMuted(), false);
            // Reads the toggle, not the settings, so the slider matches the toggle even when there
            // is no settings feature.
            ShowMuted(sfxVolumeSlider.Get(), sfxMuteToggle->IsOn());
            sfxMuteToggle->onValueChanged.Subscribe(this, &AppSettingsWindow::OnSfxMuted);
        }
        if (musicMuteToggle) {
            if (settings) musicMuteToggle->SetIsOn(settings->GetMusicMuted(), false);
            ShowMuted(musicVolumeSlider.Get(), musicMuteToggle->IsOn());
            musicMuteToggle->onValueChanged.Subscribe(this, &AppSettingsWindow::OnMusicMuted);
        }
        if (languageDropdown) {
            // The options come first because the index set next refers to this list.
            LanguageDropdownUtility::ApplyOptions(languageDropdown.Get());
            if (settings)
                languageDropdown->SetValue(LanguageDropdownUtility::ResolveDropdownIndex(settings->GetLanguage()),
                                           false);
            languageDropdown->onValueChanged.Subscribe(this, &AppSettingsWindow::OnLanguage);
        }
        Ref<AppSettingsWindow> self(this);
        // The handler already in place is kept and runs first; self is tested after it because
        // that handler may do work of its own.
        auto previous = std::move(onOutsideClick);
        onOutsideClick = [self, previous] {
            if (previous) previous();
            if (self) self->CloseWindow();
        };
        if (closeButton) closeButton->onClick.Subscribe(this, &AppSettingsWindow::CloseWindow);
    }
    PlayUiSound(SoundIds::PopupShow);
}

void AppSettingsWindow::Show() { Object().SetActive(true); }

void AppSettingsWindow::OnEnable() {
    okKeyState = false;
    ModalWindow::OnEnable();
}

void AppSettingsWindow::LateTick() {
    // A window under another one must not react to the confirm key, nor may one that is already
    // closing.
    if (closing || !WindowKeys::IsTop(*this)) return;
    if (WindowKeys::ReadConfirm(okKeyState)) CloseWindow();
}

void AppSettingsWindow::OnSfxVolume(float value) {
    if (SettingsFeature* settings = Settings()) settings->SetSfxVolume(value);
}

void AppSettingsWindow::OnMusicVolume(float value) {
    if (SettingsFeature* settings = Settings()) settings->SetMusicVolume(value);
}

void AppSettingsWindow::OnSfxMuted(bool muted) {
    ShowMuted(sfxVolumeSlider.Get(), muted);
    if (SettingsFeature* settings = Settings()) settings->SetSfxMuted(muted);
}

void AppSettingsWindow::OnMusicMuted(bool muted) {
    ShowMuted(musicVolumeSlider.Get(), muted);
    if (SettingsFeature* settings = Settings()) settings->SetMusicMuted(muted);
}

void AppSettingsWindow::ShowMuted(Slider* slider, bool muted) {
    if (!slider) return;
    // The group is added on first use if the template has none. Muted gives alpha 0.4 and no
    // interaction; unmuted gives 1 and interaction.
    auto& group = SceneObjectUtils::GetOrAddComponent<CanvasGroup>(slider->Object());
    group.alpha = muted ? MutedAlpha : 1.0f;
    group.interactable = !muted;
}

void AppSettingsWindow::OnLanguage(int index) {
    if (SettingsFeature* settings = Settings())
        settings->SetLanguage(LanguageDropdownUtility::ResolveLanguageId(index));
}

void AppSettingsWindow::CloseWindow() {
    if (closing || IsDisposed()) return;
    // Set before the sounds and Dispose, so a second request to close returns above and the sounds
    // play once.
    closing = true;
    // The sounds must come before Dispose, which clears the provider that PlayUiSound needs.
    PlayUiSound(SoundIds::ButtonTap);
    PlayUiSound(SoundIds::PopupHide);
    Dispose();
}

// Called directly, this releases the window without the closing sounds. The handlers removed here
// must match those subscribed in Initialize.
void AppSettingsWindow::Dispose() {
    if (IsDisposed()) return;
    if (hooked) {
        onOutsideClick = nullptr;
        if (closeButton) closeButton->onClick.Unsubscribe(this, &AppSettingsWindow::CloseWindow);
        if (sfxVolumeSlider) sfxVolumeSlider->onValueChanged.Unsubscribe(this, &AppSettingsWindow::OnSfxVolume);
        if (musicVolumeSlider) musicVolumeSlider->onValueChanged.Unsubscribe(this, &AppSettingsWindow::OnMusicVolume);
        if (sfxMuteToggle) sfxMuteToggle->onValueChanged.Unsubscribe(this, &AppSettingsWindow::OnSfxMuted);
        if (musicMuteToggle) musicMuteToggle->onValueChanged.Unsubscribe(this, &AppSettingsWindow::OnMusicMuted);
        if (languageDropdown) languageDropdown->onValueChanged.Unsubscribe(this, &AppSettingsWindow::OnLanguage);
    }
    ModalWindow::Dispose();
    features = nullptr;
}
