#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "LogGuard.h"
#include "TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;

// A small asset folder with one fault of each kind that the translation, term, key and balance checks look for.
class BrokenContent : public ::testing::Test {
protected:
    void SetUp() override {
        Write("Localization/Languages.json", R"({"en": "English", "de": "German", "fr": "French"})");
        Write("Localization/en/Area.json", R"({"a/greeting": "Hello {0}", "a/two": "Two", "a/three": "Three"})");
        Write("Localization/de/Area.json", R"({"a/greeting": "Hallo", "a/two": "Zwei \u2605", "a/stale": "Alt"})");
        Write("Content/Thing.json", R"({"items": [{"title": "a/two", "description": "a/unwritten"}]})");
        Write("Resources/DefaultAppConfig.json", R"({"uiTemplateConfig": {"entries": [
            {"key": "MetaUiPanel", "address": "App/UI/Gone"}, {"key": "MetaUiPanel", "address": "App/UI/Gone"}]}})");
        Write("Game/Prefabs/Zones/Ufo.prefab",
              R"({"name": "CrashedUfo", "components": [{"type": "CrashedUfoInteractable", "requiredSawTier": 11}]})");
        Write("Balance/Dravik/Turrets.json", R"({"zones": [{"missilePrefab": "Game/Prefabs/Gone.prefab"},
            {"construction": {}, "spawnPrefab": "Game/Prefabs/Zones/SelfBuilt.prefab"}]})");
        Write("Balance/Dravik/WorldConfig.json", R"({"innerWallPassageRequiredDrillTier": 4})");
        Write("Resources/Audio/UiSoundCatalog.json", R"({"entries": [{"id": "Voice_Chief", "address": "Gone.wav"}]})");
        Write("Content/StoryCharacters.json", R"({"characters": [{"id": "Chief", "voice": "Voice_Chief"},
            {"id": "Soldier", "voice": "Voice_Soldier"}, {"id": "Driver"}]})");

        // The shipped module prices with the drill's tier 2 charged in gold, which grows only in the last region.
        std::ifstream modulesIn(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Balance/Dravik/ModuleRegistry.json");
        Json modules = Json::parse(modulesIn);
        for (Json& line : modules["lines"])
            for (Json& tier : line["tiers"])
                if (line["lineId"] == "drill" && tier["tier"] == 2) tier["upgradeCost"] = {{"gold", 200}};
        Write("Balance/Dravik/ModuleRegistry.json", modules.dump(2));

        // The shipped world balance with no sapphire in the first region, whose budget shrinks to match, and its
        // own price table's drill tier 2 on sale only behind the inner wall, which play does not go by.
        std::ifstream in(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Balance/Dravik/FixedWorldBalance.json");
        Json balance = Json::parse(in);
        for (Json& price : balance["upgradePrices"])
            if (price["lineId"] == "drill" && price["tier"] == 2) price["availableAfterEntering"] = "Second";
        for (Json& region : balance["regions"]) {
            if (region["region"] != "First") continue;
            Json kept = Json::array();
            for (Json& site : region["resourceSites"])
                if (site["resource"] == "Sapphire")
                    region["siteBudget"] = region["siteBudget"].get<int>() - site["count"].get<int>();
                else
                    kept.push_back(site);
            region["resourceSites"] = kept;
        }
        Write("Balance/Dravik/FixedWorldBalance.json", balance.dump(2));

        AssetPaths::SetRoot(folder.path);
        ExpectLoggedError("Resources/Game/UiTemplateConfig was not found");  // the fixture has no game registry
        report = CheckContent(
            {"languages", "glyphs", "named terms", "interface keys", "document addresses", "gate tiers", "sound ids"});
        AssetPaths::SetRoot(AssetPaths::DefaultRoot());
    }

    void Write(const std::string& address, const std::string& text) {
        std::filesystem::path file = folder / address;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Whether some line holds every one of the parts.
    static bool Holds(const std::vector<std::string>& lines, std::vector<std::string> parts) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const std::string& part) { return line.find(part) != std::string::npos; });
        });
    }

    TempFolder folder;
    ContentReport report;
};

}  // namespace

TEST_F(BrokenContent, TranslationsAreComparedWithEnglishAndMissingTermsAreOnlyListed) {
    EXPECT_TRUE(Holds(report.problems, {"Localization/de/Area.json", "a/greeting", "placeholders none", "{0}"}));
    EXPECT_TRUE(Holds(report.problems, {"Localization/de/Area.json", "a/stale", "not an English term"}));
    EXPECT_TRUE(Holds(report.problems, {"Localization/de/Area.json", "a/two", "font lacks", "U+2605"}));
    EXPECT_TRUE(Holds(report.problems, {"Localization/fr", "no folder"}));
    EXPECT_TRUE(Holds(report.notes, {"Localization/de lacks 1 of 3 terms: a/three"}));
    EXPECT_FALSE(Holds(report.problems, {"a/three"}));
}

TEST_F(BrokenContent, TermsKeysAndAddressesThatContentNamesMustExist) {
    EXPECT_TRUE(Holds(report.problems, {"Content/Thing.json", "\"a/unwritten\"", "no English text"}));
    EXPECT_FALSE(Holds(report.problems, {"Content/Thing.json", "\"a/two\""}));
    EXPECT_TRUE(Holds(report.problems, {"DefaultAppConfig", "\"MetaUiPanel\" is registered twice"}));
    EXPECT_TRUE(Holds(report.problems, {"DefaultAppConfig", "missing template App/UI/Gone"}));
    EXPECT_TRUE(Holds(report.problems, {"DefaultAppConfig", "lacks the key \"NotebookWindow\""}));
    EXPECT_TRUE(Holds(report.problems, {"Balance/Dravik/Turrets.json", "missing asset Game/Prefabs/Gone.prefab"}));
    EXPECT_FALSE(Holds(report.problems, {"SelfBuilt"}));  // a construction zone's template is never spawned
}

TEST_F(BrokenContent, EveryStoryVoiceIsAnInterfaceSound) {
    EXPECT_TRUE(
        Holds(report.problems, {"StoryCharacters.json", "Soldier", "\"Voice_Soldier\"", "UiSoundCatalog lacks"}));
    EXPECT_FALSE(Holds(report.problems, {"StoryCharacters.json", "Chief"}));
    EXPECT_FALSE(Holds(report.problems, {"StoryCharacters.json", "Driver"}));  // a silent character names no voice
}

TEST_F(BrokenContent, EveryTierThatAGateOrTheUfoNeedsIsPayableFromTheNearSide) {
    EXPECT_TRUE(Holds(report.problems,
                      {"ModuleRegistry.json", "gate to the Second region", "drill tier 2", "Gold grows only beyond"}));
    EXPECT_TRUE(Holds(report.problems, {"gate to the Second region", "drill tier 3", "Sapphire grows only beyond"}));
    EXPECT_FALSE(Holds(report.problems, {"gate to the Ice region", "Sapphire"}));  // the second region has it
    EXPECT_FALSE(Holds(report.problems, {"on sale only"}));
    EXPECT_TRUE(Holds(report.problems, {"gate to the Second region", "takes drill tier 3", "says 4"}));
    EXPECT_TRUE(Holds(report.problems, {"crashed UFO", "saw tier 11, which has no price"}));
}
