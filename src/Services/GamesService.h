// The platform games service: sign-in and the player's id and name, and saved games in the cloud. The desktop has
// no such service; DesktopGamesService stands in with no user, so the player is a guest.
// Rule: every callback is called exactly once, on the main thread (possibly before the call returns).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class GamesServiceStatus {
    Success,
    Canceled,
    InternalError,
    AuthenticationError,
    NetworkError,
};

// The status's name, for the log.
const char* GamesServiceStatusName(GamesServiceStatus status);

struct GamesServiceUser {
    std::string id;
    std::string userName;
    bool authenticated = false;
};

struct SavedGameMetadata {
    std::string name;
    double totalTimePlayedSeconds = 0;
    int64_t lastModifiedUtcTicks = 0;
};

struct SavedGameUpdate {
    double playedSeconds = 0;
    std::string description;
    std::vector<uint8_t> coverPng;  // empty for none
};

class ISavedGamesClient {
public:
    virtual ~ISavedGamesClient() = default;
    using OpenCallback = std::function<void(GamesServiceStatus, std::optional<SavedGameMetadata>)>;
    using ReadCallback = std::function<void(GamesServiceStatus, std::vector<uint8_t>)>;
    using CommitCallback = std::function<void(GamesServiceStatus)>;

    // Opens a saved game by name; conflicts resolve to the copy with the longest play time.
    virtual void Open(const std::string& name, OpenCallback onOpened) = 0;
    virtual void Read(const SavedGameMetadata& game, ReadCallback onRead) = 0;
    virtual void Commit(const SavedGameMetadata& game, const SavedGameUpdate& update, std::vector<uint8_t> data,
                        CommitCallback onCommitted) = 0;
    virtual void Delete(const SavedGameMetadata& game) = 0;
};

class IGamesService {
public:
    virtual ~IGamesService() = default;
    using StatusCallback = std::function<void(GamesServiceStatus)>;

    virtual void Activate() = 0;
    // The service's local user, when it has one.
    virtual std::optional<GamesServiceUser> LocalUser() const = 0;
    virtual void SilentSignIn(StatusCallback onDone) = 0;
    virtual void InteractiveSignIn(StatusCallback onDone) = 0;
    virtual bool IsSignedIn() const = 0;
    // Null when the service offers no saved games.
    virtual ISavedGamesClient* SavedGames() = 0;
};

// The stand-in of a device without the service: no user, and every sign-in fails at once with an internal error.
class DesktopGamesService : public IGamesService {
public:
    void Activate() override {}
    std::optional<GamesServiceUser> LocalUser() const override { return std::nullopt; }
    void SilentSignIn(StatusCallback onDone) override;
    void InteractiveSignIn(StatusCallback onDone) override;
    bool IsSignedIn() const override { return false; }
    ISavedGamesClient* SavedGames() override { return nullptr; }
};

namespace GamesService {

// The process-wide service: the desktop stand-in unless one was set.
IGamesService& Shared();
void SetShared(std::shared_ptr<IGamesService> service);

}  // namespace GamesService
