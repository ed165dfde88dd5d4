/*
 * Settles which identity the player uses and remembers it in the preferences. SignIn tries its
 * sources in turn, and the first that yields an id ends the chain by calling the callback; the
 * silent and interactive steps go on inside the service's own callbacks. Both providers share one
 * cache, so each checks the stored provider type before it treats the entry as its own. A live
 * identity passes through CacheLiveResult, which also lifts an earlier refusal of the interactive
 * prompt. TryEstablishLiveSession stands apart from the chain: it reports only whether the service
 * is signed in.
 */
#include "App/Auth/AuthProviders.h"

#include <random>

#include "Engine/Core/Log.h"
#include "Engine/Storage/Preferences/Preferences.h"

namespace {

// A failed write is only logged; sign-in carries on with the identity it has.
void SavePreferences() {
    if (IoStatus status = Preferences::Shared().Save(); !status)
        Log::Warning("[Auth] Preferences not saved: {}", status.error);
}

void Call(const IAuthProvider::Callback& callback, const AuthResult& result) {
    if (callback) callback(result);
}

}  // namespace

const char* AuthProviderTypeName(AuthProviderType type) {
    return type == AuthProviderType::GooglePlay ? "GooglePlay" : "Guest";
}

namespace AuthCache {

// Both flags come back true whatever the saved result held, since neither is stored: a new guest
// is reported with isOfflineCached false on the first run and true from the next one on. A missing
// provider type reads as 0, which is Guest.
AuthResult Load() {
    auto& prefs = Preferences::Shared();
    std::string id = prefs.GetString(UserIdKey);
    if (id.empty()) return {};
    return {id, prefs.GetString(DisplayNameKey), static_cast<AuthProviderType>(prefs.GetInt(ProviderTypeKey, 0)), true,
            true};
}

void Save(const AuthResult& result) {
    if (result.authUserId.empty()) return;
    auto& prefs = Preferences::Shared();
    int provider = static_cast<int>(result.providerType);
    // HasKey stands beside each comparison because a missing key can read like a stored value: an
    // absent name and an empty name would otherwise look the same, and the key would not be
    // written.
    bool same = prefs.HasKey(UserIdKey) && prefs.GetString(UserIdKey) == result.authUserId &&
                prefs.HasKey(DisplayNameKey) && prefs.GetString(DisplayNameKey) == result.displayName &&
                prefs.HasKey(ProviderTypeKey) && prefs.GetInt(ProviderTypeKey, -1) == provider;
    if (!same) {
        prefs.SetString(UserIdKey, result.authUserId);
        prefs.SetString(DisplayNameKey, result.displayName);
        prefs.SetInt(ProviderTypeKey, provider);
        SavePreferences();
    }
    Log::Info("[Auth][Cache] Saved. userId={}, provider={}, offlineCached={}", result.authUserId,
              AuthProviderTypeName(result.providerType), result.isOfflineCached ? "True" : "False");
}

}  // namespace AuthCache

namespace AuthUserIdGenerator {

// From the system's entropy, not from play's seeded generator, which starts the same in every run: two new installs
// would otherwise share one id and its cloud save, and play's draws stay as they were.
std::string CreateGuestUserId() {
    std::random_device entropy;
    return std::to_string(std::uniform_int_distribution<int>(0, 2147483646)(entropy));
}

}  // namespace AuthUserIdGenerator

// The flag is ignored. The result is not bound to be a guest: a remembered games-service identity
// is handed on as it is, so callers must read providerType instead of assuming it.
void GuestAuthProvider::SignIn(bool, Callback onCompleted) {
    AuthResult cached = AuthCache::Load();
    if (!cached.authUserId.empty() && cached.providerType != AuthProviderType::Guest) {
        Log::Warning("[Auth][Guest] Refusing to overwrite non-guest auth cache (provider={}, userId={}).",
                     AuthProviderTypeName(cached.providerType), cached.authUserId);
        Call(onCompleted, cached);
        return;
    }
    if (!cached.authUserId.empty()) {
        Call(onCompleted, cached);
        return;
    }
    AuthResult guest{AuthUserIdGenerator::CreateGuestUserId(), "Guest", AuthProviderType::Guest, false, true};
    // Saved before the callback runs, so that the next sign-in finds this id in the cache and does
    // not draw another, which would leave the player under a new identity.
    AuthCache::Save(guest);
    Call(onCompleted, guest);
}

AuthResult GuestAuthProvider::GetLastKnownAuth() const {
    AuthResult cached = AuthCache::Load();
    return !cached.authUserId.empty() && cached.providerType == AuthProviderType::Guest ? cached : AuthResult{};
}

// The service is kept by reference and has to outlive the provider; the guest provider is owned.
GooglePlayAuthProvider::GooglePlayAuthProvider(std::unique_ptr<GuestAuthProvider> guestProvider, IGamesService& service,
                                               DelayedCall delayedCall)
    : guestProvider(std::move(guestProvider)), service(service), delayedCall(std::move(delayedCall)) {}

AuthResult GooglePlayAuthProvider::GetLastKnownAuth() const {
    AuthResult cached = AuthCache::Load();
    return !cached.authUserId.empty() && cached.providerType == AuthProviderType::GooglePlay ? cached : AuthResult{};
}

AuthResult GooglePlayAuthProvider::BuildResult(const std::string& userId, const std::string& displayName,
                                               bool isOfflineCached) {
    return {userId, displayName, AuthProviderType::GooglePlay, isOfflineCached, true};
}

// The preferences are written only when a key was really there, so the usual sign-in with neither
// flag set costs no write.
void GooglePlayAuthProvider::ClearInteractiveDeclined() {
    auto& prefs = Preferences::Shared();
    bool deleted = false;
    for (const char* key : {InteractiveDeclinedKey, ObsoleteInteractiveOfferedKey}) {
        if (!prefs.HasKey(key)) continue;
        prefs.DeleteKey(key);
        deleted = true;
    }
    if (!deleted) return;
    SavePreferences();
    Log::Info("[Auth][GooglePlay] Cleared interactive decline / obsolete offered flags.");
}

// A live sign-in also removes the stored refusal, so if the identity is later lost from the cache,
// the player can be asked again.
void GooglePlayAuthProvider::CacheLiveResult(const AuthResult& result) {
    AuthCache::Save(result);
    ClearInteractiveDeclined();
}

// silentFirst is only logged; the order of the steps is the same for both values.
void GooglePlayAuthProvider::SignIn(bool silentFirst, Callback onCompleted) {
    Log::Info("[Auth][GooglePlay] SignIn started. silentFirst={}", silentFirst ? "True" : "False");
    auto& prefs = Preferences::Shared();
    if (prefs.HasKey(ObsoleteInteractiveOfferedKey)) {
        prefs.DeleteKey(ObsoleteInteractiveOfferedKey);
        SavePreferences();
        Log::Warning(
            "[Auth][GooglePlay] Cleared obsolete gpgs_interactive_offered lockout flag (will allow "
            "interactive sign-in again).");
    }
    Log::Info("[Auth][GooglePlay] Activating the games service.");
    // The service is activated before the local user is read, and in TryEstablishLiveSession
    // before the session is asked for; keep that order.
    service.Activate();
    auto user = service.LocalUser();
    if (user && user->authenticated && !user->id.empty()) {
        AuthResult live = BuildResult(user->id, user->userName, false);
        CacheLiveResult(live);
        Log::Info("[Auth][GooglePlay] Using already authorized Google user. userId={}, name={}", user->id,
                  user->userName);
        Call(onCompleted, live);
        return;
    }
    if (!user)
        Log::Warning("[Auth][GooglePlay] No local user.");
    else
        Log::Warning("[Auth][GooglePlay] Local user not authenticated. authenticated={}, idEmpty={}",
                     user->authenticated ? "True" : "False", user->id.empty() ? "True" : "False");
    // A remembered identity ends the sign-in here without asking the service again. The result is
    // marked offline-cached, which tells the caller that no live session stands behind it yet.
    AuthResult cached = GetLastKnownAuth();
    if (!cached.authUserId.empty()) {
        Log::Info("[Auth][GooglePlay] Using cached Google auth. userId={}, offlineCached={}", cached.authUserId,
                  cached.isOfflineCached ? "True" : "False");
        Call(onCompleted, cached);
        return;
    }
    Log::Info("[Auth][GooglePlay] No active/cached Google auth. Starting Authenticate flow.");
    AuthenticateGoogleOrFallbackToGuest(std::move(onCompleted));
}

void GooglePlayAuthProvider::AuthenticateGoogleOrFallbackToGuest(Callback onCompleted) {
    TrySilentAuthenticate(0, std::move(onCompleted));
}

void GooglePlayAuthProvider::TrySilentAuthenticate(int attempt, Callback onCompleted) {
    // The callback holds this, so the provider has to live until the service answers and until any
    // delayed retry has run.
    service.SilentSignIn([this, attempt, onCompleted = std::move(onCompleted)](GamesServiceStatus status) {
        Log::Info("[Auth][GooglePlay] Silent Authenticate callback. attempt={}/{}, status={}", attempt + 1,
                  SilentRetryCount, GamesServiceStatusName(status));
        if (status != GamesServiceStatus::Success)
            Log::Warning("[Auth][GooglePlay] Silent Authenticate did not succeed. status={}",
                         GamesServiceStatusName(status));
        else if (TryFinishLiveAuth("silent", onCompleted))
            return;
        // Looked up again although SignIn has already done so: AuthenticateGoogleOrFallbackToGuest
        // is public and can start here directly, and an identity may have been cached while the
        // attempt ran.
        AuthResult cached = GetLastKnownAuth();
        if (!cached.authUserId.empty()) {
            Log::Info("[Auth][GooglePlay] Fallback to cached Google auth after silent failure. userId={}",
                      cached.authUserId);
            Call(onCompleted, cached);
            return;
        }
        // Only Canceled is worth a retry; any other status, and a Success without a user id, goes
        // straight on to the interactive step. Attempts are numbered 0, 1 and 2: after attempt 1
        // the test is 2 < 3 and one more follows, after attempt 2 it is 3 < 3 and the retries end.
        // With a delayed call that makes two pauses of 0.5 s.
        if (status == GamesServiceStatus::Canceled && attempt + 1 < SilentRetryCount) {
            Log::Info("[Auth][GooglePlay] Silent Canceled — retrying after {}s (auto sign-in may still be in flight).",
                      "0.5");
            if (delayedCall) {
                delayedCall(SilentRetryDelaySeconds,
                            [this, attempt, onCompleted] { TrySilentAuthenticate(attempt + 1, onCompleted); });
            } else {
                Log::Warning(
                    "[Auth][GooglePlay] VantleApplication.instance missing for silent-auth retry delay; "
                    "continuing immediately.");
                TrySilentAuthenticate(attempt + 1, onCompleted);
            }
            return;
        }
        AfterSilentAttempts(onCompleted);
    });
}

// The stored refusal is read only at this point, so it suppresses the prompt but not the silent
// attempts before it.
void GooglePlayAuthProvider::AfterSilentAttempts(Callback onCompleted) {
    int declined = Preferences::Shared().GetInt(InteractiveDeclinedKey, 0);
    Log::Info("[Auth][GooglePlay] No cached Google identity after silent attempts. interactiveDeclined={}", declined);
    if (declined != 0) {
        Log::Warning(
            "[Auth][GooglePlay] Player previously declined interactive sign-in. Falling back to guest without "
            "re-prompting.");
        FallBackToGuest(std::move(onCompleted));
        return;
    }
    Log::Info("[Auth][GooglePlay] Requesting interactive sign-in.");
    RequestInteractive(std::move(onCompleted));
}

void GooglePlayAuthProvider::RequestInteractive(Callback onCompleted) {
    service.InteractiveSignIn([this, onCompleted = std::move(onCompleted)](GamesServiceStatus status) {
        Log::Info("[Auth][GooglePlay] Interactive Authenticate callback. status={}", GamesServiceStatusName(status));
        // Only a cancel by the player is stored. Other failures leave the flag alone, so a later
        // sign-in that gets this far asks again.
        if (status == GamesServiceStatus::Canceled) {
            Preferences::Shared().SetInt(InteractiveDeclinedKey, 1);
            SavePreferences();
            Log::Warning(
                "[Auth][GooglePlay] Interactive sign-in canceled by player. Will not re-prompt until decline "
                "is cleared.");
            FallBackToGuest(onCompleted);
            return;
        }
        // A Success that brings no usable user falls through to the guest as well, without
        // counting as a refusal.
        if (status == GamesServiceStatus::Success && TryFinishLiveAuth("interactive", onCompleted)) return;
        Log::Warning("[Auth][GooglePlay] Interactive sign-in failed (status={}). Will retry on next launch.",
                     GamesServiceStatusName(status));
        FallBackToGuest(onCompleted);
    });
}

// True means that the callback has already been called, so the caller must return at once; false
// means that it has not, and the caller still owes the player a result. This keeps the callback to
// a single call.
bool GooglePlayAuthProvider::TryFinishLiveAuth(const char* source, const Callback& onCompleted) {
    auto user = service.LocalUser();
    if (!user) {
        Log::Warning("[Auth][GooglePlay] TryFinishLiveAuth({}): no local user.", source);
        return false;
    }
    Log::Info("[Auth][GooglePlay] TryFinishLiveAuth({}): authenticated={}, id={}, userName={}", source,
              user->authenticated ? "True" : "False", user->id.empty() ? "<empty>" : user->id, user->userName);
    // An id is required because the cache takes an empty one for no identity and would not store
    // it.
    if (user->id.empty()) return false;
    AuthResult live = BuildResult(user->id, user->userName, false);
    CacheLiveResult(live);
    Log::Info("[Auth][GooglePlay] Live auth established via {}. userId={}, name={}", source, user->id, user->userName);
    Call(onCompleted, live);
    return true;
}

void GooglePlayAuthProvider::FallBackToGuest(Callback onCompleted) {
    guestProvider->SignIn(true, std::move(onCompleted));
}

// Static, so it needs no provider, but the service is captured by reference and must still exist
// when the answer comes. A session that is already live is reported at once and the cache is left
// untouched.
void GooglePlayAuthProvider::TryEstablishLiveSession(IGamesService& service, std::function<void(bool)> onCompleted) {
    service.Activate();
    if (service.IsSignedIn()) {
        Log::Info("[Auth][GooglePlay] Live session already established.");
        if (onCompleted) onCompleted(true);
        return;
    }
    service.SilentSignIn([&service, onCompleted = std::move(onCompleted)](GamesServiceStatus status) {
        Log::Info("[Auth][GooglePlay] Live session establishment for cloud save: {}", GamesServiceStatusName(status));
        // The reported value follows the status alone; the user id decides only whether the cache
        // is refreshed.
        bool success = status == GamesServiceStatus::Success;
        if (success) {
            auto user = service.LocalUser();
            if (user && !user->id.empty()) CacheLiveResult(BuildResult(user->id, user->userName, false));
        }
        if (onCompleted) onCompleted(success);
    });
}

namespace AuthProviderFactory {

std::unique_ptr<IAuthProvider> Create(GooglePlayAuthProvider::DelayedCall delayedCall) {
    return std::make_unique<GooglePlayAuthProvider>(std::make_unique<GuestAuthProvider>(), GamesService::Shared(),
                                                    std::move(delayedCall));
}

}  // namespace AuthProviderFactory
