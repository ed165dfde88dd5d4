// The application's one audio service: interface sounds, sounds in the game world (one-shots and loops that follow
// an object) and music in themes whose tracks play one after another. It owns the player's sound settings (two
// switches and two volumes, kept in the preferences), a cache of loaded clips, and the ducking of the music while
// certain interface sounds play. Play reaches it as its IGameSounds, and the bases' world sounds are plugged into
// it while it lives.
// Rule: every sound is named by an id of the three catalogs; an id the catalogs lack plays nothing, silently.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Features/AppFeature.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Fields.h"
#include "GameCore/GameSounds.h"

class IAssetProvider;

// The sound ids that the game and the meta layer play; the catalogs hold every one of them.
namespace SoundIds {
inline constexpr const char* ButtonTap = "ButtonTap";
inline constexpr const char* PopupShow = "PopupShow";
inline constexpr const char* PopupHide = "PopupHide";
inline constexpr const char* RewardAppear = "RewardAppear";
inline constexpr const char* Locked = "Locked";
inline constexpr const char* Upgrade = "Upgrade";
inline constexpr const char* Build = "Build";
inline constexpr const char* DefaultMusicTheme = "Default";

// Every id that code plays, by catalog: the content check holds the catalogs to these.
inline constexpr std::array<const char*, 7> Ui = {ButtonTap, PopupShow, PopupHide, RewardAppear,
                                                  Locked,    Upgrade,   Build};
inline constexpr std::array<const char*, 13> World = {
    "LaserShot",         "MissileShot",         "MissileExplosion", "EnemyAttack",  "ResourcePickup",
    "Vehicle_Start",     "DravikDeath",         "CrackOre",         "CrackCrystal", "Crushing",
    "Vehicle_Idle_Loop", "Vehicle_Moving_Loop", "ShipLiftOff"};
inline constexpr std::array<const char*, 1> MusicThemes = {DefaultMusicTheme};
}  // namespace SoundIds

struct UiSoundEntry {
    std::string id;
    std::string address;  // the clip's asset address
    float volume = 1;

    void Describe(Fields& fields) { fields("id", id)("address", address)("volume", volume); }
};

struct GameSoundEntry {
    std::string id;
    std::string address;
    float volume = 1;
    float minDistance = 5;   // full volume up to here...
    float maxDistance = 50;  // ...falling off until here

    void Describe(Fields& fields) {
        fields("id", id)("address", address)("volume", volume)("minDistance", minDistance)("maxDistance", maxDistance);
    }
};

struct MusicThemeEntry {
    std::string themeId;
    std::vector<std::string> trackAddresses;

    void Describe(Fields& fields) { fields("themeId", themeId)("trackAddresses", trackAddresses); }
};

// The three catalogs, settings assets of the built-in resources. Each lookup gives the first entry of the id;
// false for an empty id.
struct UiSoundCatalog {
    std::vector<UiSoundEntry> entries;
    void Describe(Fields& fields) { fields("entries", entries); }
    bool TryGet(const std::string& id, UiSoundEntry& entry) const;
};

struct GameSoundCatalog {
    std::vector<GameSoundEntry> entries;
    void Describe(Fields& fields) { fields("entries", entries); }
    bool TryGet(const std::string& id, GameSoundEntry& entry) const;
};

struct MusicCatalog {
    std::vector<MusicThemeEntry> themes;
    void Describe(Fields& fields) { fields("themes", themes); }
    bool TryGetTheme(const std::string& themeId, MusicThemeEntry& theme) const;
};

// What every user of sound may ask; the world-sound part is the game's own IGameSounds.
class IAudioService : public IGameSounds {
public:
    virtual bool IsSfxOn() const = 0;
    virtual bool IsMusicOn() const = 0;
    virtual float SfxVolume() const = 0;
    virtual float MusicVolume() const = 0;
    // The same as PlayUiSound; kept for callers that name any sound.
    virtual void PlaySound(const std::string& soundName, bool fadeMusic = false,
                           bool persistAcrossSceneLoads = false) = 0;
    // An interface sound; with fadeMusic the music is ducked while it plays.
    virtual void PlayUiSound(const std::string& soundId, bool fadeMusic = false,
                             bool persistAcrossSceneLoads = false) = 0;
    // A one-shot that follows the object.
    virtual void PlayWorldSound(const std::string& soundId, SceneObject* worldAttachPoint) = 0;
    using IGameSounds::PlayWorldSound;
    virtual void StopAllLoopingWorldSounds() = 0;
    // Loads the theme and plays from a random track.
    virtual void SetMusicTheme(const std::string& themeId) = 0;
    // Loads the theme and plays from the track of the index (clamped), or a random one for a negative index.
    virtual void SetMusicTheme(const std::string& themeId, int musicTrackIndexOrRandom) = 0;
    virtual void PlayNextMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    // The setters store the value in the preferences and write them at once.
    virtual void SetSfxOn(bool on) = 0;
    virtual void SetMusicOn(bool on) = 0;
    virtual void SetSfxVolume(float volume01) = 0;
    virtual void SetMusicVolume(float volume01) = 0;
};

class AudioFeature : public VantleBehaviour, public IAppFeature, public IAudioService {
public:
    using VantleBehaviour::Initialize;

    static constexpr float FullMusicVolume = 1.0f;
    static constexpr float FadeMusicVolume = 0.2f;  // the music's factor while ducked
    static constexpr float MusicFadeSeconds = 1.0f;
    // A looping world sound rises and falls over this when it starts and stops, since it starts and is cut
    // wherever its wave happens to be, and a jump there would click.
    static constexpr float LoopFadeSeconds = 0.08f;
    static constexpr const char* UiSoundCatalogResourcePath = "Audio/UiSoundCatalog";
    static constexpr const char* GameSoundCatalogResourcePath = "Audio/GameSoundCatalog";
    static constexpr const char* MusicCatalogResourcePath = "Audio/MusicCatalog";

    // The mixer to play through; the engine's when none is set before the first Initialize. Without either the
    // feature keeps its settings and plays nothing.
    SoundManager* soundManager = nullptr;

    // Keeps the registry, then sets up once: preferences, catalogs, volumes, late tick, sound preload.
    void Initialize(IAppFeatureProvider& features) override;
    bool Initialize() override;
    void Dispose() override;

    bool IsSfxOn() const override { return isSfxOn; }
    bool IsMusicOn() const override { return isMusicOn; }
    float SfxVolume() const override { return sfxVolume; }
    float MusicVolume() const override { return musicVolume; }

    void PlaySound(const std::string& soundName, bool fadeMusic = false, bool persistAcrossSceneLoads = false) override;
    void PlayUiSound(const std::string& soundId, bool fadeMusic = false, bool persistAcrossSceneLoads = false) override;
    void PlayWorldSound(const std::string& soundId, SceneObject* worldAttachPoint) override;
    // A one-shot at a fixed point, on an object of its own that lasts the clip's length in game time.
    void PlayWorldSound(const std::string& soundId, Vec3 worldPosition) override;
    // Loops follow the object and play also while effects are off (silently), so that switching them on is heard.
    void StartLoopingWorldSound(const std::string& soundId, SceneObject* worldAttachPoint) override;
    void StopLoopingWorldSound(const std::string& soundId) override;
    void StopAllLoopingWorldSounds() override;

    void SetMusicTheme(const std::string& themeId) override { SetMusicTheme(themeId, -1); }
    void SetMusicTheme(const std::string& themeId, int musicTrackIndexOrRandom) override;
    void PlayNextMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;

    void SetSfxOn(bool on) override;
    void SetMusicOn(bool on) override;
    void SetSfxVolume(float volume01) override;
    void SetMusicVolume(float volume01) override;

    // Every sound of every kind, around full-screen advertisements.
    void PauseAllAudio();
    void ResumeAllAudio();

    // The clip of an address from the cache, else loaded through the asset provider; null when none can be had.
    std::shared_ptr<const AudioClip> GetCachedClip(const std::string& address);

protected:
    void LateTick() override;

private:
    // The tests' view of the music: the theme, its track and the sound that plays it.
    friend struct AudioFeatureProbe;

    SoundManager& Mixer() const { return *soundManager; }
    bool TryCacheClip(const std::string& address);
    void ApplyAudioVolume();
    void UpdateListener();
    void PlayCurrentTrack();
    void StopMusic();
    void LoadTheme(const MusicThemeEntry& theme, int musicTrackIndexOrRandom, int generation);
    void FinishThemeLoad(const MusicThemeEntry& theme, int musicTrackIndexOrRandom, int generation);
    // Plays a game sound that follows the object, looping or once; an invalid handle when the id or its clip is
    // missing.
    SoundHandle PlayAttachedGameSound(const std::string& soundId, SceneObject* attachPoint, bool loop);
    // Sets the distances, and the volume at once unless the sound is fading in to it.
    void ApplyGameSpatial(SoundHandle handle, const GameSoundEntry& entry, bool fadingIn);
    void SnapStartedSoundVolume(SoundHandle handle, float target);
    void PreloadSounds();
    static float ClampVolume(float volume);

    IAppFeatureProvider* features = nullptr;
    IAssetProvider* assetProvider = nullptr;
    std::optional<UiSoundCatalog> uiCatalog;
    std::optional<GameSoundCatalog> gameCatalog;
    std::optional<MusicCatalog> musicCatalog;
    std::map<std::string, std::shared_ptr<const AudioClip>> clipCache;
    std::map<std::string, UiSoundEntry> uiSoundById;
    std::map<std::string, GameSoundEntry> gameSoundById;
    std::map<std::string, SoundHandle> loopingWorldSoundIds;
    bool fadeMusic = false;
    std::vector<SoundHandle> fadeMusicUiSoundIds;
    std::string currentThemeId;
    std::vector<std::shared_ptr<const AudioClip>> currentThemeTracks;
    int currentTrackIndex = -1;
    SoundHandle currentMusicTrack;
    int musicGeneration = 0;

    bool isSfxOn = true;
    bool isMusicOn = true;
    float sfxVolume = 1;
    float musicVolume = 1;
};
