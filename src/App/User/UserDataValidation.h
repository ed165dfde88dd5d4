// Two guards around the local save. UserDataValidation resets a profile of the old version window (0.8.0 up to
// 1.0.0) in place before it is read, keeping statistics, purchases, VIP points, meta currencies and the rating
// state, and grants compensation hours. UserSaveMigration moves a guest's save to the player's games-service id.
// Rule: the validation never throws on content; an odd "version" just means no reset.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "Vantle/Core/Utils.h"
#include "Vantle/Json/JsonUtils.h"

class UserDataValidation : public IDisposable {
public:
    static constexpr const char* ScrapResetFrom = "0.8.0";
    static constexpr const char* TovraResumeFrom = "1.0.0";
    static constexpr int CompensationSecondsPerUpgrade = 3600;
    static constexpr int MaxCompensationUpgrades = 24;

    // True when it reset the document in place.
    bool ValidateUserProgress(JsonNode& document);
    // The reset itself, on a profile object.
    static void ResetScrapProgress(JsonNode& root);
    void Dispose() override {}
};

namespace UserSaveMigration {

inline constexpr const char* ProfileExtensions[] = {".json", ".bin"};

enum class MigrationOutcome {
    Moved,    // the save now lives under the new id
    Refused,  // nothing to do, or the new id already has a save here; nothing was touched
    Failed,   // a file-system step failed; every step done was undone
};

// Moves the guest's profiles and world folder to the new id (backup and temporary files stay with the guest).
MigrationOutcome MigrateGuestSave(const std::string& guestUserId, const std::string& googleUserId);
// Moves the guest's profile and world folder to the new id. False when nothing was moved: an id is empty, both are
// equal, the new id already has a save here, or a file-system step failed (then every step done is undone).
bool TryMigrateGuestSaveToGoogle(const std::string& guestUserId, const std::string& googleUserId);
std::filesystem::path ProfilePath(std::string_view userId, std::string_view extension);

}  // namespace UserSaveMigration
