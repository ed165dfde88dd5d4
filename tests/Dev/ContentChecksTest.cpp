/*
 * Runs CheckContent over asset folders made for the purpose and looks for the expected lines in
 * the report it returns. Two fixtures plant many faults at once, one in a mostly handwritten
 * folder and one in copies of the shipped balance and journal; their tests then each read one
 * group of problems, with untouched neighbours as counterexamples. Smaller tests cover the bold
 * font and the generation of the world. One test turns the other way and scans the game's sources,
 * so that the checker's own lists of terms, addresses and sounds keep up with the code.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "App/Common/AudioFeature.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "LogGuard.h"
#include "TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;

// Whether some line holds every one of the parts.
bool Holds(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    // The parts may stand in any order but must share one line, so two unrelated problems cannot
    // together pass for the expected one.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::all_of(parts.begin(), parts.end(),
                           [&](const std::string& part) { return line.find(part) != std::string::npos; });
    });
}

// A small asset folder with one fault of each kind that the template, translation, term, key, address, sound and
// balance checks look for.
class BrokenContent : public ::testing::Test {
protected:
    void SetUp() override {
        // French is listed and gets no folder at all, which must be reported as such and not as a
        // long list of absent terms.
        Write("Localization/Languages.json", R"({"en": "English", "de": "German", "fr": "French"})");
        Write("Localization/en/Area.json", R"({"a/greeting": "Hello {0}", "a/two": "Two", "a/three": "Three"})");
        // Four faults in one file: the greeting drops {0}, the star is a character the fonts lack,
        // a/stale has no English counterpart, and a/three is absent.
        Write("Localization/de/Area.json", R"({"a/greeting": "Hallo", "a/two": "Zwei \u2605", "a/stale": "Alt"})");
        // Not listed; its two names the same as the English three, which its story quest shows as it lacks a/three.
        Write("Localization/nl/Area.json", R"({"a/greeting": "Hallo {0}", "a/two": "three"})");
        // The two quests come from different documents. In English their titles are "Three" and
        // "Two", in German "Three" (borrowed from English) and "Zwei" with a star, so Dutch is
        // where they meet.
        Write("Content/StoryQuests.json", R"({"quests": [{"id": "a_story", "title": "a/three"}]})");
        Write("Content/DravikQuestContent.json", R"({"quests": [{"id": "a_note", "title": "a/two"}]})");
        // One unknown term sits in a description and one under a "term" key, while a/two exists
        // and must pass.
        Write("Content/Thing.json",
              R"({"items": [{"title": "a/two", "description": "a/unwritten"}, {"term": "a/category/Gone"}]})");
        // The same key appears twice and its template does not exist. As no other key is
        // registered, the keys that code asks for are absent as well.
        Write("Resources/DefaultAppConfig.json", R"({"uiTemplateConfig": {"entries": [
            {"key": "MetaUiPanel", "address": "App/UI/Gone"}, {"key": "MetaUiPanel", "address": "App/UI/Gone"}]}})");
        Write("Game/Prefabs/Zones/Ufo.prefab",
              R"({"name": "CrashedUfo", "components": [{"type": "CrashedUfoInteractable", "requiredSawTier": 11}]})");
        // The first zone names a template that is not there. The second does too, but its
        // "construction" entry excuses it.
        Write("Balance/Dravik/Turrets.json", R"({"zones": [{"missilePrefab": "Game/Prefabs/Gone.prefab"},
            {"construction": {}, "spawnPrefab": "Game/Prefabs/Zones/SelfBuilt.prefab"}]})");
        // The shipped world balance makes the gate to the second region take drill tier 3, so this
        // 4 contradicts it.
        Write("Balance/Dravik/WorldConfig.json", R"({"innerWallPassageRequiredDrillTier": 4})");
        // The catalog has the chief's voice and not the soldier's. That the chief's sound file is
        // missing is no matter for the voice check, which asks just for the id.
        Write("Resources/Audio/UiSoundCatalog.json", R"({"entries": [{"id": "Voice_Chief", "address": "Gone.wav"}]})");
        Write("Content/StoryCharacters.json", R"({"characters": [{"id": "Chief", "voice": "Voice_Chief"},
            {"id": "Soldier", "voice": "Voice_Soldier"}, {"id": "Driver"}]})");
        Write("Game/Prefabs/UnknownPart.prefab", R"({"name": "A", "components": [{"type": "NoSuchComponent"}]})");
        Write("Game/Prefabs/Misspelt.prefab",
              R"({"name": "B", "components": [{"type": "CrashedUfoInteractable", "requiredSawTeir": 3}]})");
        Write("Game/Prefabs/Orphan.prefab", R"({"extends": "Game/Prefabs/Gone.prefab"})");
        // The sound template among the broken ones: neither the template check nor the check of
        // the addresses that code loads may name it.
        Write("Game/Prefabs/Dravik.prefab", R"({"name": "Dravik"})");
        // The root label's stars must be reported, while the child's "3/5" uses plain characters
        // and must not be.
        Write("App/UI/Rating.json", R"({"name": "Rating", "components": [{"type": "RectTransform"},
            {"type": "Label", "text": "\u2605\u2605\u2605"}], "children": [{"name": "Plain", "components": [
            {"type": "RectTransform"}, {"type": "Label", "text": "3/5"}]}]})");
        Write("Game/Prefabs/Badge.prefab", R"({"name": "Badge", "components": [{"type": "RectTransform"},
            {"type": "Image", "sprite": "Icons/Gone.png"}]})");

        // The shipped module prices with the drill's tier 2 charged in gold, which grows only in the last region.
        std::ifstream modulesIn(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Balance/Dravik/ModuleRegistry.json");
        Json modules = Json::parse(modulesIn);
        // The else below belongs to the inner if. Tier 2 has its whole price replaced by gold,
        // whereas tier 3 has just its iron raised and keeps its other costs, so it can fail both
        // for sapphire and for an amount of 7000 against a storage of 6000.
        for (Json& line : modules["lines"])
            for (Json& tier : line["tiers"])
                if (line["lineId"] == "drill" && tier["tier"] == 2)
                    tier["upgradeCost"] = {{"gold", 200}};
                else if (line["lineId"] == "drill" && tier["tier"] == 3)
                    tier["upgradeCost"]["iron"] = 7000;
        Write("Balance/Dravik/ModuleRegistry.json", modules.dump(2));
        // The shipped bases and buildings, so that the first base's ore storage (6000 at the top) holds the price.
        for (const char* name : {"BuildingRegistry", "ZoneCatalog", "ChassisConfig"}) {
            std::ifstream shipped(std::filesystem::path(DRAVIK_SOURCE_ASSETS) /
                                  fmt::format("Balance/Dravik/{}.json", name));
            Write(fmt::format("Balance/Dravik/{}.json", name),
                  std::string(std::istreambuf_iterator<char>(shipped), {}));
        }

        // The shipped world balance with no sapphire in the first region, whose budget shrinks to match, and its
        // own price table's drill tier 2 on sale only behind the inner wall, which play does not go by.
        std::ifstream in(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Balance/Dravik/FixedWorldBalance.json");
        Json balance = Json::parse(in);
        // This column is changed to show that it is ignored: the tests expect no problem that
        // speaks of a tier being on sale.
        for (Json& price : balance["upgradePrices"])
            if (price["lineId"] == "drill" && price["tier"] == 2) price["availableAfterEntering"] = "Second";
        for (Json& region : balance["regions"]) {
            if (region["region"] != "First") continue;
            // The sites to keep are gathered in a new array and assigned after the loop, since
            // replacing the array while walking it would leave the loop's references dangling.
            // With a budget of 40 and 3 sapphire sites, the region would end up with 37.
            Json kept = Json::array();
            for (Json& site : region["resourceSites"])
                if (site["resource"] == "Sapphire")
                    region["siteBudget"] = region["siteBudget"].get<int>() - site["count"].get<int>();
                else
                    kept.push_back(site);
            region["resourceSites"] = kept;
        }
        Write("Balance/Dravik/FixedWorldBalance.json", balance.dump(2));

        // The root is shared by the whole process, so it is switched once the files are written
        // and put back after the check. Left in place, it would make later tests read this folder.
        AssetPaths::SetRoot(folder.path);
        AllowLoggedErrors(true);  // the broken templates log theirs, which the report holds
        // The names pick the checks to run. A test that expects a problem from another check needs
        // that check's name added here.
        report = CheckContent({"templates", "languages", "glyphs", "named terms", "code terms", "interface keys",
                               "code addresses", "document addresses", "gate tiers", "sound ids", "quest titles"});
        AllowLoggedErrors(false);
        AssetPaths::SetRoot(AssetPaths::DefaultRoot());
    }

    // An output stream does not create folders, so the parents are made first. Writing to an
    // address again replaces the earlier text.
    void Write(const std::string& address, const std::string& text) {
        std::filesystem::path file = folder / address;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    TempFolder folder;
    ContentReport report;
};

}  // namespace

// An unknown component type, an unknown field and a missing base template are three separate ways
// to fail. The last gives a line about the missing base and one that names the template which
// could not be built.
TEST_F(BrokenContent, EveryTemplateIsBuiltAndAnUnknownPartOrFieldFails) {
    EXPECT_TRUE(Holds(report.problems, {"UnknownPart.prefab", "NoSuchComponent"}));
    EXPECT_TRUE(Holds(report.problems, {"Misspelt.prefab", "requiredSawTeir"}));
    EXPECT_TRUE(Holds(report.problems, {"Orphan.prefab", "Game/Prefabs/Gone.prefab"}));
    EXPECT_TRUE(Holds(report.problems, {"Game/Prefabs/Orphan.prefab: cannot be instantiated"}));
    EXPECT_FALSE(Holds(report.problems, {"Dravik.prefab"}));
}

TEST_F(BrokenContent, TranslationsHaveEnglishsTermsAndPlaceholders) {
    EXPECT_TRUE(Holds(report.problems, {"Localization/de/Area.json", "a/greeting", "placeholders none", "{0}"}));
    EXPECT_TRUE(Holds(report.problems, {"Localization/de/Area.json", "a/stale", "not an English term"}));
    // One star gives two problems, as the regular and the bold face are checked apart.
    EXPECT_TRUE(Holds(report.problems, {"Localization/de/Area.json", "a/two", "the font lacks", "U+2605"}));
    EXPECT_TRUE(Holds(report.problems, {"Localization/de/Area.json", "a/two", "the bold font lacks", "U+2605"}));
    EXPECT_TRUE(Holds(report.problems, {"Localization/fr", "no folder"}));
    EXPECT_TRUE(Holds(report.problems, {"App/UI/Rating.json: the label", "font lacks: U+2605"}));
    EXPECT_FALSE(Holds(report.problems, {"3/5"}));
    // The count goes by English's terms: German also has three entries, but a/stale does not make
    // up for the absent a/three.
    EXPECT_TRUE(Holds(report.problems, {"Localization/de lacks 1 of 3 terms: a/three"}));
    // Dutch is not in the list of languages, yet its folder is held to the same terms.
    EXPECT_TRUE(Holds(report.problems, {"Localization/nl lacks 1 of 3 terms: a/three"}));
    // Gaps in a translation count as problems here; none of them may be softened to a note.
    EXPECT_TRUE(report.notes.empty());
}

TEST_F(BrokenContent, NoTwoQuestsShareATitleInAnyLanguage) {
    // The Dutch title is "three" and the English one it meets is "Three", so a difference in
    // capitals does not keep two titles apart.
    EXPECT_TRUE(Holds(report.problems, {"Localization/nl: the story quest a_story and the notebook quest a_note",
                                        "both titled \"three\""}));
    EXPECT_FALSE(Holds(report.problems, {"Localization/en:", "titled"}));
    EXPECT_FALSE(Holds(report.problems, {"Localization/de:", "titled"}));
}

TEST_F(BrokenContent, TermsKeysAndAddressesThatContentNamesMustExist) {
    EXPECT_TRUE(Holds(report.problems, {"Content/Thing.json", "\"a/unwritten\"", "no English text"}));
    EXPECT_TRUE(Holds(report.problems, {"Content/Thing.json", "\"a/category/Gone\"", "no English text"}));
    EXPECT_FALSE(Holds(report.problems, {"Content/Thing.json", "\"a/two\""}));
    EXPECT_TRUE(Holds(report.problems, {"DefaultAppConfig", "\"MetaUiPanel\" is registered twice"}));
    EXPECT_TRUE(Holds(report.problems, {"DefaultAppConfig", "missing template App/UI/Gone"}));
    EXPECT_TRUE(Holds(report.problems, {"DefaultAppConfig", "lacks the key \"NotebookWindow\""}));
    EXPECT_TRUE(Holds(report.problems, {"Balance/Dravik/Turrets.json", "missing asset Game/Prefabs/Gone.prefab"}));
    EXPECT_FALSE(Holds(report.problems, {"SelfBuilt"}));  // a construction zone's template is never spawned
    EXPECT_TRUE(Holds(report.problems, {"Game/Prefabs/Badge.prefab", "missing asset Icons/Gone.png"}));
}

TEST_F(BrokenContent, WhatCodeLoadsOrShowsByItselfMustExist) {
    // The folder holds no scenes, so an asset that code loads by a fixed address is reported even
    // though no document mentions it.
    EXPECT_TRUE(Holds(report.problems, {"code loads the missing asset Scenes/Boot"}));
    EXPECT_TRUE(Holds(report.problems, {"code loads the missing asset Resources/Audio/GameSoundCatalog"}));
    EXPECT_FALSE(Holds(report.problems, {"missing asset Game/Prefabs/Dravik.prefab"}));
    EXPECT_TRUE(
        Holds(report.problems, {"code builds the address", "Game/Prefabs/ResourceEntities/DepositIron.prefab"}));
    // This address is built from the id in StoryCharacters.json, so a character added there brings
    // a new asset that must exist.
    EXPECT_TRUE(Holds(report.problems, {"code builds the address", "Game/Story/Characters/Chief"}));
    EXPECT_TRUE(Holds(report.problems, {"code names the term \"ui/dravik_story/kills\""}));
    EXPECT_TRUE(Holds(report.problems, {"code builds the term \"content/module/drill/name\""}));
    EXPECT_TRUE(Holds(report.problems, {"code builds the term \"content/resource/water/name\""}));
    // A catalog that exists but lacks an id and a catalog that is absent altogether are told
    // apart; the next line expects the second kind.
    EXPECT_TRUE(Holds(report.problems, {"UiSoundCatalog", "lacks the sound id \"ButtonTap\""}));
    EXPECT_TRUE(Holds(report.problems, {"GameSoundCatalog", "is missing"}));
}

TEST_F(BrokenContent, EveryStoryVoiceIsAnInterfaceSound) {
    EXPECT_TRUE(
        Holds(report.problems, {"StoryCharacters.json", "Soldier", "\"Voice_Soldier\"", "UiSoundCatalog lacks"}));
    EXPECT_FALSE(Holds(report.problems, {"StoryCharacters.json", "Chief"}));
    EXPECT_FALSE(Holds(report.problems, {"StoryCharacters.json", "Driver"}));  // a silent character names no voice
}

TEST_F(BrokenContent, EveryTierThatAGateOrTheUfoNeedsIsPayableFromTheNearSide) {
    // Gold replaced the price of tier 2, and it is reported although the gate takes tier 3: each
    // tier on the way there must be payable on the near side too.
    EXPECT_TRUE(Holds(report.problems,
                      {"ModuleRegistry.json", "gate to the Second region", "drill tier 2", "Gold grows only beyond"}));
    // Tier 3 fails twice, for what its price is made of and for how much of it there is, and both
    // problems must be reported.
    EXPECT_TRUE(Holds(report.problems, {"gate to the Second region", "drill tier 3", "Sapphire grows only beyond"}));
    EXPECT_TRUE(
        Holds(report.problems, {"gate to the Second region", "drill tier 3", "costs 7000 Iron", "store at most 6000"}));
    EXPECT_FALSE(Holds(report.problems, {"gate to the Ice region", "Sapphire"}));  // the second region has it
    EXPECT_FALSE(Holds(report.problems, {"on sale only"}));
    EXPECT_TRUE(Holds(report.problems, {"gate to the Second region", "takes drill tier 3", "says 4"}));
    // The shipped saw line that the fixture copies has no tier 11, so the UFO asks for something
    // that cannot be bought.
    EXPECT_TRUE(Holds(report.problems, {"crashed UFO", "saw tier 11, which has no price"}));
}

namespace {

// The source text with its comments and include lines blanked, so that only what code really names is read.
std::string CodeOf(const std::filesystem::path& file) {
    // Works line by line: blank lines and those that start with //, * or #include are dropped. The
    // line break is kept so that the end of one line does not run into the next.
    std::ifstream in(file);
    std::string code;
    for (std::string line; std::getline(in, line);) {
        std::string_view text = line;
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos || text.substr(first).starts_with("//") ||
            text.substr(first).starts_with("#include") || text.substr(first).starts_with("*"))
            continue;
        // Cuts at the slashes only with a space on both sides, so a "://" inside a string
        // survives.
        if (size_t comment = line.find(" // "); comment != std::string::npos) line.resize(comment);
        code += line + "\n";
    }
    return code;
}

// Gives each distinct text once. A group that took no part in a match comes back as an empty
// string, which a caller using alternatives has to skip.
std::set<std::string> Matches(const std::string& code, const std::regex& pattern, int group) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern); it != std::sregex_iterator(); ++it)
        found.insert((*it)[group].str());
    return found;
}

}  // namespace

// The content check can only hold the assets to what it knows code names, so its lists must cover every term, asset
// address and sound id written in the game's sources. Addresses and terms that code builds from ids are checked by
// the families themselves.
TEST(ContentCheckLists, CoverEveryTermAddressAndSoundIdThatTheSourcesName) {
    // Needs a lower-case start and at least one slash: "ui/dravik_story/kills" is a term,
    // "Balance/Dravik" is not. It also catches "application/zip", which is why that stands among
    // the exceptions.
    const std::regex term(R"re("([a-z][a-z0-9_]*(/[A-Za-z0-9_.\-]+)+)")re");
    // Text("kills") yields "kills" in group 2. The word boundary keeps out longer function names
    // that merely end in Text or Format.
    const std::regex storyText(R"re(\b(Format|Text)\("([a-z_]+)")re");
    // The last character before the closing quote must be a letter or digit, so a prefix such as
    // "Game/Prefabs/", to which code adds an id, is not taken for an address.
    const std::regex address(
        R"re("((App|Game|Models|Icons|Audio|Ui|Resources|Balance|Content|Scenes|Terrain|Materials|Settings)/[A-Za-z0-9_./\-]*[A-Za-z0-9])")re");
    // A call leaves the sound id in group 2, an assignment to a name ending in SoundId or LoopId
    // leaves it in group 4. The gap before the quote may span lines, so a wrapped call is found
    // too, but it stops at a semicolon or at the first quote.
    const std::regex sound(
        R"re((WorldSounds::Play|PlaySound|PlayUiSound|PlayWorldSound|StartLoopingWorldSound)\([^;"]*"([A-Za-z_]+)"|(SoundId|LoopId) = "([A-Za-z_]+)")re");
    // Texts that look like terms or addresses and are neither, and names declared for a template no code loads.
    const std::set<std::string> notNamed{"application/zip", "Balance/Dravik", "App/Market/RewardItemSmall",
                                         "Game/Prefabs/UI/ResourceHud.prefab"};
    std::set<std::string> terms(CodeTerms().begin(), CodeTerms().end());
    std::set<std::string> addresses(CodeAddresses().begin(), CodeAddresses().end());
    std::set<std::string> sounds(SoundIds::Ui.begin(), SoundIds::Ui.end());
    sounds.insert(SoundIds::World.begin(), SoundIds::World.end());

    // Taken from the assets folder's parent, so src has to lie beside the assets in the source
    // tree.
    std::filesystem::path sources = std::filesystem::path(DRAVIK_SOURCE_ASSETS).parent_path() / "src";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        // The generic form has forward slashes on every platform, which the prefixes and the file
        // name compared below depend on.
        std::string relative = std::filesystem::relative(entry.path(), sources).generic_string();
        // The engine names no game asset, and the level tools are not part of the game.
        if (!entry.is_regular_file() || relative.starts_with("Engine/") || relative.starts_with("SplineTools/"))
            continue;
        ++files;
        std::string code = CodeOf(entry.path());
        for (const std::string& found : Matches(code, term, 1))
            EXPECT_TRUE(terms.contains(found) || notNamed.contains(found))
                << relative << " names the term " << found << ", which the code terms check does not list";
        // The story's quest feature names its texts by the key under its own root.
        if (relative == "App/Story/StoryQuestFeature.cpp") {
            for (const std::string& key : Matches(code, storyText, 2)) {
                EXPECT_TRUE(terms.contains("ui/dravik_story/" + key))
                    << relative << " names the term ui/dravik_story/" << key
                    << ", which the code terms check does not list";
            }
        }
        for (const std::string& found : Matches(code, address, 1)) {
            if (found.ends_with(".h") || found.ends_with(".cpp")) continue;
            // Code may leave out the leading "Resources/": "Audio/GameSoundCatalog" is covered by
            // the listed "Resources/Audio/GameSoundCatalog".
            EXPECT_TRUE(addresses.contains(found) || addresses.contains("Resources/" + found) ||
                        notNamed.contains(found))
                << relative << " names the asset " << found << ", which the code addresses check does not list";
        }
        // Each match fills just one of the two groups, so the other pass sees an empty string for
        // it and skips it.
        for (int group : {2, 4})
            for (const std::string& found : Matches(code, sound, group)) {
                if (found.empty()) continue;
                EXPECT_TRUE(sounds.contains(found)) << relative << " plays the unlisted sound " << found;
            }
    }
    // A wrong source folder or too broad a filter would leave little to compare, and the test
    // would pass without having looked at anything.
    EXPECT_GT(files, 100);
}

// Labels may be bold, so a character that only the regular face has still shows as a gap somewhere.
TEST(GlyphCheck, ACharacterThatTheBoldFaceLacksFails) {
    // DejaVu Sans has the star and Play Bold does not. Copied in under the name of the regular
    // face, it leaves the bold face as the one that can fail.
    const std::filesystem::path wide = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::filesystem::path bold = "/usr/share/fonts/truetype/play/Play-Bold.ttf";
    if (!std::filesystem::exists(wide) || !std::filesystem::exists(bold)) GTEST_SKIP() << "needs DejaVu Sans and Play";
    TempFolder folder;
    std::filesystem::create_directories(folder / "Fonts");
    std::filesystem::create_directories(folder / "Localization/en");
    std::filesystem::copy_file(wide, folder / "Fonts/Play-Regular.ttf");
    std::filesystem::copy_file(bold, folder / "Fonts/Play-Bold.ttf");
    std::ofstream(folder / "Localization/Languages.json") << R"({"en": "English"})";
    std::ofstream(folder / "Localization/en/Area.json") << R"({"a/star": "\u2605", "a/plain": "Plain"})";
    AssetPaths::SetRoot(folder.path);
    ContentReport report = CheckContent({"glyphs"});
    AssetPaths::SetRoot(AssetPaths::DefaultRoot());
    // Exactly one problem: the regular face has the star, the plain text passes in both faces, and
    // the rest of the content, absent from this folder, is not looked at because only the glyph
    // check was asked for.
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("\"a/star\" needs characters that the bold font lacks: U+2605"),
              std::string::npos)
        << report.problems[0];
}

namespace {

// The shipped balance and journal with one fault of each kind that the reach checks look for.
class UnreachableContent : public ::testing::Test {
protected:
    void SetUp() override {
        // Quests are found by id, and an id that is no longer there changes nothing. The fault
        // then goes missing from the report, and the test that expects it fails.
        Edit("Content/DravikQuestContent.json", [](Json& quests) {
            for (Json& quest : quests["quests"]) {
                if (quest["id"] == "hoard") quest["amount"] = 100000;
                if (quest["id"] == "roomy_quarters") quest["amount"] = 9;
                if (quest["id"] == "small_colony") quest["amount"] = 5000;
            }
        });
        // Empties the first reward set of the pool, which the test below expects to be "ore_rush";
        // reordering the shipped pool would break that.
        Edit("Content/DravikBattlePassContent.json",
             [](Json& pass) { pass["rewardSetPool"][0]["tiers"] = Json::array(); });
        // Tiers are picked by position, so index 4 is the drill's tier 5. The generator's top
        // output drops to 1, far below what the lines draw together.
        Edit("Balance/Dravik/ModuleRegistry.json", [](Json& modules) {
            for (Json& line : modules["lines"]) {
                if (line["lineId"] == "drill") line["tiers"][4]["upgradeCost"] = {{"ruby", 999999}};
                if (line["lineId"] == "generator") line["tiers"].back()["energyOutput"] = 1;
            }
        });
        // Index 1 is tier 2. Food is a valid price to write down, but no site in the world yields
        // it.
        Edit("Balance/Dravik/ChassisConfig.json", [](Json& chassis) {
            chassis["tiers"][1]["upgradeCost"] = {{"food", 5}};
        });
        // The hab's top tier alone now draws 999 power, which pushes an outpost with all its
        // buildings at the top beyond its supply.
        Edit("Balance/Dravik/BuildingRegistry.json", [](Json& buildings) {
            for (Json& line : buildings["lines"]) {
                if (line["lineId"] == "farm")
                    for (Json& tier : line["tiers"]) tier["foodPerHour"] = 0;
                if (line["lineId"] == "hab") line["tiers"].back()["electricityCost"] = 999;
            }
        });
        // These are copied as shipped, so a problem in the report stems from the edits above.
        for (const char* name : {"ZoneCatalog", "FixedWorldBalance", "GameBalanceConfig"})
            Edit(fmt::format("Balance/Dravik/{}.json", name), [](Json&) {});
        AssetPaths::SetRoot(folder.path);
        report = CheckContent({"notebook targets", "top tiers"});
        AssetPaths::SetRoot(AssetPaths::DefaultRoot());
    }

    // Copies a shipped document into the folder, changed.
    void Edit(const std::string& address, const std::function<void(Json&)>& change) {
        // Reads from the source assets and not through the asset root, so each call starts from
        // the shipped text, not from an earlier edit. A document that is missing or malformed
        // makes the parse throw, which fails the test.
        std::ifstream in(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / address);
        Json json = Json::parse(in);
        change(json);
        std::filesystem::create_directories((folder / address).parent_path());
        std::ofstream(folder / address) << json.dump(2);
    }

    TempFolder folder;
    ContentReport report;
};

}  // namespace

TEST_F(UnreachableContent, EveryNotebookTargetIsWithinWhatPlayCanGive) {
    // The limits in these messages, 24000 for storage and tier 4 for the hab, come from the
    // shipped balance and have to be updated here when it changes.
    EXPECT_TRUE(Holds(report.problems, {"\"hoard\"", "hold 100000", "store at most 24000"}));
    EXPECT_TRUE(Holds(report.problems, {"\"roomy_quarters\"", "hab tier 9", "top tier is 4"}));
    EXPECT_TRUE(Holds(report.problems, {"\"small_colony\"", "population of 5000", "house at most"}));
    EXPECT_TRUE(Holds(report.problems, {"DravikBattlePassContent.json", "\"ore_rush\" has no levels"}));
    // Two quests that were left alone must stay out of the report, which shows that the check does
    // not simply flag every target.
    EXPECT_FALSE(Holds(report.problems, {"\"stockpile\""}));
    EXPECT_FALSE(Holds(report.problems, {"\"armoured_hull\""}));
}

TEST_F(UnreachableContent, EveryTierIsPaidInWhatTheWorldYieldsAndCanBePowered) {
    EXPECT_TRUE(Holds(report.problems, {"ModuleRegistry: drill tier 5 costs 999999 Ruby", "store at most"}));
    EXPECT_TRUE(Holds(report.problems, {"ChassisConfig: tier 2 costs Food, which the world does not yield"}));
    EXPECT_TRUE(Holds(report.problems, {"every line at its top tier needs", "the top generator gives"}));
    EXPECT_TRUE(Holds(report.problems, {"MainOutpost with every building at its top tier needs", "power"}));
    // Tier 4 keeps its shipped price next to the spoilt tier 5, so the fault must not spread to
    // its neighbour.
    EXPECT_FALSE(Holds(report.problems, {"drill tier 4"}));
    EXPECT_FALSE(Holds(report.problems, {"people"}));
}

// The world of a new game is generated from the folder's balance documents: one missing, or one that the layout
// cannot place, fails the check.
TEST(WorldCheck, AMissingDocumentOrAZoneWithNoRoomFails) {
    // Each case gets a fresh folder, and the shipped one comes first to show that these three
    // documents are enough for a world. An empty list of expected parts stands for a report
    // without problems.
    struct Case {
        const char* name;
        bool withBalance;
        float outpostRadius;  // of FarOutpostA; 0 keeps the shipped one
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"shipped", true, 0, {}},
        {"no world balance", false, 0, {"Balance/Dravik/FixedWorldBalance.json: is missing or not valid"}},
        {"an outpost wider than its region", true, 900, {"the world does not generate", "FarOutpostA"}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        auto copy = [&folder](const std::string& address, const std::function<void(Json&)>& change) {
            std::ifstream in(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / address);
            Json json = Json::parse(in);
            change(json);
            std::filesystem::create_directories((folder / address).parent_path());
            std::ofstream(folder / address) << json.dump(2);
        };
        copy("Balance/Dravik/WorldConfig.json", [](Json&) {});
        // A radius of 900 leaves FarOutpostA no place in its region, so the failure comes from the
        // layout, with all documents present and readable.
        copy("Balance/Dravik/ZoneCatalog.json", [&c](Json& zones) {
            for (Json& zone : zones["zoneTypes"])
                if (zone["id"] == "FarOutpostA" && c.outpostRadius > 0) zone["radius"] = c.outpostRadius;
        });
        if (c.withBalance) copy("Balance/Dravik/FixedWorldBalance.json", [](Json&) {});
        AssetPaths::SetRoot(folder.path);
        AllowLoggedErrors(true);  // a world placed without its balance may log its own, which the report holds
        ContentReport report = CheckContent({"world"});
        AllowLoggedErrors(false);
        AssetPaths::SetRoot(AssetPaths::DefaultRoot());
        // The shipped case needs its own branch, because Holds finds nothing in an empty report
        // even when no parts are asked for. The message's front() is evaluated only when the
        // expectation fails, and then there is at least one problem.
        if (c.expected.empty())
            EXPECT_TRUE(report.problems.empty()) << c.name << ": " << report.problems.front();
        else
            EXPECT_TRUE(Holds(report.problems, c.expected)) << c.name;
    }
}
