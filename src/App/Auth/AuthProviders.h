// Signing the user in: through the platform games service when it can, else as a guest. The provider prefers an
// identity the service has already signed in, then the remembered one (the sign-in cache), then up to three
// silent attempts, then one interactive sign-in, and finally a guest identity.
// Rule: SignIn never fails; its callback is called exactly once, possibly before SignIn returns.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Services/GamesService.h"
#include "Vantle/Core/Utils.h"

enum class AuthProviderType { Guest = 0, GooglePlay = 1 };

const char* AuthProviderTypeName(AuthProviderType type);

struct AuthResult {
    std::string authUserId;  // empty: the result carries no identity
    std::string displayName;
    AuthProviderType providerType = AuthProviderType::Guest;
    bool isOfflineCached = false;
    bool isAuthorized = false;

    bool operator==(const AuthResult&) const = default;
};

// The last sign-in result, kept in the player's preferences.
namespace AuthCache {

inline constexpr const char* UserIdKey = "auth.userId";
inline constexpr const char* DisplayNameKey = "auth.displayName";
inline constexpr const char* ProviderTypeKey = "auth.providerType";

// The empty result when no id is stored; else the stored identity, offline-cached and authorised.
AuthResult Load();
// Nothing for a result without an id; writes the preferences only when a value changes.
void Save(const AuthResult& result);

}  // namespace AuthCache

namespace AuthUserIdGenerator {

// A uniformly random integer from 0 to 2,147,483,646, in decimal.
std::string CreateGuestUserId();

}  // namespace AuthUserIdGenerator

class IAuthProvider : public IDisposable {
public:
    using Callback = std::function<void(const AuthResult&)>;

    virtual void SignIn(bool silentFirst, Callback onCompleted) = 0;
    virtual AuthResult GetLastKnownAuth() const = 0;
    void Dispose() override {}
};

class GuestAuthProvider : public IAuthProvider {
public:
    // Never replaces a remembered games-service identity; reuses a remembered guest; else makes a new guest.
    void SignIn(bool silentFirst, Callback onCompleted) override;
    AuthResult GetLastKnownAuth() const override;
};

class GooglePlayAuthProvider : public IAuthProvider {
public:
    static constexpr const char* InteractiveDeclinedKey = "gpgs_interactive_declined";
    static constexpr const char* ObsoleteInteractiveOfferedKey = "gpgs_interactive_offered";
    static constexpr int SilentRetryCount = 3;
    static constexpr float SilentRetryDelaySeconds = 0.5f;

    // Runs an action after a delay on the main thread; without one, retries start at once.
    using DelayedCall = std::function<void(float seconds, std::function<void()> action)>;

    GooglePlayAuthProvider(std::unique_ptr<GuestAuthProvider> guestProvider, IGamesService& service,
                           DelayedCall delayedCall = {});

    void SignIn(bool silentFirst, Callback onCompleted) override;
    AuthResult GetLastKnownAuth() const override;
    // Starts the silent sign-in at attempt 0.
    void AuthenticateGoogleOrFallbackToGuest(Callback onCompleted);
    // Makes sure a live sign-in exists, for the cloud copy; never falls back to a guest or asks the player.
    static void TryEstablishLiveSession(IGamesService& service, std::function<void(bool)> onCompleted);

private:
    static AuthResult BuildResult(const std::string& userId, const std::string& displayName, bool isOfflineCached);
    static void CacheLiveResult(const AuthResult& result);
    static void ClearInteractiveDeclined();
    void TrySilentAuthenticate(int attempt, Callback onCompleted);
    void AfterSilentAttempts(Callback onCompleted);
    void RequestInteractive(Callback onCompleted);
    bool TryFinishLiveAuth(const char* source, const Callback& onCompleted);
    void FallBackToGuest(Callback onCompleted);

    std::unique_ptr<GuestAuthProvider> guestProvider;
    IGamesService& service;
    DelayedCall delayedCall;
};

namespace AuthProviderFactory {

// The games-service provider over a guest provider, on the process-wide games service.
std::unique_ptr<IAuthProvider> Create(GooglePlayAuthProvider::DelayedCall delayedCall = {});

}  // namespace AuthProviderFactory
