/*
 * Drives the Google Play sign-in with a guest fallback against a scripted games service and checks
 * which requests it makes and which identity comes out. Each Run builds a new provider over the
 * same service and the same stored preferences, so a second Run in one test acts as the next
 * launch. Retry delays are recorded and their actions run at once, which lets a whole sign-in
 * finish inside the call.
 */
#include <gtest/gtest.h>

#include "App/Auth/AuthProviders.h"
#include "App/FakeGamesService.h"
#include "App/SaveFixture.h"
#include "Engine/Core/Random.h"

namespace {

class SignIn : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        Random::Shared().Seed(5);
    }

    AuthResult Run() {
        // The callback below writes to locals of Run, so the answer has to arrive before Run
        // returns. The scheduler ensures this for retries by calling the action directly instead
        // of waiting; the count then catches a sign-in that answers twice or not at all.
        GooglePlayAuthProvider provider(std::make_unique<GuestAuthProvider>(), service,
                                        [this](float seconds, std::function<void()> action) {
                                            delays.push_back(seconds);
                                            action();
                                        });
        std::optional<AuthResult> result;
        int calls = 0;
        provider.SignIn(true, [&](const AuthResult& r) {
            result = r;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return result.value_or(AuthResult{});
    }

    FakeGamesService service;
    std::vector<float> delays;
};

}  // namespace

TEST_F(SignIn, ThreeCancelledSilentAttemptsThenADeclinedPromptGiveANewGuest) {
    using enum GamesServiceStatus;
    service.silentStatuses = {Canceled, Canceled, Canceled};
    service.interactiveStatuses = {Canceled};
    AuthResult guest = Run();
    EXPECT_EQ(service.silentRequests, 3);
    // Three attempts have two pauses between them; none follows the last one.
    EXPECT_EQ(delays, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(service.interactiveRequests, 1);
    EXPECT_EQ(guest.providerType, AuthProviderType::Guest);
    EXPECT_EQ(guest.displayName, "Guest");
    EXPECT_FALSE(guest.isOfflineCached);
    EXPECT_TRUE(guest.isAuthorized);
    EXPECT_EQ(Preferences::Shared().GetInt(GooglePlayAuthProvider::InteractiveDeclinedKey), 1);

    // The next launch tries silently again but does not ask, and keeps the guest.
    service.silentStatuses = {Canceled, Canceled, Canceled};
    AuthResult again = Run();
    // The counter runs on across both launches, so 1 means that the second launch did not prompt.
    // The stored decline is what holds it back.
    EXPECT_EQ(service.interactiveRequests, 1);
    EXPECT_EQ(again.authUserId, guest.authUserId);
    EXPECT_TRUE(again.isOfflineCached);
}

TEST_F(SignIn, AnotherFailureGoesToThePromptAtOnceAndALiveSignInClearsTheDecline) {
    // A leftover key from before; the sign-in has to remove it.
    Preferences::Shared().SetInt(GooglePlayAuthProvider::ObsoleteInteractiveOfferedKey, 1);
    service.silentStatuses = {GamesServiceStatus::NetworkError};
    service.interactiveStatuses = {GamesServiceStatus::Success};
    service.userOnSuccess = GamesServiceUser{"g-1", "", true};
    AuthResult live = Run();
    // Only a cancelled attempt is repeated: a network error ends the silent phase after one
    // request instead of three.
    EXPECT_EQ(service.silentRequests, 1);
    EXPECT_EQ(live, (AuthResult{"g-1", "", AuthProviderType::GooglePlay, false, true}));
    EXPECT_FALSE(Preferences::Shared().HasKey(GooglePlayAuthProvider::ObsoleteInteractiveOfferedKey));
    EXPECT_EQ(AuthCache::Load().authUserId, "g-1");
}

TEST_F(SignIn, ARememberedIdentityAnswersAtOnceAndAGuestNeverReplacesIt) {
    AuthCache::Save({"g-2", "Ann", AuthProviderType::GooglePlay, false, true});
    AuthResult cached = Run();
    // Saved with isOfflineCached false, the identity comes back with it true, since it was
    // answered from the cache.
    EXPECT_EQ(cached, (AuthResult{"g-2", "Ann", AuthProviderType::GooglePlay, true, true}));
    EXPECT_EQ(service.silentRequests + service.interactiveRequests, 0);

    std::optional<AuthResult> guest;
    // The guest provider is asked directly here, yet it has to return the remembered g-2 and leave
    // the cached provider type alone.
    GuestAuthProvider().SignIn(true, [&](const AuthResult& r) { guest = r; });
    EXPECT_EQ(guest->authUserId, "g-2");
    EXPECT_EQ(AuthCache::Load().providerType, AuthProviderType::GooglePlay);
}

TEST_F(SignIn, TheDesktopStandInMakesThePlayerAGuest) {
    DesktopGamesService desktop;
    GooglePlayAuthProvider provider(std::make_unique<GuestAuthProvider>(), desktop);
    std::optional<AuthResult> result;
    provider.SignIn(true, [&](const AuthResult& r) { result = r; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->providerType, AuthProviderType::Guest);
    EXPECT_FALSE(result->authUserId.empty());
    // npos means that no character other than a digit was found. An empty id would pass this too,
    // hence the check before it.
    EXPECT_EQ(result->authUserId.find_first_not_of("0123456789"), std::string::npos);
}
