// What the story quests read of and do to the running game: the story sites and characters, the facts of the
// player's progress that goals test, the quest snapshot, the game inventory and the free module upgrades that
// rewards apply. The running session answers through the game root; tests hand in a world of their own.
// Rule: every answer is taken fresh on each call; nothing is cached between calls.
#pragma once

#include <string>
#include <vector>

#include "Game/Dravik/DravikLoadout.h"
#include "Game/Story/StorySite.h"
#include "GameCore/QuestWorldSnapshot.h"

class GameUIView;
class IGameInventory;
class SceneObject;
class TheGame;
// None 0, Available 1, Ready 2; defined with the character marker of the game's story world.
enum class StoryCharacterMarkerState;

class IStoryGame {
public:
    virtual ~IStoryGame() = default;

    // The game root behind these answers; none for a stand-in world.
    virtual TheGame* Root() const { return nullptr; }
    virtual bool IsFullyInitialized() const = 0;
    virtual IGameInventory* Inventory() const = 0;
    virtual QuestWorldSnapshot BuildQuestWorldSnapshot() const = 0;
    virtual UpgradeResult CanApplyModuleUpgradeKit(const std::string& lineId) const = 0;
    virtual UpgradeResult TryApplyModuleUpgradeKit(const std::string& lineId) = 0;

    // The vehicle lives.
    virtual bool StoryAlive() const = 0;
    // Every site, the characters' at their live positions.
    virtual std::vector<StorySite> StorySites() const = 0;
    // From the vehicle to the site's edge, across the world's wrap.
    virtual float StoryDistance(const StorySite& site) const = 0;
    virtual bool CanInspectStorySite(const std::string& siteId) const = 0;
    virtual bool NearStoryCharacter(const std::string& characterId) const = 0;
    virtual bool StoryCharacterAvailable(const std::string& characterId) const = 0;

    virtual bool StoryShipRepaired() const = 0;
    virtual bool StoryShipDeparted() const = 0;
    virtual int StoryDrillRequirement() const = 0;
    virtual int StorySawRequirement() const = 0;
    virtual int StoryModuleTier(const std::string& lineId) const = 0;
    virtual bool StoryHasInnerPassage() const = 0;
    virtual bool StoryBossDefeated(const std::string& bossId) const = 0;

    // --- What the story's views read and set; a stand-in world has no HUD, no characters and no map ---
    virtual GameUIView* GameUI() const { return nullptr; }
    // The scene object of the character's resident; none without one.
    virtual SceneObject* StoryCharacterObject(const std::string&) const { return nullptr; }
    virtual void SetStoryCharacterMarker(const std::string&, StoryCharacterMarkerState) {}
    // Sets the map's story target on the site's current position; none clears it.
    virtual void SetStoryMapTarget(const StorySite*) {}
};
