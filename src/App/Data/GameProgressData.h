// The play session's progress as the profile's "Game" section, with its nested records, its reader and the
// conversions from and to the session's own record.
// Rule: ToGameSnapshot copies, so the loaded section can still be written back unchanged after a failed start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "App/Data/SaveJson.h"
#include "App/Data/UserProgressData.h"
#include "Game/Common/PlayerProgressSaveData.h"

struct GameProgressKillBonuses {
    float maxHp = 0, hpRegen = 0, thresherPower = 0, drillPower = 0, sawPower = 0, laserTurret = 0, missileTurret = 0,
          droneDamage = 0;

    std::shared_ptr<GameProgressKillBonuses> Clone() const { return std::make_shared<GameProgressKillBonuses>(*this); }
    static std::shared_ptr<GameProgressKillBonuses> ParseFromJson(const SaveReader& in);
    static std::shared_ptr<GameProgressKillBonuses> FromGameSnapshot(const KillBonusesSaveData& bonuses);
    KillBonusesSaveData ToGameSnapshot() const;
    JsonNode ToJson() const;
};

struct GameProgressConstructionSite {
    int32_t stageIndex = 0;
    std::optional<IntMap> deposited;  // resource type name -> amount paid into the current stage

    std::shared_ptr<GameProgressConstructionSite> Clone() const {
        return std::make_shared<GameProgressConstructionSite>(*this);
    }
    static std::shared_ptr<GameProgressConstructionSite> ParseFromJson(const SaveReader& in);
    static std::shared_ptr<GameProgressConstructionSite> FromGameSnapshot(const ConstructionSiteSaveData& site);
    ConstructionSiteSaveData ToGameSnapshot() const;
    JsonNode ToJson() const;
};

struct GameProgressBaseLoadout {
    std::optional<IntMap> tiers;
    std::optional<FloatMap> hp;

    std::shared_ptr<GameProgressBaseLoadout> Clone() const { return std::make_shared<GameProgressBaseLoadout>(*this); }
    static std::shared_ptr<GameProgressBaseLoadout> ParseFromJson(const SaveReader& in);
    static std::shared_ptr<GameProgressBaseLoadout> FromGameSnapshot(const BaseLoadoutSaveData& loadout);
    BaseLoadoutSaveData ToGameSnapshot() const;
    JsonNode ToJson() const;
};

struct GameProgressData : FeatureProgressData {
    GameProgressData() { type = FeatureId::Game; }

    float logicalX = 0;
    float logicalZ = 0;
    std::optional<IntMap> moduleTiers;
    int32_t chassisTier = 0;
    float currentHpFraction = 1;
    int32_t totalEnemiesKilled = 0;
    std::shared_ptr<JsonNode> bossRewards;  // the boss-reward record as an object, or none
    std::shared_ptr<GameProgressKillBonuses> bonuses;
    std::optional<OrderedMap<std::string, std::shared_ptr<GameProgressConstructionSite>>> constructionSites;
    std::optional<std::vector<std::string>> defeatedBossIds;
    std::optional<std::vector<int32_t>> openedWallPassageIds;
    float currentPopulation = 10;
    std::optional<OrderedMap<std::string, std::shared_ptr<GameProgressBaseLoadout>>> baseLoadouts;
    int64_t lastProductionTickUtcTicks = 0;
    bool ufoRepaired = false;
    // The section as the profile held it, when it was read from one; never written.
    std::shared_ptr<const JsonNode> asRead;
    // The entries of the maps of sites and bases whose read mended a value, by their place in the section (as
    // "/baseLoadouts/MainOutpost"); never written.
    std::set<std::string> mendedOnRead;

    // A deep copy: new containers, copies of every nested record.
    std::shared_ptr<FeatureProgressData> MakeClone() const override;
    void CopyPropertiesTo(FeatureProgressData& target) const override;
    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<GameProgressData> ParseFromJson(const SaveReader& in);

    // Keeps, as they were, the entries of the maps of sites, bases and module lines (and of the maps within them)
    // under a key the session did not take from the loaded record (an id this world does not have), so that its
    // saves carry them through; the keys newly kept, grouped by the path of their map in the section.
    std::vector<std::pair<std::string, std::vector<std::string>>> KeepUntaken(const PlayerProgressSaveData& taken);
    // The tiers of module lines, of the chassis and of a base's buildings that the session took as another tier than
    // the record held (one its line or table lacks, which the session reads as the first): one line each, naming the
    // field.
    std::vector<std::string> TiersTakenOtherwise(const PlayerProgressSaveData& taken) const;

    static std::shared_ptr<GameProgressData> FromGameSnapshot(const PlayerProgressSaveData& snapshot);
    // A new session record; nothing in it is shared with the section.
    PlayerProgressSaveData ToGameSnapshot() const;
};
