// A scripted games service: sign-in statuses in turn, a local user, and saved games kept in memory. Calls back at
// once unless `deferSignIn` holds the callbacks for the test to release.
#pragma once

#include <deque>
#include <map>
#include <stdexcept>

#include "Services/GamesService.h"

// Tests reach into the public fields to seed games, choose failures and read the counters.
class FakeSavedGames : public ISavedGamesClient {
public:
    struct Stored {
        SavedGameMetadata metadata;
        std::vector<uint8_t> data;
    };
    std::map<std::string, Stored> games;
    GamesServiceStatus openStatus = GamesServiceStatus::Success;
    int commits = 0;
    SavedGameUpdate lastUpdate;
    int deletes = 0;
    bool deleteThrows = false;

    void Open(const std::string& name, OpenCallback onOpened) override {
        // A failed open passes no metadata and creates no entry.
        if (openStatus != GamesServiceStatus::Success) return onOpened(openStatus, std::nullopt);
        // Opening an unknown name creates the game with no data, so it is then present in the map.
        auto& game = games[name];
        game.metadata.name = name;
        onOpened(GamesServiceStatus::Success, game.metadata);
    }
    void Read(const SavedGameMetadata& game, ReadCallback onRead) override {
        // Indexing also creates: reading an unknown name yields empty bytes and leaves an entry
        // behind.
        onRead(GamesServiceStatus::Success, games[game.name].data);
    }
    void Commit(const SavedGameMetadata& game, const SavedGameUpdate& update, std::vector<uint8_t> data,
                CommitCallback onCommitted) override {
        ++commits;
        lastUpdate = update;
        auto& stored = games[game.name];
        stored.data = std::move(data);
        stored.metadata.totalTimePlayedSeconds = update.playedSeconds;
        // Counts up by one per commit in place of a clock, so a later commit is newer and results
        // are repeatable.
        stored.metadata.lastModifiedUtcTicks += 1;
        onCommitted(GamesServiceStatus::Success);
    }
    void Delete(const SavedGameMetadata& game) override {
        // Counted before the throw, so a refused delete still shows as an attempt, and the game
        // stays stored.
        ++deletes;
        if (deleteThrows) throw std::runtime_error("the service refused the delete");
        games.erase(game.name);
    }
};

class FakeGamesService : public IGamesService {
public:
    std::optional<GamesServiceUser> user;
    // Answers are taken from the front, one per request; an exhausted queue answers InternalError.
    std::deque<GamesServiceStatus> silentStatuses;
    std::deque<GamesServiceStatus> interactiveStatuses;
    // A successful sign-in signs this user in.
    std::optional<GamesServiceUser> userOnSuccess;
    bool signedIn = false;
    bool withSavedGames = true;
    FakeSavedGames savedGames;
    int silentRequests = 0;
    int interactiveRequests = 0;

    void Activate() override {}
    std::optional<GamesServiceUser> LocalUser() const override { return user; }
    void SilentSignIn(StatusCallback onDone) override {
        ++silentRequests;
        Answer(silentStatuses, onDone);
    }
    void InteractiveSignIn(StatusCallback onDone) override {
        ++interactiveRequests;
        Answer(interactiveStatuses, onDone);
    }
    bool IsSignedIn() const override { return signedIn; }
    // The pointer leads to a member, so it is valid as long as this service. Null plays a service
    // without saved games.
    ISavedGamesClient* SavedGames() override { return withSavedGames ? &savedGames : nullptr; }

private:
    void Answer(std::deque<GamesServiceStatus>& statuses, const StatusCallback& onDone) {
        GamesServiceStatus status = GamesServiceStatus::InternalError;
        if (!statuses.empty()) {
            status = statuses.front();
            statuses.pop_front();
        }
        // Without userOnSuccess a success is reported but changes neither the user nor signedIn.
        if (status == GamesServiceStatus::Success && userOnSuccess) {
            user = userOnSuccess;
            signedIn = true;
        }
        // Comes last, so the callback already sees the new user, and a sign-in it starts takes the
        // next status.
        onDone(status);
    }
};
