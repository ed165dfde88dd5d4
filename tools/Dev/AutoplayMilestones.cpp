/*
 * Look takes one reading of the running game and returns the events that are new since the
 * previous call. The flags, the highest level and the sets of ids kept in the object are what each
 * reading is compared with, and they are updated in the same pass. The checks for the end come
 * last because they use what the earlier steps have just recorded.
 */
#include "Dev/AutoplayMilestones.h"

#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/TheApp.h"
#include "App/Story/StoryQuestFeature.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Bases/ConstructionSiteService.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/QuestWorldSnapshot.h"
#include "fmt/format.h"

std::vector<AutoplayMilestone> AutoplayMilestones::Look() {
    std::vector<AutoplayMilestone> found;
    TheGame* game = TheGame::instance();
    TheApp* app = TheApp::instance();
    auto* story = app && app->features() ? app->features()->GetAppFeature<StoryQuestFeature>() : nullptr;
    // Leaving before `seen` is set keeps the silent first look for a session that is ready.
    if (!game || !game->IsFullyInitialized() || !story || !story->Ready) return found;

    bool first = !seen;
    seen = true;
    int now = game->DravikLevel();
    // On the first look this drops the event, but the callers have already updated their records,
    // so the next look finds nothing new there.
    auto add = [&](std::string event) {
        if (!first) found.push_back({std::move(event), now});
    };
    if (!upgraded && game->StoryHasUpgrade()) {
        upgraded = true;
        add("first upgrade");
    }
    // Several levels gained between two looks give one event: from 3 to 5 it is a single "level"
    // carrying 5.
    if (now > level) {
        if (level > 0) add("level");
        level = now;
    }
    for (const StoryQuestDefinition& quest : story->Quests())
        if (story->IsComplete(quest.id) && quests.insert(quest.id).second) add("quest " + quest.id);
    bool allQuests = story->IsTold();
    QuestWorldSnapshot snapshot = game->BuildQuestWorldSnapshot();
    for (const std::string& boss : snapshot.defeatedBossIds)
        if (bosses.insert(boss).second) add("boss " + boss);
    for (int passage : snapshot.openedWallPassageIds)
        if (regions.insert(std::to_string(passage)).second) add("region " + std::to_string(passage));
    // Each stage paid for shows its toast in the game: progress too, on the long way to a big site.
    if (const ConstructionSiteService* service = game->ConstructionSites())
        for (const Ref<ConstructionSite>& ref : service->Sites())
            if (const ConstructionSite* site = ref.Get(); site && !site->IsCompleted() && site->StageIndex() > 0)
                if (std::string id = site->SiteId().value_or(""); site->StageIndex() > stages[id]) {
                    // A jump from stage 1 to 3 is named once, as stage 3. A completed site is
                    // skipped here and named below instead.
                    stages[id] = site->StageIndex();
                    add(fmt::format("stage {} {}", id, stages[id]));
                }
    for (const std::string& site : snapshot.completedConstructionSiteIds)
        if (sites.insert(site).second) add("site " + site);
    if (!ufo && game->StoryShipDeparted()) {
        ufo = true;
        add("ufo");
    }
    // The end also asks for every boss beaten, every construction site built and every wall passage open, story or
    // not.
    bool allBosses = true, allSites = true, allRegions = true;
    for (const std::string& boss : game->BossIds()) allBosses = allBosses && bosses.contains(boss);
    if (const ConstructionSiteService* service = game->ConstructionSites())
        for (const Ref<ConstructionSite>& site : service->Sites()) allSites = allSites && site && site->IsCompleted();
    if (const WorldConfig* config = game->Config(); config && !ended && ufo && allQuests && allBosses && allSites) {
        ZoneWallField walls(*config);
        for (const WallPassageInfo& passage : walls.Passages())
            allRegions = allRegions && regions.contains(std::to_string(passage.id));
    }
    // For a save already played to its end, `ended` turns true without an "end" event.
    if (!ended && ufo && allQuests && allBosses && allSites && allRegions) {
        ended = true;
        add("end");
    }
    return found;
}
