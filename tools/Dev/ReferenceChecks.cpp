// Content checks of what code looks up by name: every key of the interface registries that code resolves is
// registered once and names a template that exists, every asset address that code loads by itself exists, and so
// does every asset address that a document or template names (prefabs, models, portraits, sprites, materials).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

#include "App/Data/AppConfig.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Game/TheGame.h"
#include "GameCore/ResourceCatalog.h"
#include "GameCore/UiTemplateConfig.h"
#include "fmt/format.h"

namespace {

// The cloud save's cover card and choice window are built by code when no template is registered.
const std::vector<const char*> AppKeys{UiKeys::MetaUiPanel,     UiKeys::SettingsWindow,       UiKeys::RewardPopup,
                                       UiKeys::MarketPopup,     UiKeys::ConfirmPurchasePopup, UiKeys::AdOfferButton,
                                       UiKeys::BattlePassPopup, UiKeys::NotebookWindow,       UiKeys::VipPopup,
                                       UiKeys::RateUsWindow};
const std::vector<const char*> GameKeys{GameUiKeys::GameUI,
                                        GameUiKeys::UpgradeFxPopup,
                                        GameUiKeys::ConstructionWindow,
                                        GameUiKeys::DravikSetupWindow,
                                        GameUiKeys::BaseSetupWindow,
                                        GameUiKeys::WorldMapWindow};

void CheckRegistry(ContentReport& report, const std::string& where, const UiTemplateConfig& registry,
                   const std::vector<const char*>& keys) {
    std::set<std::string> seen;
    for (const auto& entry : registry.entries) {
        ++report.checked;
        if (!seen.insert(entry.key).second)
            report.problems.push_back(fmt::format("{}: the key \"{}\" is registered twice", where, entry.key));
        if (!AssetPaths::Exists(entry.address))
            report.problems.push_back(
                fmt::format("{}: \"{}\" names the missing template {}", where, entry.key, entry.address));
    }
    for (const char* key : keys)
        if (!seen.contains(key)) report.problems.push_back(fmt::format("{}: lacks the key \"{}\"", where, key));
}

ContentCheckRegistration interfaceKeys("interface keys", [](ContentReport& report) {
    ++report.checked;
    std::string where = fmt::format("Resources/{}", AppConfig::DefaultAssetPath);
    auto config = AppConfig::Load(AppConfig::DefaultAssetPath);
    if (!config) {
        report.problems.push_back(fmt::format("{}: is missing", where));
        return;
    }
    CheckRegistry(report, where, config->uiTemplateConfig, AppKeys);
    CheckRegistry(report, fmt::format("Resources/{}", config->gameUiTemplates), config->gameUiTemplateConfig, GameKeys);
});

// The addresses that code loads by itself, as the asset folder holds them (settings documents under Resources/).
const std::vector<std::string> CodeAddressList{
    "App/BattlePass/BattlePassTierItem",
    "App/Market/MarketOfferItem",
    "App/Market/NoAds",
    "App/Market/RewardItem",
    "App/Market/RewardItemBattlePassPremium",
    "App/Notebook/QuestItem",
    "App/Story/UI/NotebookPopup",
    "App/Story/UI/QuestDialoguePopup",
    "App/Story/UI/StoryHudPanel",
    "App/UI/LoadingSplash",
    "App/UI/StartLoadingSplash",
    "App/UI/Windows/MessageWindow",
    "App/UI/Windows/WaitWindow",
    "App/UI/Windows/YesNoWindow",
    "App/Vip/VipBonusRow",
    "AppVersionPanel",
    "DebugConsole",
    "Error",
    "FpsCounter",
    "Game/ParamIcons/Chassis.prefab",
    "Game/ParamIcons/Energy.prefab",
    "Game/ParamIcons/Engine.prefab",
    "Game/ParamIcons/Magnet.prefab",
    "Game/ParamIcons/Radar.prefab",
    "Game/Prefabs/Colonists/Colonist.prefab",
    "Game/Prefabs/Dravik.prefab",
    "Game/Prefabs/FX/AlienShipHarvestFx.prefab",
    "Game/Prefabs/FX/DravikExplosionFx.prefab",
    "Game/Prefabs/FX/MissileExplosionFx.prefab",
    "Game/Prefabs/FX/SparksFxBig.prefab",
    "Game/Prefabs/FX/SparksFxMedium.prefab",
    "Game/Prefabs/FX/SparksFxSmall.prefab",
    "Game/Prefabs/HarvestProgressBar.prefab",
    "Game/Prefabs/UI/BaseTabButton.prefab",
    "Game/Prefabs/UI/BuildingButton.prefab",
    "Game/Prefabs/UI/ConstructionCostItemPanel.prefab",
    "Game/Prefabs/UI/ConstructionStageCompleted.prefab",
    "Game/Prefabs/UI/ConstructionStageCurrent.prefab",
    "Game/Prefabs/UI/ConstructionStageNext.prefab",
    "Game/Prefabs/UI/DoubleLootFx.prefab",
    "Game/Prefabs/UI/PriceItemPanel.prefab",
    "Game/Prefabs/UI/ResourceItemPanel.prefab",
    "Game/Prefabs/UI/ResourceSpotHud.prefab",
    "Game/Prefabs/UI/UnitHud.prefab",
    "Game/Prefabs/Units/AlienShip.prefab",
    "Game/Prefabs/Zones/UfoDeparture.prefab",
    "Game/ResourceIcons/Bits",
    "Game/ResourceIcons/Energy.prefab",
    "Game/ResourceIcons/Population.prefab",
    "Game/Story/DialogueStage",
    "Icons/Meta/Bits.png",
    "Palette.json",
    "Resources/Audio/GameSoundCatalog",
    "Resources/Audio/MusicCatalog",
    "Resources/Audio/UiSoundCatalog",
    "Resources/Game/UiTemplateConfig",
    "Resources/WorldDetailCatalog",
    "Resources/WorldStoryDetailCatalog",
    "Resources/WorldVisualConfig",
    "Scenes/Boot",
    "Scenes/Main",
    "Scenes/MapTest",
    "Settings/Analytics.json",
    "Settings/SaveCipher.json",
    "Terrain/Materials/Mountain",
};

// The addresses that code builds from a resource or a character: each resource's icon, its market picture, and,
// for the resources that grow in the world, its deposit and its loose pickable in every size; each story character's
// template.
std::vector<std::string> BuiltAddresses() {
    std::vector<std::string> addresses;
    for (int i = 0; i < GameResourceTypeCount; ++i) {
        auto type = static_cast<GameResourceType>(i);
        addresses.push_back(ResourceCatalog::IconTemplatePath(type));
        addresses.push_back(fmt::format("Icons/Resources/{}.png", ResourceTypeName(type).value_or("?")));
        if (type == GameResourceType::Food) continue;
        for (int size = 0; size <= static_cast<int>(ResourceSize::Size10); ++size) {
            addresses.push_back(ResourceCatalog::PointTemplatePath(type, size));
            addresses.push_back(ResourceCatalog::LooseTemplatePath(type, size));
        }
    }
    for (const std::string& id : TheGame::StoryCharacterIds()) addresses.push_back("Game/Story/Characters/" + id);
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

ContentCheckRegistration codeAddresses("code addresses", [](ContentReport& report) {
    for (const std::string& address : CodeAddressList) {
        ++report.checked;
        if (!AssetPaths::Exists(address))
            report.problems.push_back(fmt::format("code loads the missing asset {}", address));
    }
    for (const std::string& address : BuiltAddresses()) {
        ++report.checked;
        if (!AssetPaths::Exists(address))
            report.problems.push_back(fmt::format("code builds the address of the missing asset {}", address));
    }
});

// A key whose text the game loads as an asset: "model", "portrait", "sprite", "material", "controller", "template"
// and any key ending in "Prefab", "PrefabPath", "prefabId", "Sprite", "Template", "TemplatePath" or "Preset".
bool IsAddressKey(const std::string& key) {
    static const std::set<std::string> keys{"model",      "portrait", "sprite",  "material",
                                            "controller", "template", "prefabId"};
    static const std::vector<std::string> ends{"Prefab",   "PrefabPath",   "prefabId", "Sprite",
                                               "Template", "TemplatePath", "Preset"};
    return keys.contains(key) ||
           std::any_of(ends.begin(), ends.end(), [&](const std::string& end) { return key.ends_with(end); });
}

// Keys that look like addresses and are not loaded: a construction zone's "spawnPrefab" is never spawned (its site
// builds itself), and a dialogue message's "iconPrefabPath" only has to be set (the speaker's portrait is shown).
bool NeverLoaded(const std::string& key, const nlohmann::ordered_json& owner) {
    return (key == "spawnPrefab" && owner.contains("construction")) ||
           (key == "iconPrefabPath" && owner.value("type", "") == "StoryDialogueMessage");
}

// A text that begins with a folder of the asset folder ("Icons/Meta/Bits.png", "App/UI/Close") is an address,
// whatever its key: a sprite, a material, a tile preset or a nested template.
bool LooksLikeAddress(const std::string& text, const std::set<std::string>& topFolders) {
    size_t slash = text.find('/');
    return slash != std::string::npos && slash + 1 < text.size() && topFolders.contains(text.substr(0, slash)) &&
           text.find(' ') == std::string::npos;
}

void CollectAddresses(const nlohmann::ordered_json& node, const std::set<std::string>& topFolders,
                      std::set<std::string>& addresses) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (value.is_string() && !value.get<std::string>().empty() && !NeverLoaded(key, node) &&
                (IsAddressKey(key) || LooksLikeAddress(value.get<std::string>(), topFolders)))
                addresses.insert(value.get<std::string>());
            CollectAddresses(value, topFolders, addresses);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) CollectAddresses(value, topFolders, addresses);
    }
}

// Settings documents name other settings documents without their Resources/ folder, and a root names a folder.
bool Resolves(const std::string& address) {
    std::error_code error;
    return AssetPaths::Exists(address) || AssetPaths::Exists("Resources/" + address) ||
           (AssetPaths::IsValid(address) && std::filesystem::is_directory(AssetPaths::Root() / address, error));
}

ContentCheckRegistration documentAddresses("document addresses", [](ContentReport& report) {
    std::set<std::string> topFolders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(AssetPaths::Root(), error))
        if (entry.is_directory()) topFolders.insert(entry.path().filename().string());
    std::vector<std::string> documents = AssetAddressesWith({".json", ".prefab"});
    std::erase_if(documents, [](const std::string& address) { return address.starts_with("Localization/"); });
    for (const std::string& document : documents) {
        std::set<std::string> addresses;
        CollectAddresses(nlohmann::ordered_json::parse(AssetPaths::ReadText(document).value_or(""), nullptr, false),
                         topFolders, addresses);
        for (const std::string& address : addresses) {
            ++report.checked;
            if (!Resolves(address))
                report.problems.push_back(fmt::format("{}: names the missing asset {}", document, address));
        }
    }
});

}  // namespace

const std::vector<std::string>& CodeAddresses() { return CodeAddressList; }
