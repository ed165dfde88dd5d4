// Every window and pop-up of the real application, in every language and at the three window sizes the game is
// checked at, read from the ui line's elements: nothing drawn over another unless it is meant to be, nothing past
// the screen's edge, no text past its box or cut by a mask, and no text drawn smaller than the interface's smallest
// size. The marks drawn in the world (a base's circle, a ruin's pad, the vehicle, the sign over a character) are read
// with them: no part of the HUD hides one, save a base's circle the vehicle has driven off, which is ground as the rest
// of the world is; the HUD is read so as the vehicle drives north off it. Meant overlaps are listed with their reasons.
// The game runs as a debug build, whose developer console (its button, frame counter and sheet) is read as the rest is,
// and which reaches the middle game; one start serves each language and size, so the 21 of them run side by side. The
// market's deal cards are read again with every deal a day can draw, and the messages of a damaged save, a failed
// start, a reset version and a cloud copy that cannot be applied through starts on files so damaged. The long lists are
// read step by step to their end, with every offer of the market tapped, its question and its rewards read; the start's
// splash, every line of the first conversations and the reward of the quest handed in are read as they come, and so are
// the rewards a day's VIP dividend, the ad deal, an ad's doubling, a notebook claim and a reset version's compensation
// bring, once their items have all popped in; a reward of more items than its window shows is read down to its last.
// Every quest's offer, and every hand-in whose goal a save can record met, is read line by line with each speaker; the
// wait window, which no play raises, is raised through its factory.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "../Engine/Localization/LocalizationProbe.h"
#include "App/CloudSave/CloudSaveArchive.h"
#include "App/CloudSave/CloudSaveService.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Data/CloudSavePaths.h"
#include "App/FakeGamesService.h"
#include "App/Market/MarketFeature.h"
#include "App/Market/MarketPopup.h"
#include "App/RateUs/RateUsFeature.h"
#include "App/Rewards/RewardPopup.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/StartupTasks.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserProgressFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Core/Clock.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/ScrollRect.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Story/StorySite.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/KillBonusStat.h"
#include "GameCore/Loc.h"
#include "GameCore/ResourceCatalog.h"
#include "LogGuard.h"
#include "OpenSite.h"
#include "RealApplication.h"
#include "StorageFaults.h"
#include "UiBox.h"
#include "Vantle/Core/EnumUtils.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

namespace {

using Box = UiBox;

// The common part; empty when they do not meet.
Box Intersect(const Box& a, const Box& b) {
    float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::max(0.0f, std::min(a.Right(), b.Right()) - x),
            std::max(0.0f, std::min(a.Bottom(), b.Bottom()) - y)};
}

// Whether the box lies inside the other, to a pixel.
bool Inside(const Box& inner, const Box& outer) {
    constexpr float slack = 1;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.Right() <= outer.Right() + slack &&
           inner.Bottom() <= outer.Bottom() + slack;
}

// An element as the rules read it: what a player sees of a text is its ink, of a button its rect.
struct Seen {
    std::string path, kind, view;
    bool window = false;  // on the windows' layer
    bool popup = false;   // on a canvas sorted over the rest, as an open dropdown's list
    int order = 0;        // drawing order, back to front
    Box box, rect;
    std::optional<Box> clip;
    nlohmann::json element;
};

std::vector<Seen> Read(const nlohmann::json& ui) {
    std::vector<Seen> seen;
    for (const auto& e : ui["elements"]) {
        std::string path = e["path"];
        Seen s;
        // A mark in the world is named with what it marks, so that a fault says which.
        s.path = e.contains("what") ? fmt::format("{} ({})", path, e["what"].get<std::string>()) : path;
        s.kind = e["kind"];
        s.view = e["view"];
        s.window = e["layer"].get<std::string>().ends_with("/Windows");
        s.popup = e["sortingOrder"].get<int>() > 0;
        s.order = e["order"].get<int>();
        s.rect = BoxOf(e["rect"]);
        s.box = s.kind == "text" ? BoxOf(e["ink"]) : s.rect;
        if (e.contains("clip")) s.clip = BoxOf(e["clip"]);
        s.element = e;
        if (e["alpha"].get<float>() > 0.05f) seen.push_back(std::move(s));
    }
    // A control that draws nothing of its own is a touch zone (the stick's half of the screen), not a surface.
    std::erase_if(seen, [&](const Seen& button) {
        return button.kind == "button" && std::none_of(seen.begin(), seen.end(), [&](const Seen& s) {
                   return s.kind != "button" && s.path == button.path;
               });
    });
    return seen;
}

// Whether the path lies below the parent's.
bool Within(const std::string& path, const std::string& parent) {
    return path.size() > parent.size() && path.starts_with(parent) && path[parent.size()] == '/';
}

// The smallest text as drawn (after shrinking): 16 window pixels at every supported size, where the canvas keeps at
// least half a pixel a unit (400 x 900 lays out 800 units across).
bool TooSmall(const nlohmann::json& text) { return text["px"].get<float>() < 16 - 0.01f; }

// What breaks the rules, one line each: "rule: path" or "rule: path / path".
std::vector<std::string> Faults(const nlohmann::json& ui, Box screen, bool worldLabels) {
    std::vector<std::string> faults;
    std::vector<Seen> seen = Read(ui);
    if (!worldLabels)
        std::erase_if(seen, [](const Seen& s) {
            return s.kind == "world" || s.path.find("/HudContainer/") != std::string::npos;
        });
    // What a mask hides wholly is not shown (a list scrolled away).
    std::erase_if(seen, [&](const Seen& s) { return s.clip && !Cross(s.box, *s.clip); });
    for (const Seen& s : seen) {
        if (!Inside(s.clip ? Intersect(s.box, *s.clip) : s.box, screen)) faults.push_back("off screen: " + s.path);
        if (s.kind != "text") continue;
        if (!s.element["fits"].get<bool>() || s.element["truncated"].get<bool>() ||
            !s.element["wordsWhole"].get<bool>() || !Inside(s.box, s.rect))
            faults.push_back("past its box: " + s.path);
        // A list that goes on below its mask may cut its last row there; cut anywhere else, text is lost.
        if (s.clip &&
            !Inside(s.box, {s.clip->x, s.clip->y, s.clip->w, std::max(s.clip->h, s.box.Bottom() - s.clip->y)}))
            faults.push_back("clipped: " + s.path);
        if (TooSmall(s.element)) faults.push_back("small: " + s.path);
    }
    // A base's circle is kept in sight while the vehicle stands on it, its mark wholly inside the circle's; one the
    // vehicle has driven off is ground, which the HUD lies over as it does over the rest of the world.
    std::vector<Box> vehicles;
    for (const Seen& s : seen)
        if (s.kind == "world" && s.element.value("what", "") == "vehicle") vehicles.push_back(s.box);
    auto ground = [&](const Seen& s) {
        return s.kind == "world" && s.element.value("what", "") == "base circle" &&
               std::none_of(vehicles.begin(), vehicles.end(), [&](const Box& v) { return Inside(v, s.box); });
    };
    // Elements that cross. Meant: a child over its parent, anything lying wholly on a surface (an image or a
    // button), a window or a dropdown's list drawn over the HUD (not the HUD over it), and a window over another
    // window.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Seen &a = seen[i], &b = seen[j];
            if (a.path == b.path || Within(a.path, b.path) || Within(b.path, a.path)) continue;
            bool aOver = a.window || a.popup, bOver = b.window || b.popup;
            if (aOver != bOver && (aOver ? a.order > b.order : b.order > a.order)) continue;
            if (a.window && b.window && a.view != b.view) continue;
            if ((ground(a) && b.kind != "world") || (ground(b) && a.kind != "world")) continue;
            Box aShown = a.clip ? Intersect(a.box, *a.clip) : a.box,
                bShown = b.clip ? Intersect(b.box, *b.clip) : b.box;
            // A mark in the world is no surface, and one under a surface of the HUD is hidden all the same.
            bool world = a.kind == "world" || b.kind == "world";
            if (!world &&
                ((a.kind != "text" && Inside(bShown, aShown)) || (b.kind != "text" && Inside(aShown, bShown))))
                continue;
            if (Cross(aShown, bShown)) faults.push_back("over: " + a.path + " / " + b.path);
        }
    return faults;
}

// What of a window stands outside its frame, one line each: "outside its window: path". A window's frame is the
// panel at its top ("Panel", the world map's "Frame"); whatever it holds, at any depth, lies inside it, where the
// window gets less room than it was designed for too. What a mask hides is not shown.
std::vector<std::string> OutsideItsWindow(const nlohmann::json& ui) {
    std::vector<std::string> faults;
    std::vector<Seen> seen = Read(ui);
    const std::string layer = "App/UI/Windows/";
    for (const Seen& frame : seen) {
        if (!frame.window || !frame.path.starts_with(layer)) continue;
        std::string rest = frame.path.substr(layer.size());
        auto slash = rest.find('/');
        if (slash == std::string::npos) continue;
        std::string part = rest.substr(slash + 1);
        if (part != "Panel" && part != "Frame") continue;
        for (const Seen& s : seen) {
            if (!Within(s.path, frame.path)) continue;
            if (s.clip && !Cross(s.box, *s.clip)) continue;
            if (!Inside(s.clip ? Intersect(s.box, *s.clip) : s.box, frame.rect))
                faults.push_back("outside its window: " + s.path);
        }
    }
    return faults;
}

// A fault that is meant: a pattern of the faults it covers, and why.
struct Allowed {
    const char* fault;
    const char* reason;
};

const std::vector<Allowed>& AllowList() {
    static const std::vector<Allowed> allowed = {
        // Meant.
        {R"(^over: .*/Map/Markers/\w+ / .*/Map/Markers/)",
         "a map's markers stand where their things are, and things stand close together"},
        {R"(^over: App/UI/Default/MetaUiPanel/Buttons/(\w+)/Icon / App/UI/Default/MetaUiPanel/Buttons/\1/(Alert|Vip\w+|Level))",
         "a meta button's badge, and the VIP button's level, sit on the corner of its icon"},
        {R"(^over: .*/Volume/Track(/Fill)? / .*/Volume/Travel/Handle$)", "a slider's handle rides on its track"},
        {R"(^over: App/UI/Default/MetaUiPanel/Quest/Portrait / App/UI/Default/MetaUiPanel/Quest/Ready(/Label)?$)",
         "the quest's ready badge sits on the corner of its frame, over the portrait's corner, inside the quest's "
         "panel"},
        {R"(^over: App/UI/Windows/\w+/Panel/Content/Info/Icon(/\w+)? / App/UI/Windows/\w+/Panel/Content/Info/(UpgradeSign|NotBuiltSign)$)",
         "a module's or a building's sign, that it can be upgraded or is not built, sits on the corner of its icon"},
        {R"(^over: .*/(MarketPopup|ConfirmPurchasePopup)/.*/(\w+)/Highlight / .*/\2/Alert(/Text)?$)",
         "the badge of a free offer sits on the corner of its highlight"},
        {R"(^over: .*/MarketPopup/.*/(\w+)/Reward(/.*)? / .*/\1/OutOfStock/Text$)",
         "a sold-out card is shaded whole, and the words that say so lie over its reward"},
        {R"(^over: App/UI/Windows/\w+/Panel(/Content/.*)? / App/UI/Dropdown List)",
         "an open list lies over the controls of its window, and on a short window past its edge, as a list does, "
         "until the next tap closes it"},
        {R"(^over: \S+ \((base circle|ruins pad|vehicle|world label)\) / \S+ \((base circle|ruins pad|vehicle|world label)\)$)",
         "marks in the world stand where their things are, and a character or the vehicle goes over a base's circle"},
        {R"(^over: \S+ \((base circle|ruins pad|vehicle|world label)\) / App/UI/(SceneUI/GameUI/KillBonusPopup|Screens/UpgradeFxPopup)(/|$))",
         "a toast lies above the world for a moment, and over whatever of it is there"},
        {R"(^off screen: \S+ \((base circle|ruins pad)\)$)",
         "a circle on the ground goes past the screen's edge as the vehicle drives away from it, as the world does"},
        {R"(^off screen: App/UI/Windows/QuestDialoguePopup/Panel/Shade\d$)",
         "the shades above the conversation are wider than any screen, so they span its width at every aspect"},
    };
    return allowed;
}

bool IsAllowed(const std::string& fault) {
    return std::any_of(AllowList().begin(), AllowList().end(),
                       [&](const Allowed& a) { return std::regex_search(fault, std::regex(a.fault)); });
}

// A view: how a player opens it, the window or pop-up it shows (none for the HUD itself) and how it goes away.
struct Visit {
    std::string name, open, window, close;
    // Whether the world-anchored labels of what stands nearby are read too: away from the start, where enemies
    // come and go, they are left to the HUD's own checks and the view is read for its window.
    bool worldLabels = true;
    // An element the view must show for its check to read it (a button only some starts offer), by the end of its
    // path; and one it must not show (what tells it from the view before it).
    std::string shows, lacks;
};

// A window closed by its close button, at the end of this path.
Visit Window(std::string name, std::string open, std::string window, const char* close = "Panel/Close") {
    std::string closing = fmt::format("tap {}/{}\nwait 1\n", window, close);
    return {std::move(name), std::move(open), std::move(window), closing};
}

// What a new game shows; the language list is closed by choosing the language it shows.
std::vector<Visit> FirstVisits(int languageItem) {
    return {
        {"the HUD", "", "", ""},
        Window("settings", "tap Settings\nwait 1\n", "AppSettingsWindow"),
        {"the language list", "tap Settings\nwait 1\ntap Language/Dropdown\nwait 0.5\n", "AppSettingsWindow",
         fmt::format("tap Item {}\nwait 0.5\ntap AppSettingsWindow/Panel/Close\nwait 1\n", languageItem)},
        Window("vehicle", "tap Modules\nwait 1\n", "DravikSetupWindow"),
        Window("journal", "tap Notebook\nwait 1\n", "NotebookPopup"),
        Window("the journal's notebook", "tap Notebook\nwait 1\ntap Tabs/Achievements\nwait 0.5\n", "NotebookPopup"),
        Window("world map", "tap MiniMap\nwait 1\n", "WorldMapWindow", "Frame/Close"),
        Window("conversation", "tap Interact\nwait 2\n", "QuestDialoguePopup"),
        {"the developer console", "tap Open\nwait 0.5\n", "", "tap Sheet/Close\nwait 0.5\n"},
        {"the developer console's cheats", "tap Open\nwait 0.5\ntap CheatsTab\nwait 0.5\n", "",
         "tap Sheet/Close\nwait 0.5\n"},
    };
}

// The HUD as the vehicle drives north from the start, off the base's circle and on until the base's buildings stop
// it, read every half second with the world's marks and labels; then back to the start.
std::vector<Visit> DrivingNorth(Vec2 start) {
    std::vector<Visit> visits;
    for (int step = 1; step <= 6; ++step)
        visits.push_back({fmt::format("the HUD driving north, {} s", step * 0.5), "stick 0 1\nwait 0.5\n", "", ""});
    visits.back().close = fmt::format("stick 0 0\nwait 0.5\ngoto {} {}\nwait 1\n", start.x, start.y);
    return visits;
}

// The steps, so many times over.
std::string Repeat(const std::string& steps, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += steps;
    return all;
}

// What the middle game shows once every feature is unlocked.
std::vector<Visit> LaterVisits() {
    // With the ad that doubles it, which the middle game offers; the ad watched, the doubled copy follows, which
    // offers no second doubling.
    Visit reward{"reward", "tap Buttons/BattlePass\nwait 1\ntap ClaimFree\nwait 1\n", "RewardPopup",
                 "tap RewardPopup/Panel/Content/AdDouble\nwait 1.5\n"};
    reward.shows = "RewardPopup/Panel/Content/AdDouble/Label";
    Visit doubled = Window("ad-doubled reward", "", "RewardPopup", "Panel/Content/Ok");
    doubled.close += "tap BattlePassPopup/Panel/Close\nwait 1\n";
    doubled.lacks = reward.shows;
    // Its premium track bought with bits from the console: the first tier's premium reward to claim, then claimed.
    Visit premium =
        Window("battle pass with premium",
               "tap Open\ntap CheatsTab\ntap Bits1K\ntap Sheet/Close\nwait 1\ntap Buttons/BattlePass\nwait 1\n"
               "tap Unlock\nwait 1\ntap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1.5\n"
               "tap RewardPopup/Panel/Content/Ok\nwait 1\n",
               "BattlePassPopup");
    Visit claimed =
        Window("battle pass claimed",
               "tap Buttons/BattlePass\nwait 1\ntap ClaimPremium\nwait 1.5\ntap RewardPopup/Panel/Content/Ok\n"
               "wait 1\n",
               "BattlePassPopup");
    // The journal's notebook with the quests the play to level 30 completed, one claimed from its row: its reward,
    // read once its items have popped in.
    Visit claimable = Window("the journal's notebook with a claim",
                             "tap Buttons/Notebook\nwait 1\ntap Tabs/Achievements\nwait 0.5\n", "NotebookPopup");
    claimable.shows = "Claim/Label";
    Visit claim{"the journal's notebook claim's reward",
                "tap Buttons/Notebook\nwait 1\ntap Tabs/Achievements\nwait 0.5\ntap Claim\nwait 3\n", "RewardPopup",
                "tap RewardPopup/Panel/Content/Ok\nwait 1\ntap NotebookPopup/Panel/Close\nwait 1\n"};
    return {
        {"the HUD at level 30", "", "", ""},
        Window("vehicle at level 30", "tap Modules\nwait 1\n", "DravikSetupWindow"),
        Window("bases", "tap Buttons/Bases\nwait 1\n", "BaseSetupWindow"),
        Window("market", "tap Buttons/Market\nwait 1\n", "MarketPopup"),
        Window("battle pass", "tap Buttons/BattlePass\nwait 1\n", "BattlePassPopup"),
        reward,
        doubled,
        premium,
        claimed,
        Window("VIP", "tap Buttons/Vip\nwait 1\n", "VipPopup"),
        // Its top tier, whose bonuses are all there, the daily warm-up the longest.
        Window("VIP at its top tier", "tap Buttons/Vip\nwait 1\n" + Repeat("tap Tiers/Next\nwait 0.2\n", 10),
               "VipPopup"),
        Window("journal at level 30", "tap Buttons/Notebook\nwait 1\n", "NotebookPopup"),
        claimable,
        claim,
    };
}

// The deal the meta layer offers after a minute of play, brought up at once through the console. It stands in the
// corner by the console's button as the bottom bar wraps, and the views after it are read with it there, as a
// player sees them until it runs out.
Visit AdDeal() { return {"the ad deal", "tap Open\ntap CheatsTab\ntap AdOffer\nwait 1\n", "AdOfferSlot", ""}; }

// The first quest taken from the mechanic at the start, through its offer to the accept action, with the iron it
// asks for already in the hold: the HUD's portrait marks it ready, and the journal shows it with its rewards.
constexpr const char* AcceptTheFirstQuest =
    "tap Interact\nwait 1.5\ntap Continue\nwait 0.5\ntap Continue\nwait 0.5\ntap Continue\nwait 0.5\n"
    "tap DialogueAction\nwait 0.8\ntap Close\nwait 0.5\n";

std::vector<Visit> QuestVisits() {
    return {
        {"the HUD with a quest ready", "", "", ""},
        Window("journal's quests", "tap Buttons/Notebook\nwait 1\ntap Tabs/Quests\nwait 0.5\n", "NotebookPopup"),
        Window("journal with a quest open",
               "tap Buttons/Notebook\nwait 1\ntap Tabs/Quests\nwait 0.5\ntap QuestRow\nwait 0.5\n", "NotebookPopup"),
    };
}

// The info panels a module's and a building's tile open, with their price rows: a module to upgrade, a building
// built and one not yet built.
std::vector<Visit> InfoVisits() {
    return {
        Window("module info", "tap Modules\nwait 1\ntap Modules/thresher\nwait 0.5\n", "DravikSetupWindow"),
        Window("building info", "tap Buttons/Bases\nwait 1\ntap Buildings/generator\nwait 0.5\n", "BaseSetupWindow"),
        Window("info of a building not built", "tap Buttons/Bases\nwait 1\ntap Buildings/radar\nwait 0.5\n",
               "BaseSetupWindow"),
    };
}

// Through the developer console: resources, then play simulated to level 30.
constexpr const char* ToLevel30 =
    "tap Open\ntap CheatsTab\ntap Add10K\ntap LevelDropdown\ntap Item 2\ntap Simulate\nwait 3\ntap Sheet/Close\n"
    "wait 1\n";

// A language at a window size; every pair is one test.
struct Setting {
    std::string language;
    Vec2i size;
};

void PrintTo(const Setting& setting, std::ostream* out) {
    *out << setting.language << " at " << setting.size.x << "x" << setting.size.y;
}

std::vector<Setting> Settings() {
    std::vector<Setting> settings;
    for (const char* language : {"en", "de", "es", "fr", "it", "pt-BR", "ru"})
        for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}, Vec2i{400, 900}}) settings.push_back({language, size});
    return settings;
}

// A setting's name among the tests: its language and size.
std::string SettingName(const testing::TestParamInfo<Setting>& info) {
    std::string name = info.param.language;
    std::erase(name, '-');
    return fmt::format("{}_{}x{}", name, info.param.size.x, info.param.size.y);
}

class EveryWindow : public RealApplicationTest, public testing::WithParamInterface<Setting> {
protected:
    // The choice a signed-in player is given at start when the cloud holds a copy played an hour longer than the
    // save on this device.
    void OfferACloudCopy() {
        UserProgressFeature* progress = Features().userProgress();
        ASSERT_TRUE(progress);
        std::string userId = progress->userId;
        progress->lastAuthResult = {userId, "Ann", AuthProviderType::GooglePlay, false, true};
        games.signedIn = true;
        // The copy is packed from the save on disk, which the start writes on the write queue.
        SavesLanded();
        float local = CloudSaveArchive::PeekLocalPlayTime(userId, true);
        auto packed = CloudSaveArchive::Pack(userId, local + 3600, 1, true, true);
        ASSERT_TRUE(packed.Success()) << packed.error;
        auto& stored = games.savedGames.games[CloudSavePaths::SnapshotFilename];
        stored.data = *packed.data;
        stored.metadata = {CloudSavePaths::SnapshotFilename, local + 3600, 638'000'000'000'000'000};
        auto* cloud = &SceneObject::Create("CloudSaveService")->AddComponent<CloudSaveService>();
        cloud->service = &games;
        cloud->Initialize(Features());
        cloud->ResolveAtStartup([] {});
    }

    // Opens each view, reads it and closes it; the faults that are not allowed, named by view.
    void Check(const std::vector<Visit>& visits, std::vector<std::string>& unexpected) {
        Box screen{0, 0, float(windowSize.x), float(windowSize.y)};
        for (const Visit& visit : visits) {
            auto lines = Run(visit.open + "ui\n" + visit.close);
            ASSERT_EQ(lines.size(), 1u) << visit.name;
            if (!visit.window.empty()) {
                bool shown = false;
                for (const auto& e : lines[0]["elements"])
                    shown |= e["view"].get<std::string>().ends_with("/" + visit.window) ||
                             e["path"].get<std::string>().ends_with("/" + visit.window) ||
                             e["path"].get<std::string>().find("/" + visit.window + "/") != std::string::npos;
                EXPECT_TRUE(shown) << visit.name << " shows no " << visit.window;
            }
            if (!visit.shows.empty()) {
                bool shown =
                    std::any_of(lines[0]["elements"].begin(), lines[0]["elements"].end(), [&](const nlohmann::json& e) {
                        return e["path"].get<std::string>().ends_with("/" + visit.shows) &&
                               e["alpha"].get<float>() > 0.05f;
                    });
                EXPECT_TRUE(shown) << visit.name << " shows no " << visit.shows;
            }
            if (!visit.lacks.empty()) {
                EXPECT_FALSE(std::any_of(lines[0]["elements"].begin(), lines[0]["elements"].end(),
                                         [&](const nlohmann::json& e) {
                                             return e["path"].get<std::string>().ends_with("/" + visit.lacks) &&
                                                    e["alpha"].get<float>() > 0.05f;
                                         }))
                    << visit.name << " shows " << visit.lacks;
            }
            for (const std::string& fault : Faults(lines[0], screen, visit.worldLabels))
                if (!IsAllowed(fault)) unexpected.push_back(fmt::format("{}: {}", visit.name, fault));
            for (const std::string& fault : OutsideItsWindow(lines[0]))
                if (!IsAllowed(fault)) unexpected.push_back(fmt::format("{}: {}", visit.name, fault));
        }
    }

    // The window's lists that hold more than they show and are not yet at their end (the bottom, or the right of a
    // list that scrolls only sideways).
    static std::vector<ScrollRect*> ListsToScroll(const std::string& window) {
        std::vector<ScrollRect*> lists;
        for (SceneObject* object : Scene::AllObjects()) {
            auto* list = object->GetComponent<ScrollRect>();
            if (!list || !list->IsActiveAndEnabled() || !list->content.Get() ||
                object->Path().find("/" + window + "/") == std::string::npos)
                continue;
            UiRect view = Viewport(*list), content = list->content->WorldBounds();
            bool sideways = list->horizontal && !list->vertical;
            // The content's end past the viewport's by more than a unit.
            float left = sideways ? content.x + content.width - (view.x + view.width) : view.y - content.y;
            if (left > 1) lists.push_back(list);
        }
        return lists;
    }
    static UiRect Viewport(ScrollRect& list) {
        RectTransform* view = list.viewport.Get() ? list.viewport.Get() : list.Object().GetComponent<RectTransform>();
        return view->WorldBounds();
    }
    // Turns the wheel over the list's middle, about half its length.
    void ScrollAStep(ScrollRect& list) {
        UiRect view = Viewport(list);
        bool sideways = list.horizontal && !list.vertical;
        float notches = std::max(1.0f, std::floor((sideways ? view.width : view.height) / 2 / list.wheelStep));
        float scale = Canvas::ScaleFactor();
        Vec2 middle{(view.x + view.width / 2) * scale, float(windowSize.y) - (view.y + view.height / 2) * scale};
        Engine::InjectEvents(
            {PointerEvent{PointerPhase::Move, PointerSource::Mouse, -1, 0, middle}, WheelEvent{{0, -notches}, middle}});
        Run("wait 0.3\n");
    }

    // Opens the view, then reads it at every step of its lists down to their ends; what each step shows is handed
    // to `atEachStep` too. Named "view, scrolled N" from the first step on.
    int ReadToTheEnd(const Visit& visit, std::vector<std::string>& unexpected,
                     const std::function<void(const nlohmann::json&)>& atEachStep = {}) {
        Box screen{0, 0, float(windowSize.x), float(windowSize.y)};
        Run(visit.open);
        // A row that a step cuts at the mask's edge is read whole at the next; a text is lost only when no step
        // shows it whole. Rows repeat their names, so a text is known by its path and what it says.
        std::map<std::string, bool> wholeOnce;
        int steps = 0;
        for (;; ++steps) {
            auto lines = Run("ui\n");
            if (lines.size() != 1) {
                ADD_FAILURE() << visit.name << " prints no ui line";
                return steps;
            }
            std::string name = steps ? fmt::format("{}, scrolled {}", visit.name, steps) : visit.name;
            for (const std::string& fault : Faults(lines[0], screen, false))
                if (!fault.starts_with("clipped: ") && !IsAllowed(fault))
                    unexpected.push_back(fmt::format("{}: {}", name, fault));
            for (const Seen& s : Read(lines[0]))
                if (s.kind == "text" && s.clip && Cross(s.box, *s.clip)) {
                    bool& whole = wholeOnce[fmt::format("{} \"{}\"", s.path, s.element["text"].get<std::string>())];
                    whole = whole || Inside(s.box, *s.clip);
                }
            if (atEachStep) atEachStep(lines[0]);
            auto lists = ListsToScroll(visit.window);
            if (lists.empty()) break;
            if (steps == 60) {
                ADD_FAILURE() << visit.name << " never reaches its end";
                break;
            }
            ScrollAStep(*lists.front());
        }
        for (const auto& [text, whole] : wholeOnce)
            if (!whole && !IsAllowed("clipped: " + text)) unexpected.push_back(visit.name + ": clipped: " + text);
        Run(visit.close);
        return steps;
    }

    // Starts at the setting's size, with the developer console, and switches to its language.
    void StartIn(const Setting& setting);

    FakeGamesService games;
};

// The language's place in the settings' list, which follows the order the game lists its languages in.
int LanguageItem(const std::string& code) {
    const auto& languages = Loc::Service()->Languages();
    auto at = std::find_if(languages.begin(), languages.end(), [&](const LanguageInfo& l) { return l.code == code; });
    EXPECT_NE(at, languages.end()) << code;
    return int(at - languages.begin());
}

// The taps that switch the game to the language, through the settings' list.
std::string ChooseLanguage(const std::string& code) {
    if (code == "en") return "";
    return fmt::format(
        "tap Settings\nwait 1\ntap Language/Dropdown\nwait 0.5\ntap Item {}\nwait 0.5\n"
        "tap AppSettingsWindow/Panel/Close\nwait 1\n",
        LanguageItem(code));
}

void EveryWindow::StartIn(const Setting& setting) {
    windowSize = setting.size;
    // Nothing here reads pixels, and layout runs whether or not a frame is drawn.
    drawEvery = 1000;
    TheApp::SetDebugFeatures(true);
    Start();
    Run("ready\nwait 1\n");
    Run(ChooseLanguage(setting.language));
    ASSERT_EQ(LocalizationProbe::CurrentCode(*Loc::Service()), setting.language);
}

}  // namespace

TEST_P(EveryWindow, NothingOverlapsClipsOrSpillsAndNoTextIsTooSmall) {
    const std::string& language = GetParam().language;
    ASSERT_NO_FATAL_FAILURE(StartIn(GetParam()));
    std::vector<std::string> unexpected;
    Check(FirstVisits(LanguageItem(language)), unexpected);
    auto start = Run("state\n").at(0)["position"];
    Vec2 from{start[0].get<float>(), start[1].get<float>()};
    Check(DrivingNorth(from), unexpected);
    // The tier toast of the first upgrade rises over the HUD, under the window whose upgrade it tells of.
    Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Iron", 1000);
    Check({{"the tier toast",
            "wait 0.3\ntap Modules\nwait 1\ntap Modules/thresher\nwait 0.5\ntap Info/Actions/Upgrade\nwait 0.6\n",
            "UpgradeFxPopup", "tap DravikSetupWindow/Panel/Close\nwait 3\n"}},
          unexpected);
    Run(ToLevel30);
    Check(LaterVisits(), unexpected);
    Check({AdDeal()}, unexpected);
    Run(AcceptTheFirstQuest);
    Check(QuestVisits(), unexpected);
    Check(InfoVisits(), unexpected);
    // The purchase question of the market's first deal, whose name holds the day: tapped where the ui line puts it,
    // and closed by a tap beside it.
    auto market = Run("tap Buttons/Market\nwait 1\nui\n");
    ASSERT_EQ(market.size(), 1u);
    std::optional<Box> deal;
    for (const auto& e : market[0]["elements"])
        if (!deal && e["kind"] == "button" &&
            e["path"].get<std::string>().find("/Deals Container/") != std::string::npos)
            deal = BoxOf(e["rect"]);
    ASSERT_TRUE(deal) << market[0];
    Check({{"purchase question", fmt::format("tap {} {}\nwait 1\n", deal->x + deal->w / 2, deal->y + deal->h / 2),
            "ConfirmPurchasePopup", "tap 5 5\nwait 1\ntap MarketPopup/Panel/Close\nwait 1\n"}},
          unexpected);
    // The construction window of the open site nearest to the start, entered from the card beside it; then back.
    ConstructionSite* site = OpenSiteNear(from);
    ASSERT_TRUE(site);
    Check(
        {{"construction",
          fmt::format("goto {} {}\nwait 0.5\ntap ObjectInfo/Enter\nwait 1\n", site->Position().x + 6,
                      site->Position().y),
          "ConstructionWindow",
          fmt::format("tap ConstructionWindow/Panel/Close\nwait 1\ngoto {} {}\nwait 1\n", from.x, from.y), false},
         // The site's card, the vehicle drawn up just below the ruins on the screen, read with the world: neither
         // the card nor the HUD hides the vehicle or the ruins' pad.
         {"construction site's card", fmt::format("goto {} {}\nwait 0.5\n", site->Position().x, site->Position().y - 6),
          "", fmt::format("goto {} {}\nwait 1\n", from.x, from.y)}},
        unexpected);
    // The rating prompt as a threshold brings it up, then the feedback it asks for after a low rating.
    Features().GetAppFeature<RateUsFeature>()->ShowWindow(25, false);
    Check({{"rating prompt", "wait 1\n", "RateUsPopup", ""},
           {"rating feedback", "tap Stars/Star2\ntap Rating/Submit\nwait 0.5\n", "RateUsPopup",
            "tap Feedback/Skip\nwait 1\n"}},
          unexpected);
    // The message a purchase that raises the VIP level shows, its longest: every bonus that grows.
    Features().GetAppFeature<VipFeature>()->AddPoints(1'000'000'000, VipPointReason::Purchase);
    Check({{"message", "wait 1\n", "MessageWindow", "tap MessageWindow/Panel/Content/Ok\nwait 1\n"}}, unexpected);
    // The question of the cloud copy, kept local.
    OfferACloudCopy();
    Check({{"save choice", "wait 1\n", "YesNoWindow", "tap YesNoWindow/Panel/Content/No\nwait 1\n"}}, unexpected);
    // The wait window, which the game's windows factory builds and no play of the game raises (a purchase blocks the
    // input for its moment instead): raised through the factory with a cancel, and the longest title and body of the
    // standard windows; its owner disposes it.
    ModalWindow* wait = StandardWindows::Instance()->ShowWaitWindow(Loc::Get("ui/cloud_save/failed_title"),
                                                                    Loc::Get("ui/cloud_save/failed_body"), [] {});
    ASSERT_TRUE(wait);
    Check({{"wait window", "wait 0.5\n", "WaitWindow", ""}}, unexpected);
    wait->Dispose();
    Run("wait 0.5\n");
    // The cards by the crashed UFO and by a passage in the inner wall, whose tools are not yet strong enough.
    TheGame& game = *Features().GetAppFeature<GameFeature>()->game();
    std::optional<Vec2> ufo;
    for (const StorySite& place : game.StorySites())
        if (place.id == "Ufo") ufo = place.position;
    ASSERT_TRUE(ufo);
    ZoneWallField walls(*game.Config());
    auto passage = std::find_if(walls.Passages().begin(), walls.Passages().end(),
                                [](const WallPassageInfo& p) { return p.ring == WallRing::Inner; });
    ASSERT_NE(passage, walls.Passages().end());
    // On the start's side of the wall, as near as the ground lets the vehicle be put, then driven up to the wall,
    // which stops it.
    Vec2 across = passage->face == WallFace::North || passage->face == WallFace::South ? Vec2(0, 1) : Vec2(1, 0);
    if (glm::dot(from - passage->worldPosition, across) < 0) across = -across;
    Vec2 before = passage->worldPosition + across * 8.0f;
    std::string back = fmt::format("goto {} {}\nwait 1\n", from.x, from.y);
    Check({{"crashed UFO's card", fmt::format("goto {} {}\nwait 0.5\n", ufo->x, ufo->y - 8), "ObjectInfo", back, false},
           {"blocked passage's card",
            fmt::format("goto {} {}\nstick {} {}\nwait 3\nstick 0 0\nwait 0.5\n", before.x, before.y, -across.x,
                        -across.y),
            "ObjectInfo", back, false}},
          unexpected);
    // The toast of a kill bonus, as a kill or a reward grants it, back at the start.
    Features().GetAppFeature<GameFeature>()->ApplyKillBonusAmount(KillBonusStat::MaxHp, 1250);
    Check({{"kill bonus toast", "wait 0.3\n", "KillBonusPopup", "wait 3\n"}}, unexpected);
    // The ad deal's reward, taken by watching its ad.
    Check({{"the ad deal's reward", "tap Open\ntap CheatsTab\ntap AdOffer\nwait 1\ntap AdOfferButton/AdDeal\nwait 2\n",
            "RewardPopup", "tap RewardPopup/Panel/Content/Ok\nwait 1\n"}},
          unexpected);
    // The VIP dividend of a day's gathering of every resource, claimed in the VIP window the next UTC day.
    auto* vip = Features().GetAppFeature<VipFeature>();
    for (int type = 0; type < GameResourceTypeCount; ++type) vip->AccrueDividend(GameResourceType(type), 1'000'000);
    Check({{"VIP dividend", "skip 25\ntap Buttons/Vip\nwait 1\ntap Dividends/Claim\nwait 3\n", "RewardPopup",
            "tap RewardPopup/Panel/Content/Ok\nwait 1\ntap VipPopup/Panel/Close\nwait 1\n"}},
          unexpected);
    EXPECT_TRUE(unexpected.empty()) << fmt::format("{}", fmt::join(unexpected, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryWindow, testing::ValuesIn(Settings()), SettingName);

namespace {

// Which deals a day shows follows every draw before them, so the market's deal cards are read with each deal they
// can show: every kill bonus, every resource as the reward and as the price.
class EveryDeal : public EveryWindow {};

}  // namespace

TEST_P(EveryDeal, EveryDealCardHoldsItsTitleItsRewardAndItsCaption) {
    ASSERT_NO_FATAL_FAILURE(StartIn(GetParam()));
    // The market draws its deals when it first opens.
    Run(std::string(ToLevel30) + "tap Buttons/Market\nwait 1\ntap MarketPopup/Panel/Close\nwait 1\n");
    MarketModel* model = Features().GetAppFeature<MarketFeature>()->market();
    std::vector<std::string> resources = model->GetEligibleResourceTypes();
    int slots = model->GetActiveDailyDealSlotCount();
    ASSERT_GT(resources.size(), 1u);
    ASSERT_GT(slots, 0);
    // The kill bonuses first, then a deal for each resource; the prices run through the resources all along.
    int deals = KillBonusStatCount + int(resources.size());
    std::vector<std::string> unexpected, captions;
    Box screen{0, 0, float(windowSize.x), float(windowSize.y)};
    for (int first = 0; first < deals; first += slots) {
        auto data = model->GetData();
        for (int slot = 0; slot < slots; ++slot) {
            int deal = (first + slot) % deals;
            bool bonus = deal < KillBonusStatCount;
            data->dailyDealCostResourceType[slot] = resources[deal % resources.size()];
            data->dailyDealKillBonusStat[slot] =
                bonus ? std::string(EnumUtils::NameOf(KillBonusStat(deal)).value_or("")) : "";
            data->dailyDealRewardResourceType[slot] = bonus ? "" : resources[(deal + 1) % resources.size()];
            data->dailyDealNextUtcTicks[slot] = Clock::UtcTicks() + 12 * TicksPerHour;
        }
        model->SetData(data);
        auto market = Run("tap Buttons/Market\nwait 1\nui\ntap MarketPopup/Panel/Close\nwait 1\n");
        ASSERT_EQ(market.size(), 1u);
        for (const auto& e : market[0]["elements"])
            if (e["path"].get<std::string>().find("/Deals Container/") != std::string::npos &&
                e["path"].get<std::string>().ends_with("/Caption"))
                captions.push_back(e["text"]);
        for (const std::string& fault : Faults(market[0], screen, false))
            if (fault.find("/Deals Container/") != std::string::npos && !IsAllowed(fault)) unexpected.push_back(fault);
    }
    std::sort(captions.begin(), captions.end());
    captions.erase(std::unique(captions.begin(), captions.end()), captions.end());
    EXPECT_EQ(captions.size(), size_t(KillBonusStatCount)) << fmt::format("{}", fmt::join(captions, ", "));
    EXPECT_TRUE(unexpected.empty()) << fmt::format("{}", fmt::join(unexpected, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryDeal, testing::ValuesIn(Settings()), SettingName);

namespace {

namespace fs = std::filesystem;

// The messages the game gives in a box of its own: what a damaged save left of the play, the start that could not
// load, the compensation of a reset version, and the cloud copy that could not be applied. Each is reached as a
// player meets it, through a start on files damaged so; the language chosen first stays for every start.
class EveryMessage : public EveryWindow {
protected:
    fs::path Users() const { return folder.path / "Users"; }
    fs::path Profile() const { return Users() / (userId + ".bin"); }
    fs::path Backup() const { return Users() / (userId + ".bin.bak"); }

    static std::string Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Put(const fs::path& path, const std::optional<std::string>& bytes) {
        fs::remove(path);
        if (bytes) std::ofstream(path, std::ios::binary) << *bytes;
    }

    // Starts on the profile and backup given (none where absent), reads the message the start brings up, whose
    // body is the term's text, then each reward that closing it shows, taken with its Ok, and quits. The rewards
    // read.
    int StartAndRead(const std::string& name, const std::optional<std::string>& profile,
                     const std::optional<std::string>& backup, const char* body, std::vector<std::string>& unexpected) {
        Put(Profile(), profile);
        Put(Backup(), backup);
        Put(Users() / "LastUser.txt", userId);
        Start();
        Run("ready\nwait 1\n");
        ExpectBody(name, body);
        Check({{name, "", "MessageWindow", "tap MessageWindow/Panel/Content/Ok\nwait 1\n"}}, unexpected);
        int rewards = 0;
        for (; rewards < 5 && TopWindow<RewardPopup>(); ++rewards) {
            // Read once its items have all popped in.
            for (int wait = 0; wait < 20 && TopWindow<RewardPopup>()->IsAnimating(); ++wait) Run("wait 0.5\n");
            std::string reward = fmt::format("{}'s reward {}", name, rewards + 1);
            Check({{reward, "", "RewardPopup", ""}}, unexpected);
            // Its items read down to the last, where they are more than the window shows.
            ReadToTheEnd({reward + " down its list", "", "RewardPopup", "tap RewardPopup/Panel/Content/Ok\nwait 1\n"},
                         unexpected);
        }
        Stop();
        return rewards;
    }

    // Whether the screen reads the term's text.
    void ExpectBody(const std::string& name, const char* body) {
        auto texts = Steps("ui\n").at(0)["texts"].get<std::vector<std::string>>();
        EXPECT_TRUE(std::ranges::count(texts, Loc::Get(body))) << name << " reads no " << body;
    }

    // Reads the message on screen after an error logged on purpose, with the same rules as every other view.
    void CheckAfterAnError(const std::string& name, std::vector<std::string>& unexpected) {
        auto lines = Steps("ui\n");
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_TRUE(std::any_of(
            lines[0]["elements"].begin(), lines[0]["elements"].end(),
            [](const nlohmann::json& e) { return e["view"].get<std::string>().ends_with("/MessageWindow"); }))
            << name << " shows no MessageWindow";
        Box screen{0, 0, float(windowSize.x), float(windowSize.y)};
        for (const std::string& fault : Faults(lines[0], screen, true))
            if (!IsAllowed(fault)) unexpected.push_back(fmt::format("{}: {}", name, fault));
    }

    std::string userId;
};

}  // namespace

TEST_P(EveryMessage, EveryMessageHoldsItsTextOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(StartIn(GetParam()));
    std::vector<std::string> unexpected;
    userId = Features().userProgress()->userId;
    // The cloud copy that cannot be applied: the disk refuses to swap its files in.
    OfferACloudCopy();
    Run("wait 1\n");
    Storage::FailEvery(StorageOp::Rename);
    ExpectLoggedError("[CloudSave] Failed to apply cloud save");
    Steps("tap YesNoWindow/Panel/Content/Yes\nwait 1\n");
    Storage::ResetFaults();
    ExpectBody("cloud save failure", "ui/cloud_save/failed_body");
    CheckAfterAnError("cloud save failure", unexpected);
    Steps("tap MessageWindow/Panel/Content/Ok\nwait 1\n");
    Stop();

    // The save as the quit left it, then damaged in each way a start tells the player of.
    std::string good = Bytes(Profile()), damaged = "not a profile";
    ASSERT_FALSE(good.empty());
    StartAndRead("restored notice", damaged, good, "ui/save/restored_body", unexpected);
    StartAndRead("restored from a missing profile", std::nullopt, good, "ui/save/restored_missing_body", unexpected);
    StartAndRead("lost notice", damaged, damaged, "ui/save/lost_body", unexpected);
    StartAndRead("lost with a missing profile", std::nullopt, damaged, "ui/save/lost_backup_body", unexpected);
    StartAndRead("lost without a backup", damaged, std::nullopt, "ui/save/lost_alone_body", unexpected);

    // The compensation a reset version leaves for the next start, its rewards shown once it is read.
    std::string error;
    auto cipher = SimplerAES::FromSettingFile(fs::path(DRAVIK_SOURCE_ASSETS) / SimplerAES::SettingPath, error);
    ASSERT_TRUE(cipher) << error;
    auto plain = cipher->Decrypt(good);
    ASSERT_TRUE(plain);
    nlohmann::json profile = nlohmann::json::parse(*plain);
    // Eight hours, and the most the save allows, one item an hour.
    for (int hours : {8, 24}) {
        profile["pendingMigrationCompensationHours"] = hours;
        EXPECT_GT(StartAndRead(fmt::format("migration notice of {} hours", hours), cipher->Encrypt(profile.dump()),
                               good, "ui/migration/body", unexpected),
                  0)
            << "the compensation shows its reward";
    }

    // The start that cannot reach the play: a step of the start-up fails.
    Put(Profile(), good);
    Put(Users() / "LastUser.txt", userId);
    Start();
    for (int frame = 0; frame < 10 && !TheApp::instance(); ++frame) driver->Frames(1);
    ASSERT_TRUE(TheApp::instance());
    TheApp::instance()->InitTasks()->AddTask(
        std::make_shared<StartupStep>("Broken", [] { throw std::runtime_error("broken on purpose"); }));
    ExpectLoggedError("[Broken] Failed: broken on purpose");
    ExpectLoggedError("[TheApp] Start-up failed");
    Steps("wait 3\n");
    ExpectBody("load error", "ui/loading/error_body");
    // Its button quits; the check leaves it untapped.
    CheckAfterAnError("load error", unexpected);
    EXPECT_TRUE(unexpected.empty()) << fmt::format("{}", fmt::join(unexpected, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryMessage, testing::ValuesIn(Settings()), SettingName);

namespace {

// What a list holds below its fold, read as a player scrolls to it: each list of a window is turned down by the
// mouse wheel half its height at a time, and every step is read with the same rules, the list's mask cutting what
// it hides. The market's offers and the battle pass's premium track are tapped where they show, and their purchase
// questions and rewards read.
class EveryList : public EveryWindow {
protected:
    // Whether the named button can be tapped now.
    bool CanTap(const std::string& button) {
        auto ui = Run("ui\n").at(0);
        return std::ranges::any_of(
            ui["buttons"], [&](const nlohmann::json& b) { return b.get<std::string>().ends_with("/" + button); });
    }

    // Reads what lies over the market, which its own walk reads: open, read, close.
    void ReadOverTheMarket(const std::string& name, const std::string& open, const std::string& close,
                           std::vector<std::string>& unexpected) {
        Box screen{0, 0, float(windowSize.x), float(windowSize.y)};
        auto lines = Run(open + "ui\n" + close);
        ASSERT_EQ(lines.size(), 1u) << name;
        for (const std::string& fault : Faults(lines[0], screen, false))
            if (fault.find("/MarketPopup/") == std::string::npos && !IsAllowed(fault))
                unexpected.push_back(fmt::format("{}: {}", name, fault));
    }

    // Taps each offer of the market's lists that shows whole and is not yet tapped and reads what it brings up:
    // its purchase question, answered yes (dismissed beside it when the price cannot be paid), then each reward the
    // purchase gives, taken with its Ok.
    void TapEachOffer(const nlohmann::json& ui, std::set<std::string>& tapped, std::vector<std::string>& unexpected) {
        static const std::regex offer(R"(/MarketPopup/.*/Sections/[^/]+ Container/[^/]+$)");
        for (const auto& e : ui["elements"]) {
            std::string path = e["path"];
            if (e["kind"] != "button" || !std::regex_search(path, offer) || tapped.contains(path)) continue;
            Box rect = BoxOf(e["rect"]);
            if (!e.contains("clip") || !Inside(rect, BoxOf(e["clip"]))) continue;
            tapped.insert(path);
            std::string name = "market's " + path.substr(path.find("Sections/") + 9);
            ReadOverTheMarket(name, fmt::format("tap {} {}\nwait 1\n", rect.x + rect.w / 2, rect.y + rect.h / 2), "",
                              unexpected);
            if (TopWindow<ConfirmPurchasePopup>()) {
                ReadOverTheMarket(name + " bought", "tap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1.5\n", "",
                                  unexpected);
                if (TopWindow<ConfirmPurchasePopup>()) Run("tap 5 5\nwait 1\n");
            }
            for (int reward = 1; reward <= 5 && TopWindow<RewardPopup>(); ++reward)
                ReadOverTheMarket(fmt::format("{}'s reward {}", name, reward), "",
                                  "tap RewardPopup/Panel/Content/Ok\nwait 1\n", unexpected);
            for (int message = 0; message < 3 && CanTap("MessageWindow/Panel/Content/Ok"); ++message)
                ReadOverTheMarket(name + "'s message", "", "tap MessageWindow/Panel/Content/Ok\nwait 1\n", unexpected);
        }
    }
};

// The market, read to its end with every offer in it tapped, then the other windows that hold long lists.
Visit Market() { return Window("market", "tap Buttons/Market\nwait 1\n", "MarketPopup"); }
std::vector<Visit> OtherLists() {
    return {
        Window("battle pass", "tap Buttons/BattlePass\nwait 1\n", "BattlePassPopup"),
        Window("bases", "tap Buttons/Bases\nwait 1\n", "BaseSetupWindow"),
        Window("notebook", "tap Buttons/Notebook\nwait 1\ntap Tabs/Achievements\nwait 0.5\n", "NotebookPopup"),
    };
}

}  // namespace

TEST_P(EveryList, EveryListReadsWholeToItsEndAndEveryOfferInIt) {
    ASSERT_NO_FATAL_FAILURE(StartIn(GetParam()));
    Run(ToLevel30);
    std::vector<std::string> unexpected;
    std::set<std::string> tapped;
    ReadToTheEnd(Market(), unexpected, [&](const nlohmann::json& ui) { TapEachOffer(ui, tapped, unexpected); });
    EXPECT_TRUE(std::ranges::any_of(tapped, [](const std::string& p) { return p.find("/NoAds Container/") != p.npos; }))
        << fmt::format("{}", fmt::join(tapped, "\n"));
    // The pass's tiers and the notebook's rows go on below the fold at every size; the bases' tiles only on a
    // short screen.
    for (const Visit& list : OtherLists()) {
        int steps = ReadToTheEnd(list, unexpected);
        if (list.window != "BaseSetupWindow") {
            EXPECT_GT(steps, 0) << list.name << " holds no list to scroll";
        }
    }
    // The premium track's purchase question, dismissed beside it.
    Check({{"premium purchase question", "tap Buttons/BattlePass\nwait 1\ntap Unlock\nwait 1\n", "ConfirmPurchasePopup",
            "tap 5 5\nwait 1\ntap BattlePassPopup/Panel/Close\nwait 1\n"}},
          unexpected);
    EXPECT_TRUE(unexpected.empty()) << fmt::format("{}", fmt::join(unexpected, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryList, testing::ValuesIn(Settings()), SettingName);

namespace {

// What a start and the first talks show: the start's splash with each text its progress shows, read frame by frame
// on a start in the language chosen before, then every line of the first conversations as they come, the offer
// and the hand-in, and the reward of the quest handed in.
class EveryConversation : public EveryWindow {
protected:
    // Reads the splash on each few frames of a start until the play is ready; the faults once each.
    void ReadTheSplash(std::vector<std::string>& unexpected) {
        Box screen{0, 0, float(windowSize.x), float(windowSize.y)};
        std::set<std::string> faults, texts;
        std::string error;
        for (int frame = 0; frame < 600 && !AppLaunch::Ready(); frame += 2) {
            driver->Frames(2);
            if (!TheApp::instance()) continue;
            auto lines = Run("ui\n");
            if (lines.size() != 1) continue;
            for (const auto& e : lines[0]["elements"])
                if (e["path"].get<std::string>().find("/StartLoadingSplash/") != std::string::npos &&
                    e["kind"] == "text")
                    texts.insert(e["text"].get<std::string>());
            // The splash covers the screen, over what loads under it, until it has faded.
            static const std::regex under(R"(^over: (?!\S*/StartLoadingSplash/)\S+ / \S*/StartLoadingSplash/)");
            for (const std::string& fault : Faults(lines[0], screen, false))
                if (!IsAllowed(fault) && !std::regex_search(fault, under)) faults.insert("splash: " + fault);
        }
        unexpected.insert(unexpected.end(), faults.begin(), faults.end());
        EXPECT_GT(texts.size(), 1u) << "the splash shows no progress: " << fmt::format("{}", fmt::join(texts, ", "));
    }

    // Talks to whoever is beside the vehicle: reads each line as it comes, then the offer or the hand-in, takes its
    // action and reads what follows (a reward taken with its Ok), until the conversation closes. The steps taken,
    // none when there was no one to talk to.
    int Converse(const std::string& name, std::vector<std::string>& unexpected, bool worldLabels = true) {
        Box screen{0, 0, float(windowSize.x), float(windowSize.y)};
        auto can = [](const nlohmann::json& ui, const std::string& button) {
            return std::ranges::any_of(
                ui["buttons"], [&](const nlohmann::json& b) { return b.get<std::string>().ends_with("/" + button); });
        };
        // A character may first walk up to the vehicle.
        for (int wait = 0; wait < 10 && !can(Run("ui\n").at(0), "Interact"); ++wait) Run("wait 1\n");
        if (!can(Run("ui\n").at(0), "Interact")) return 0;
        Run("tap Interact\nwait 1.5\n");
        int step = 0;
        for (; step < 40; ++step) {
            auto lines = Run("ui\n");
            if (lines.size() != 1) break;
            const nlohmann::json& ui = lines[0];
            for (const std::string& fault : Faults(ui, screen, worldLabels))
                if (!IsAllowed(fault)) unexpected.push_back(fmt::format("{}, step {}: {}", name, step, fault));
            if (can(ui, "RewardPopup/Panel/Content/Ok"))
                ++rewards, Run("tap RewardPopup/Panel/Content/Ok\nwait 1\n");
            else if (can(ui, "Continue"))
                Run("tap Continue\nwait 0.5\n");
            else if (can(ui, "DialogueAction"))
                Run("tap DialogueAction\nwait 1\n");
            else if (can(ui, "NotebookPopup/Panel/Close"))
                Run("tap NotebookPopup/Panel/Close\nwait 1\n");
            else if (can(ui, "QuestDialoguePopup/Panel/Close"))
                Run("tap QuestDialoguePopup/Panel/Close\nwait 1\n");
            else
                break;
        }
        return step;
    }

    int rewards = 0;  // the rewards read in conversations
};

}  // namespace

TEST_P(EveryConversation, TheSplashAndEveryLineOfTheFirstConversationsReadWhole) {
    ASSERT_NO_FATAL_FAILURE(StartIn(GetParam()));
    Stop();
    std::vector<std::string> unexpected;
    Start();
    ReadTheSplash(unexpected);
    Run("ready\nwait 1\n");
    ASSERT_EQ(LocalizationProbe::CurrentCode(*Loc::Service()), GetParam().language);
    // The mechanic's offer, then the thresher's tier it asks for bought, and its hand-in.
    EXPECT_GT(Converse("the mechanic's offer", unexpected), 0);
    Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Iron", 1000);
    Run("tap Modules\nwait 1\ntap Modules/thresher\nwait 0.5\ntap Info/Actions/Upgrade\nwait 0.6\n"
        "tap DravikSetupWindow/Panel/Close\nwait 3\n");
    // The hand-in where the mechanic walks up to the vehicle, on the base's circle at the start, read with the
    // world's marks as a player sees it: the banner of the quest it unlocks keeps clear of the vehicle and of the
    // circle it stands on.
    EXPECT_GT(Converse("the mechanic's hand-in", unexpected), 0);
    EXPECT_EQ(rewards, 1) << "the hand-in shows the quest's reward";
    // The next quest's offer, which the hand-in brings, read for its window: its stage turns the camera to the
    // speakers and leaves the vehicle at the screen's edge.
    EXPECT_GT(Converse("the mechanic's next offer", unexpected, false), 0);
    EXPECT_TRUE(unexpected.empty()) << fmt::format("{}", fmt::join(unexpected, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryConversation, testing::ValuesIn(Settings()), SettingName);

namespace {

// Every quest's conversations, each giver's in turn, on the play to level 30 restarted with every quest of the story
// open and none begun: the vehicle is put beside each giver and talks until there is nothing more to say, so every
// offer is read line by line to its accept, with every speaker. Then restarted with the goals that a save records
// met (kills, bosses, sites inspected, another upgrade bought), each giver is talked to again, and every hand-in
// whose goal is met is read line by line to its reward.
class EveryQuestsConversation : public EveryConversation {
protected:
    // Quits, lets the profile the quit wrote be changed, and starts on it.
    void RestartOn(const std::function<void(nlohmann::json&)>& change) {
        std::string user = Features().userProgress()->userId;
        Stop();
        std::string error;
        auto cipher = SimplerAES::FromSettingFile(fs::path(DRAVIK_SOURCE_ASSETS) / SimplerAES::SettingPath, error);
        ASSERT_TRUE(cipher) << error;
        fs::path path = folder.path / "Users" / (user + ".bin");
        auto text = cipher->Decrypt(*Storage::ReadText(path));
        ASSERT_TRUE(text);
        nlohmann::json profile = nlohmann::json::parse(*text);
        change(profile["features"]);
        ASSERT_TRUE(Storage::WriteText(path, cipher->Encrypt(profile.dump())).Ok());
        Start();
        Run("ready\nwait 1\n");
        ASSERT_EQ(LocalizationProbe::CurrentCode(*Loc::Service()), GetParam().language);
        story = Features().GetAppFeature<StoryQuestFeature>();
        ASSERT_TRUE(story && story->Ready);
    }
    // Puts the vehicle beside each giver and talks until there is no one to talk to; the steps read.
    size_t TalkToEveryGiver(const std::string& pass, std::vector<std::string>& unexpected) {
        std::vector<std::string> givers;
        for (const StoryQuestDefinition& quest : story->Quests())
            if (std::ranges::find(givers, quest.giver) == givers.end()) givers.push_back(quest.giver);
        TheGame& game = *Features().GetAppFeature<GameFeature>()->game();
        size_t steps = 0;
        for (const std::string& giver : givers) {
            auto site = std::ranges::find_if(game.StorySites(), [&](const StorySite& s) { return s.id == giver; });
            EXPECT_NE(site, game.StorySites().end()) << giver;
            if (site == game.StorySites().end()) continue;
            for (int talk = 1; talk <= 40; ++talk) {
                Run(fmt::format("goto {} {}\nwait 1\n", site->position.x, site->position.y - 6));
                int read = Converse(fmt::format("{}, by the {}, talk {}", pass, giver, talk), unexpected, false);
                if (!read) break;
                steps += size_t(read);
            }
        }
        return steps;
    }

    StoryQuestFeature* story = nullptr;
};

}  // namespace

TEST_P(EveryQuestsConversation, EveryOfferAndEveryHandInReadsWhole) {
    ASSERT_NO_FATAL_FAILURE(StartIn(GetParam()));
    Run(ToLevel30);
    story = Features().GetAppFeature<StoryQuestFeature>();
    ASSERT_TRUE(story);
    nlohmann::json open = nlohmann::json::array();
    for (const StoryQuestDefinition& quest : story->Quests()) open.push_back(quest.id);
    ASSERT_NO_FATAL_FAILURE(RestartOn([&](nlohmann::json& features) {
        features["StoryQuests"] = {{"type", "StoryQuests"}, {"active", open}};
    }));
    std::vector<std::string> unexpected;
    size_t offered = 0, finishing = 0;
    for (const StoryQuestDefinition& quest : story->Quests()) offered += quest.offer.size();
    // A step for each line at the least, read before its Continue.
    EXPECT_GE(TalkToEveryGiver("offer", unexpected), offered);
    std::vector<std::string> unread;
    for (const StoryQuestDefinition& quest : story->Quests())
        if (!story->IsAccepted(&quest)) unread.push_back(quest.id);
    EXPECT_TRUE(unread.empty()) << "offers never read: " << fmt::format("{}", fmt::join(unread, ", "));

    ASSERT_NO_FATAL_FAILURE(RestartOn([&](nlohmann::json& features) {
        nlohmann::json& section = features["StoryQuests"];
        for (const auto& id : open) section["objectiveKills"][id.get<std::string>()] = 99;
        section["securityKills"] = section["weaponTestKills"] = 99;
        section["purchasedOtherUpgrade"] = true;
        for (const char* kind : {"wreck", "artifact", "memorial", "base"})
            for (int n = 1; n <= 3; ++n) {
                std::string id = fmt::format("{}{}", kind, n);
                section["inspected"].push_back(id);
                section["siteKinds"][id] = kind;
            }
        section["inspected"].push_back("Ufo");
        // The tiers the drill, saw and chassis quests ask for at most.
        features["Game"]["moduleTiers"]["drill"] = 7;
        features["Game"]["moduleTiers"]["saw"] = 6;
        features["Game"]["chassisTier"] = std::max(3, features["Game"].value("chassisTier", 0));
    }));
    std::vector<std::string> ready;
    for (const StoryQuestDefinition& quest : story->Quests())
        if (story->State(&quest) == StoryQuestState::Ready) ready.push_back(quest.id), finishing += quest.finish.size();
    EXPECT_GE(TalkToEveryGiver("hand-in", unexpected), finishing);
    std::vector<std::string> notHandedIn;
    for (const std::string& id : ready)
        if (!story->IsComplete(id)) notHandedIn.push_back(id);
    EXPECT_TRUE(notHandedIn.empty()) << "hand-ins never read: " << fmt::format("{}", fmt::join(notHandedIn, ", "));
    // All but the five whose goals lie in the world (a building, the inner passage, the outpost, the ice passage, the
    // ship), the first pass having handed in those the play to level 30 met.
    std::vector<std::string> handedIn;
    for (const StoryQuestDefinition& quest : story->Quests())
        if (story->IsComplete(quest.id)) handedIn.push_back(quest.id);
    EXPECT_EQ(handedIn.size() + 5, story->Quests().size()) << fmt::format("{}", fmt::join(handedIn, ", "));
    EXPECT_TRUE(unexpected.empty()) << fmt::format("{}", fmt::join(unexpected, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryQuestsConversation, testing::ValuesIn(Settings()), SettingName);
