/*
 * Cuts a profile document of an old version window down to a few kept values, and moves a guest's
 * save files to another user id. ValidateUserProgress decides by the version and hands the
 * document to ResetScrapProgress, which edits it in place. The migration works on files alone: it
 * refuses when the target has a save, then renames step by step and rolls back when a step fails.
 * The two halves share no state.
 */
#include "App/User/UserDataValidation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "App/Data/CloudSavePaths.h"
#include "App/Data/SaveJson.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Storage.h"
#include "Vantle/Core/Data/ValueTypes.h"

namespace {

// Gives null for a member that is absent or no object, so a malformed section is treated like a
// missing one.
const JsonNode* ObjectMember(const JsonNode& object, const char* name) {
    const JsonNode* node = JsonUtils::GetNode(&object, name);
    return JsonUtils::IsObject(node) ? node : nullptr;
}

}  // namespace

bool UserDataValidation::ValidateUserProgress(JsonNode& document) {
    if (!document.is_object()) return false;
    std::string text = JsonUtils::GetString(&document, "version");
    if (text.empty()) return false;
    VersionData version;
    try {
        version = VersionData(text);
    } catch (const std::invalid_argument&) {
        return false;
    }
    // The window is half open: 0.8.0 and 0.9.5 are reset, 0.7.9 and 1.0.0 are not.
    if (version < VersionData(ScrapResetFrom) || version >= VersionData(TovraResumeFrom)) return false;
    ResetScrapProgress(document);
    return true;
}

// Builds a new "features" object from the kept values and replaces the old one whole, so a section
// not copied here is lost. Other root members stay, "version" among them, except the compensation
// hours, which are set or erased.
void UserDataValidation::ResetScrapProgress(JsonNode& root) {
    static const JsonNode empty = JsonNode::object();
    const JsonNode* oldFeatures = ObjectMember(root, "features");
    const JsonNode& old = oldFeatures ? *oldFeatures : empty;
    const JsonNode* stats = ObjectMember(old, "UserStats");
    const JsonNode* market = ObjectMember(old, "Market");
    const JsonNode* vip = ObjectMember(old, "Vip");
    const JsonNode* rateUs = ObjectMember(old, "RateUs");
    const JsonNode* resourcesSection = ObjectMember(old, "Resources");
    const JsonNode* resources = resourcesSection ? ObjectMember(*resourcesSection, "resources") : nullptr;
    const JsonNode* purchases = JsonUtils::GetNode(market, "purchasesHistory");
    if (!JsonUtils::IsList(purchases)) purchases = nullptr;

    // Read as every section is: a value of the wrong kind (a fraction for a count, among others) takes its default
    // with a warning naming it, not rounded.
    SaveReader statsIn(stats, "features.UserStats");
    SaveReader vipIn(vip, "features.Vip");
    SaveReader resourcesIn(resources, "features.Resources.resources");
    float playTime = statsIn.Float("playTime", 0);
    int sessionCount = statsIn.Int("sessionCount", 0);

    JsonNode features = JsonNode::object();
    // Statistics and the market section are written even when they hold nothing; VIP points,
    // resources and the rating section appear only when there is something to keep.
    features["UserStats"] = {{"type", "UserStats"}, {"playTime", playTime}, {"sessionCount", sessionCount}};
    JsonNode marketOut = {{"type", "Market"}};
    if (purchases) marketOut["purchasesHistory"] = *purchases;
    features["Market"] = std::move(marketOut);
    int64_t totalPoints = vipIn.Long("totalPoints", 0);
    if (totalPoints > 0) features["Vip"] = {{"type", "Vip"}, {"totalPoints", totalPoints}};
    JsonNode kept = JsonNode::object();
    // Other resources are dropped, and so is a zero or negative amount of these two.
    for (const char* id : {"Bits", "NoAds"}) {
        int amount = resourcesIn.Int(id, 0);
        if (amount > 0) kept[id] = amount;
    }
    if (!kept.empty()) features["Resources"] = {{"type", "Resources"}, {"resources", std::move(kept)}};
    if (rateUs) features["RateUs"] = *rateUs;
    // Taken after every read above, which point into the old "features".
    root["features"] = std::move(features);

    // Bounded before the cast: a saved play time can be huge, negative or not a number.
    float ratio = playTime / CompensationSecondsPerUpgrade;
    // 9000 s give 2.5 and so 2 hours, 200000 s give about 55.6 and so 24, and 1800 s give 0.5 and
    // so 0, which erases the member. Not-a-number fails both comparisons and also gives 0.
    int hours = ratio >= MaxCompensationUpgrades ? MaxCompensationUpgrades : ratio > 0 ? static_cast<int>(ratio) : 0;
    if (hours <= 0)
        root.erase("pendingMigrationCompensationHours");
    else
        root["pendingMigrationCompensationHours"] = hours;
}

namespace UserSaveMigration {

std::filesystem::path ProfilePath(std::string_view userId, std::string_view extension) {
    return CloudSavePaths::UsersRoot() / (CloudSavePaths::SanitizeUserId(userId) + std::string(extension));
}

bool TryMigrateGuestSaveToGoogle(const std::string& guest, const std::string& google) {
    // Refused and Failed both come back as false; a caller that must tell them apart calls
    // MigrateGuestSave.
    return MigrateGuestSave(guest, google) == MigrationOutcome::Moved;
}

MigrationOutcome MigrateGuestSave(const std::string& guest, const std::string& google) {
    if (guest.empty() || google.empty() || guest == google) return MigrationOutcome::Refused;
    auto source = CloudSavePaths::WorldFolder(guest);
    auto target = CloudSavePaths::WorldFolder(google);
    // A world folder or a single profile file is enough to count as a save of the target.
    bool targetHasSave = Storage::Exists(target);
    for (const char* ext : ProfileExtensions)
        targetHasSave = targetHasSave || Storage::Exists(ProfilePath(google, ext));
    if (targetHasSave) {
        Log::Warning(
            "[Auth][Migration] Google account {} already has its own save on this device - leaving guest save "
            "{} untouched instead of overwriting it.",
            google, guest);
        return MigrationOutcome::Refused;
    }
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
    // Throws for a step that did not happen, so that the catch below is the one place that undoes.
    // A pair is recorded only after its move, so the undo leaves alone what never moved.
    auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        IoStatus status = Storage::Rename(from, to);
        // A rename whose folder sync failed has still moved the file.
        if (!status && (Storage::Exists(from) || !Storage::Exists(to))) throw std::runtime_error(status.error);
        moved.emplace_back(from, to);
    };
    // If both profiles have moved and the world folder then fails, ".bin" goes back first and
    // ".json" after it.
    try {
        for (const char* ext : ProfileExtensions)
            if (Storage::Exists(ProfilePath(guest, ext))) move(ProfilePath(guest, ext), ProfilePath(google, ext));
        if (Storage::Exists(source)) move(source, target);
    } catch (const std::exception& e) {
        Log::Warning("[Auth][Migration] Failed to migrate guest save {} -> {}: {}", guest, google, e.what());
        // Undone in reverse, so the guest keeps a whole save and the next launch tries again.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            if (IoStatus status = Storage::Rename(it->second, it->first); !status)
                Log::Error("[Auth][Migration] Could not move {} back: {}", it->second.string(), status.error);
        return MigrationOutcome::Failed;
    }
    Log::Info("[Auth][Migration] Migrated guest save {} -> Google account {}.", guest, google);
    return MigrationOutcome::Moved;
}

}  // namespace UserSaveMigration
