/*
 * Plays interface sounds, world sounds and music through the engine's mixer, by ids from three
 * catalogs. Initialize reads the stored settings and the catalogs, starts preloading the effect
 * clips and puts the feature behind WorldSounds and UiSounds; playing an effect then goes from id
 * to catalog entry to cached clip to mixer. LateTick moves the listener, lowers the music under
 * ducking sounds and starts the next track when one ends. Music loads carry a generation number,
 * so the late result of an abandoned load is ignored. Dispose removes the hooks and releases the
 * cached clips.
 */
#include "App/Common/AudioFeature.h"

#include <algorithm>
#include <set>

#include "App/Features/AppFeatureProvider.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Routine.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Game/Common/PlayContracts.h"
#include "GameCore/UiSounds.h"
#include "Vantle/Engine/CameraManager.h"
#include "Vantle/Engine/IAssetProvider.h"

namespace {

// The player's settings are stored under these names; after a rename an existing setting would
// read as its default.
constexpr const char* SfxOnKey = "SfxOn";
constexpr const char* MusicOnKey = "MusicOn";
constexpr const char* SfxVolumeKey = "SfxVolume";
constexpr const char* MusicVolumeKey = "MusicVolume";

// The mixer that makes clips out of baked WAV files; the live audio feature sets it.
SoundManager*& ClipMaker() {
    static SoundManager* maker = nullptr;
    return maker;
}

// Null means that there is no mixer to make clips or no readable file at the address. Bytes that
// are there but do not decode throw instead, with the address and the reason.
std::shared_ptr<void> LoadClipAsset(const std::string& address) {
    SoundManager* maker = ClipMaker();
    if (!maker) return nullptr;
    auto bytes = AssetPaths::ReadText(address);
    if (!bytes) return nullptr;
    std::string error;
    auto clip = maker->LoadClip(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), &error);
    if (!clip) throw AssetError(address + ": is not a readable sound: " + error);
    return clip;
}

[[maybe_unused]] const bool clipLoaderAdded = [] {
    AssetStore::RegisterLoader(typeid(AudioClip), LoadClipAsset);
    return true;
}();

// Destroys its object after a number of real seconds.
class SoundObjectLifetime : public Component {
public:
    void Begin(float seconds) { Start(Wait(seconds)); }

private:
    // Waits in real time, so a slowed or stopped game clock does not hold the object back.
    // Destroying the object takes this component with it, so nothing may follow that line.
    Routine Wait(float seconds) {
        co_await WaitRealSeconds{seconds};
        SceneObject::Destroy(&Object());
    }
};

// Keeps the first occurrence of an address, in the given order, and drops empty ones: a, b, a
// gives a, b.
std::vector<std::string> DistinctAddresses(const std::vector<std::string>& addresses) {
    std::vector<std::string> distinct;
    std::set<std::string> seen;
    for (const auto& address : addresses)
        if (!address.empty() && seen.insert(address).second) distinct.push_back(address);
    return distinct;
}

// The first entry with the id wins. out is written only on a match, and an empty id finds nothing,
// not even an entry with an empty id.
template <class Entry>
bool FindEntry(const std::vector<Entry>& entries, const std::string& id, Entry& out) {
    if (id.empty()) return false;
    for (const auto& entry : entries)
        if (entry.id == id) {
            out = entry;
            return true;
        }
    return false;
}

}  // namespace

REGISTER_COMPONENT(AudioFeature);
[[maybe_unused]] static const bool AudioFeatureKnown = (AppFeatureProvider::RegisterKnownType<AudioFeature>(), true);

bool UiSoundCatalog::TryGet(const std::string& id, UiSoundEntry& entry) const { return FindEntry(entries, id, entry); }

bool GameSoundCatalog::TryGet(const std::string& id, GameSoundEntry& entry) const {
    return FindEntry(entries, id, entry);
}

bool MusicCatalog::TryGetTheme(const std::string& themeId, MusicThemeEntry& theme) const {
    if (themeId.empty()) return false;
    for (const auto& entry : themes)
        if (entry.themeId == themeId) {
            theme = entry;
            return true;
        }
    return false;
}

// The registry has to be stored first, because Initialize() takes the app and its asset provider
// from it.
void AudioFeature::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    Initialize();
}

// The order counts: the mixer is set before clips are made, the settings are read before
// ApplyAudioVolume, and the catalogs are indexed before PreloadSounds collects their addresses.
bool AudioFeature::Initialize() {
    if (!VantleBehaviour::Initialize()) return false;
    // A mixer set beforehand is kept. With none and no running engine the pointer stays null, and
    // the methods that play sounds or set volumes send nothing to a mixer.
    if (!soundManager && Engine::Running()) soundManager = &Engine::Sound();
    ClipMaker() = soundManager;

    AppFeature* app = features ? features->app() : nullptr;
    assetProvider = app ? dynamic_cast<IAssetProvider*>(app->services().assetProvider.get()) : nullptr;

    Preferences& preferences = Preferences::Shared();
    isSfxOn = preferences.GetInt(SfxOnKey, 1) != 0;
    isMusicOn = preferences.GetInt(MusicOnKey, 1) != 0;
    sfxVolume = ClampVolume(preferences.GetFloat(SfxVolumeKey, 1));
    musicVolume = ClampVolume(preferences.GetFloat(MusicVolumeKey, 1));

    uiCatalog = Settings::Load<UiSoundCatalog>(UiSoundCatalogResourcePath);
    gameCatalog = Settings::Load<GameSoundCatalog>(GameSoundCatalogResourcePath);
    musicCatalog = Settings::Load<MusicCatalog>(MusicCatalogResourcePath);

    // With duplicate ids the later entry replaces the earlier one. Entries without an id are left
    // out, and a missing catalog leaves its map empty.
    uiSoundById.clear();
    gameSoundById.clear();
    if (uiCatalog)
        for (const auto& entry : uiCatalog->entries)
            if (!entry.id.empty()) uiSoundById[entry.id] = entry;
    if (gameCatalog)
        for (const auto& entry : gameCatalog->entries)
            if (!entry.id.empty()) gameSoundById[entry.id] = entry;

    ApplyAudioVolume();
    callLateTick = true;
    PreloadSounds();

    // The bases' world sounds come here too, so that there is one audio service.
    Ref<AudioFeature> self(this);
    // The hooks hold a Ref and test it, so a sound raised after the feature is destroyed does
    // nothing.
    WorldSounds::SetPlayer([self](std::string_view soundId, Vec3 position) {
        if (self) self->PlayWorldSound(std::string(soundId), position);
    });
    UiSounds::SetPlayer([self](std::string_view soundId) {
        if (self) self->PlayUiSound(std::string(soundId));
    });
    return true;
}

// Fetches the effect clips ahead of their first use; music is fetched by theme in LoadTheme. A
// failure is only logged, since GetCachedClip loads on demand.
void AudioFeature::PreloadSounds() {
    if (!assetProvider) return;
    std::vector<std::string> addresses;
    for (const auto& [id, entry] : uiSoundById) addresses.push_back(entry.address);
    for (const auto& [id, entry] : gameSoundById) addresses.push_back(entry.address);
    addresses = DistinctAddresses(addresses);
    if (addresses.empty()) return;
    Ref<AudioFeature> self(this);
    try {
        assetProvider->PreloadAsync(
            addresses,
            [self, addresses] {
                if (!self || self->IsDisposed()) return;
                for (const auto& address : addresses) self->TryCacheClip(address);
            },
            typeid(AudioClip));
    } catch (const std::exception& e) {
        Log::Warning("[Audio] Sound preload failed: {}", e.what());
    }
}

// NaN fails both comparisons and becomes 1; -0.2 gives 0 and 1.5 gives 1.
float AudioFeature::ClampVolume(float volume) {
    if (volume >= 0 && volume <= 1) return volume;
    return volume < 0 ? 0.f : 1.f;
}

void AudioFeature::PlaySound(const std::string& soundName, bool duckMusic, bool) {
    PlayUiSound(soundName, duckMusic, false);
}

// Returns without a message when effects are off or the id or its clip is not found. With
// duckMusic the handle is remembered, and LateTick keeps the music lowered until that sound has
// ended. The last parameter has no effect.
void AudioFeature::PlayUiSound(const std::string& soundId, bool duckMusic, bool) {
    if (!isSfxOn || !soundManager) return;
    auto entry = uiSoundById.find(soundId);
    if (entry == uiSoundById.end()) return;
    auto clip = GetCachedClip(entry->second.address);
    if (!clip) return;
    PlayOptions options;
    options.volume = std::clamp(entry->second.volume, 0.f, 1.f);
    SoundHandle handle = Mixer().PlayUi(std::const_pointer_cast<AudioClip>(clip), options);
    SnapStartedSoundVolume(handle, entry->second.volume);
    if (handle.Valid() && duckMusic) fadeMusicUiSoundIds.push_back(handle);
}

// Serves one-shots and loops. It neither tests for a mixer nor looks at isSfxOn, so that is up to
// the callers. An empty handle can mean an unknown id or a clip that did not load.
SoundHandle AudioFeature::PlayAttachedGameSound(const std::string& soundId, SceneObject* attachPoint, bool loop) {
    auto entry = gameSoundById.find(soundId);
    if (entry == gameSoundById.end()) return {};
    auto clip = GetCachedClip(entry->second.address);
    if (!clip) return {};
    // The object may be destroyed while the sound still plays; the Ref then tests as empty and the
    // callback reports no position.
    Ref<SceneObject> target(attachPoint);
    PlayOptions options;
    options.volume = std::clamp(entry->second.volume, 0.f, 1.f);
    options.loop = loop;
    // A loop fades in. The same flag keeps ApplyGameSpatial from setting the volume directly,
    // which would work against the fade.
    if (loop) options.fadeInSeconds = LoopFadeSeconds;
    SoundHandle handle = Mixer().PlayAttached(
        std::const_pointer_cast<AudioClip>(clip),
        [target]() -> std::optional<glm::vec3> {
            if (!target) return std::nullopt;
            return target->Position();
        },
        options);
    ApplyGameSpatial(handle, entry->second, loop);
    return handle;
}

void AudioFeature::PlayWorldSound(const std::string& soundId, SceneObject* worldAttachPoint) {
    if (!isSfxOn || !worldAttachPoint || !soundManager) return;
    PlayAttachedGameSound(soundId, worldAttachPoint, false);
}

// Makes a child object to carry the sound and removes it afterwards. The id and the clip are
// checked first, so that an unknown sound leaves no object behind.
void AudioFeature::PlayWorldSound(const std::string& soundId, Vec3 worldPosition) {
    if (!isSfxOn || !soundManager) return;
    auto entry = gameSoundById.find(soundId);
    if (entry == gameSoundById.end()) return;
    auto clip = GetCachedClip(entry->second.address);
    if (!clip) return;
    SceneObject* holder = SceneObject::Create("GameSfx_" + soundId, &Object());
    holder->SetPosition(worldPosition);
    PlayWorldSound(soundId, holder);
    // The holder's life is counted in real seconds, hence the division by the time scale, plus
    // 0.25 s to spare: a 2 s clip at scale 0.5 gets 4.25 s. The floor of 0.01 avoids dividing by
    // zero when time stands still.
    float seconds = clip->seconds / std::max(Time::Scale(), 0.01f) + 0.25f;
    holder->AddComponent<SoundObjectLifetime>().Begin(seconds);
}

// Allows one loop per sound id, whatever object it is attached to; an ended one is replaced.
// Unlike one-shots it starts with effects switched off too, while ApplyAudioVolume holds the
// effect kinds at 0.
void AudioFeature::StartLoopingWorldSound(const std::string& soundId, SceneObject* worldAttachPoint) {
    if (!worldAttachPoint || !soundManager) return;
    if (auto playing = loopingWorldSoundIds.find(soundId);
        playing != loopingWorldSoundIds.end() && Mixer().Exists(playing->second))
        return;
    SoundHandle handle = PlayAttachedGameSound(soundId, worldAttachPoint, true);
    if (handle.Valid()) loopingWorldSoundIds[soundId] = handle;
}

void AudioFeature::StopLoopingWorldSound(const std::string& soundId) {
    auto found = loopingWorldSoundIds.find(soundId);
    if (found == loopingWorldSoundIds.end()) return;
    SoundHandle handle = found->second;
    loopingWorldSoundIds.erase(found);
    if (soundManager && Mixer().Exists(handle)) Mixer().Stop(handle, LoopFadeSeconds);
}

void AudioFeature::StopAllLoopingWorldSounds() {
    // The ids are copied first because StopLoopingWorldSound erases from the map, which would
    // break a loop running over it.
    std::vector<std::string> ids;
    for (const auto& [id, handle] : loopingWorldSoundIds) ids.push_back(id);
    for (const auto& id : ids) StopLoopingWorldSound(id);
}

// An unknown or empty theme leaves the current music as it is. Otherwise the raised generation
// makes loads still under way for an earlier theme stale.
void AudioFeature::SetMusicTheme(const std::string& themeId, int musicTrackIndexOrRandom) {
    MusicThemeEntry theme;
    if (!musicCatalog || !musicCatalog->TryGetTheme(themeId, theme) || theme.trackAddresses.empty()) {
        Log::Warning("[Audio] Music theme '{}' not found or has no tracks.", themeId);
        return;
    }
    currentThemeId = themeId;
    LoadTheme(theme, musicTrackIndexOrRandom, ++musicGeneration);
}

void AudioFeature::LoadTheme(const MusicThemeEntry& theme, int musicTrackIndexOrRandom, int generation) {
    std::vector<std::string> addresses = DistinctAddresses(theme.trackAddresses);
    if (!assetProvider || addresses.empty()) {
        FinishThemeLoad(theme, musicTrackIndexOrRandom, generation);
        return;
    }
    Ref<AudioFeature> self(this);
    try {
        assetProvider->PreloadAsync(
            addresses,
            [self, theme, musicTrackIndexOrRandom, generation] {
                if (self) self->FinishThemeLoad(theme, musicTrackIndexOrRandom, generation);
            },
            typeid(AudioClip));
    } catch (const std::exception& e) {
        Log::Warning("[Audio] Music preload failed for theme '{}': {}", theme.themeId, e.what());
    }
}

// May run long after the request. A generation that no longer matches means that another theme was
// set or the music was stopped meanwhile, so the result is dropped.
void AudioFeature::FinishThemeLoad(const MusicThemeEntry& theme, int musicTrackIndexOrRandom, int generation) {
    if (generation != musicGeneration || IsDisposed()) return;
    // Repeated tracks keep their places and play more often. Tracks that fail to load are left
    // out, and the index below counts only the loaded ones.
    currentThemeTracks.clear();
    for (const auto& address : theme.trackAddresses)
        if (auto clip = GetCachedClip(address)) currentThemeTracks.push_back(clip);
    if (currentThemeTracks.empty()) {
        Log::Warning("[Audio] Music theme '{}' loaded zero clips.", theme.themeId);
        return;
    }
    int count = int(currentThemeTracks.size());
    // A negative index picks at random and one too large becomes the last: with 3 tracks, 5 gives
    // 2.
    currentTrackIndex =
        musicTrackIndexOrRandom < 0 ? Random::Shared().Range(0, count) : std::min(musicTrackIndexOrRandom, count - 1);
    if (isMusicOn) PlayCurrentTrack();
}

void AudioFeature::PlayCurrentTrack() {
    if (!isMusicOn || currentThemeTracks.empty() || !soundManager) return;
    if (currentTrackIndex < 0 || currentTrackIndex >= int(currentThemeTracks.size())) currentTrackIndex = 0;
    PlayOptions options;
    options.volume = 1;
    options.fadeInSeconds = MusicFadeSeconds;
    options.fadeOutSeconds = MusicFadeSeconds;
    currentMusicTrack = Mixer().PlayMusic(std::const_pointer_cast<AudioClip>(currentThemeTracks[currentTrackIndex]),
                                          options, MusicFadeSeconds);
}

void AudioFeature::PlayNextMusic() {
    if (!isMusicOn || currentThemeTracks.empty()) return;
    currentTrackIndex = (currentTrackIndex + 1) % int(currentThemeTracks.size());
    PlayCurrentTrack();
}

// The handle is emptied so that LateTick does not take the stopped track for one that ended and
// start the next. The new generation stops a pending theme load from bringing music back; the
// loaded tracks stay.
void AudioFeature::StopMusic() {
    currentMusicTrack = {};
    ++musicGeneration;
    if (soundManager) Mixer().StopKind(SoundKind::Music);
}

void AudioFeature::PauseMusic() {
    if (isMusicOn && soundManager) Mixer().PauseKind(SoundKind::Music);
}

void AudioFeature::ResumeMusic() {
    if (isMusicOn && soundManager) Mixer().ResumeKind(SoundKind::Music);
}

void AudioFeature::PauseAllAudio() {
    if (soundManager) Mixer().PauseAll();
}

void AudioFeature::ResumeAllAudio() {
    if (soundManager) Mixer().ResumeAll();
}

namespace {

// Called after each change of a setting, so that it outlives an abrupt end. If the write fails,
// the new value still holds for this run.
void Flush() {
    if (IoStatus status = Preferences::Shared().Save(); !status)
        Log::Warning("[Audio] The sound settings were not written: {}", status.error);
}

}  // namespace

void AudioFeature::SetSfxOn(bool on) {
    if (on == isSfxOn) return;
    isSfxOn = on;
    Preferences::Shared().SetInt(SfxOnKey, on ? 1 : 0);
    Flush();
    ApplyAudioVolume();
}

// The early return matters: a repeated true would otherwise jump to the next track.
void AudioFeature::SetMusicOn(bool on) {
    if (on == isMusicOn) return;
    isMusicOn = on;
    Preferences::Shared().SetInt(MusicOnKey, on ? 1 : 0);
    Flush();
    ApplyAudioVolume();
    if (on)
        PlayNextMusic();
    else
        StopMusic();
}

void AudioFeature::SetSfxVolume(float volume01) {
    sfxVolume = ClampVolume(volume01);
    Preferences::Shared().SetFloat(SfxVolumeKey, sfxVolume);
    Flush();
    ApplyAudioVolume();
}

void AudioFeature::SetMusicVolume(float volume01) {
    musicVolume = ClampVolume(volume01);
    Preferences::Shared().SetFloat(MusicVolumeKey, musicVolume);
    Flush();
    ApplyAudioVolume();
}

// Works the volumes out afresh from the fields, so it can be called after a change to whichever of
// them. Switching off sends 0 to the mixer but keeps the chosen volume for later; ducking
// multiplies the music by FadeMusicVolume.
void AudioFeature::ApplyAudioVolume() {
    if (!soundManager) return;
    Mixer().SetGlobalVolume(1);
    float effects = isSfxOn ? sfxVolume : 0.f;
    Mixer().SetKindVolume(SoundKind::Sound, effects);
    Mixer().SetKindVolume(SoundKind::UiSound, effects);
    float music = isMusicOn ? musicVolume : 0.f;
    if (fadeMusic) music *= FadeMusicVolume;
    Mixer().SetKindVolume(SoundKind::Music, music);
}

// Catalog distances of 0 or less count as not set and become 5 (near) and 50 (far).
void AudioFeature::ApplyGameSpatial(SoundHandle handle, const GameSoundEntry& entry, bool fadingIn) {
    if (!handle.Valid() || !soundManager || !Mixer().Exists(handle)) return;
    Mixer().SetDistances(handle, entry.minDistance > 0 ? entry.minDistance : 5.f,
                         entry.maxDistance > 0 ? entry.maxDistance : 50.f);
    if (!fadingIn) SnapStartedSoundVolume(handle, entry.volume);
}

// The mixer applies the kind's and the global volume itself, so setting the sound's own volume without a fade is
// enough for its first audible moment to be at the final level.
void AudioFeature::SnapStartedSoundVolume(SoundHandle handle, float target) {
    if (!handle.Valid() || !soundManager || !Mixer().Exists(handle)) return;
    Mixer().SetVolume(handle, std::clamp(target, 0.f, 1.f));
}

std::shared_ptr<const AudioClip> AudioFeature::GetCachedClip(const std::string& address) {
    if (address.empty()) return nullptr;
    if (auto found = clipCache.find(address); found != clipCache.end()) return found->second;
    if (!TryCacheClip(address)) return nullptr;
    return clipCache[address];
}

// True when the clip is in the cache afterwards. A cached address is not loaded again, which is
// why Dispose releases it once; a failure is not remembered, so the next request tries again.
bool AudioFeature::TryCacheClip(const std::string& address) {
    if (address.empty()) return false;
    if (clipCache.contains(address)) return true;
    if (!assetProvider) return false;
    auto clip = assetProvider->Load<AudioClip>(address);
    if (!clip) return false;
    clipCache[address] = clip;
    return true;
}

// The ear sits where the world camera looks at the ground, so that what is in the middle of the screen sounds
// nearest however high the camera flies.
void AudioFeature::UpdateListener() {
    CameraManager* cameras = CameraManager::Instance();
    CameraView* camera = cameras ? cameras->WorldCamera() : nullptr;
    if (!camera) return;
    SceneObject& eye = camera->Object();
    Vec3 position = eye.Position();
    Vec3 forward = eye.TransformDirection({0, 0, 1});
    // Follows the view down to height 0: an eye at height 10 looking along (0, -0.6, 0.8) moves
    // 16.7 units and lands 13.3 ahead. A nearly level view would meet the ground very far off and
    // an upward one not at all, so the ear then stays at the eye.
    if (forward.y < -0.05f) position += forward * (-position.y / forward.y);
    Vec3 flat{forward.x, 0, forward.z};
    // A view straight down has no horizontal part to normalize, so +z takes its place.
    Mixer().SetListener(position, glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3{0, 0, 1});
}

void AudioFeature::LateTick() {
    if (!soundManager) return;
    UpdateListener();
    // Ended sounds go first, so the music comes back in the same tick in which the last ducking
    // sound is found finished. The volumes are sent only when the state flips.
    std::erase_if(fadeMusicUiSoundIds, [this](SoundHandle h) { return !Mixer().IsPlaying(h); });
    if (fadeMusic && fadeMusicUiSoundIds.empty()) {
        fadeMusic = false;
        ApplyAudioVolume();
    } else if (!fadeMusic && !fadeMusicUiSoundIds.empty()) {
        fadeMusic = true;
        ApplyAudioVolume();
    }
    // A track that is neither playing nor paused has run out. Without the pause tests a paused
    // track would be skipped.
    if (currentMusicTrack.Valid() && !Mixer().IsPlaying(currentMusicTrack) && !Mixer().IsPaused(currentMusicTrack) &&
        !Mixer().AllPaused() && isMusicOn)
        PlayNextMusic();
}

// Sounds are stopped first, and the clips are released while the provider pointer is still set.
// The base class comes last, and a second call returns at once.
void AudioFeature::Dispose() {
    if (IsDisposed()) return;
    ++musicGeneration;
    StopMusic();
    StopAllLoopingWorldSounds();
    if (assetProvider)
        for (const auto& [address, clip] : clipCache) assetProvider->Release(address);
    clipCache.clear();
    uiSoundById.clear();
    gameSoundById.clear();
    currentThemeTracks.clear();
    fadeMusicUiSoundIds.clear();
    WorldSounds::SetPlayer(nullptr);
    UiSounds::SetPlayer(nullptr);
    // Cleared only if it is still this feature's mixer, so that one set by another feature stays.
    if (ClipMaker() == soundManager) ClipMaker() = nullptr;
    features = nullptr;
    assetProvider = nullptr;
    uiCatalog.reset();
    gameCatalog.reset();
    musicCatalog.reset();
    currentMusicTrack = {};
    VantleBehaviour::Dispose();
}
