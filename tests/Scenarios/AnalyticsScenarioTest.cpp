// The real application reporting to recording analytics SDKs: the start-up report, and a construction site finished
// in play reaching the four back-ends in order, with the shipped settings (no attribution token).
#include <gtest/gtest.h>

#include <algorithm>

#include "../App/Analytics/FakeAnalyticsSdks.h"
#include "App/Analytics/AnalyticsFeature.h"
#include "App/Common/GameInventoryFeature.h"
#include "Engine/Scene/Scene.h"
#include "Game/Bases/ConstructionSite.h"
#include "GameCore/ResourceCatalog.h"
#include "RealApplication.h"

namespace {

// Plays the real application against recording SDKs that write into one shared journal, so the
// order of reports across back-ends can be read from a single list. The test first checks the
// start-up reports, then clears the journal, finishes one open site through ordinary deposits and
// compares the lines that follow.
class AnalyticsScenario : public RealApplicationTest {
protected:
    FakeAnalyticsSdks sdks;
};

}  // namespace

TEST_F(AnalyticsScenario, AFinishedSiteReachesTheFourBackEndsInOrderAndAttributionSendsNothing) {
    // Must be set before Start(), since the start-up below is what has to activate the metrics
    // SDK.
    sdks.metrics->activated = false;
    Start();
    Run("ready\n");
    ASSERT_TRUE(sdks.metrics->activatedWith) << "activated before the first scene";
    EXPECT_FALSE(sdks.metrics->activatedWith->firstActivationAsUpdate);
    ASSERT_TRUE(Features().GetAppFeature<AnalyticsFeature>());
    EXPECT_EQ(sdks.journal.Of("cloud AppInitialized").size(), 1u);
    EXPECT_EQ(sdks.journal.Of("metrics AppInitialized").size(), 1u);
    EXPECT_FALSE(sdks.attribution->config) << "no app token is shipped";

    auto sites = Scene::FindObjectsOfType<ConstructionSite>();
    // A locked site refuses deposits and a completed one has nothing left to report, so neither
    // could produce the event.
    auto open = std::find_if(sites.begin(), sites.end(),
                             [](ConstructionSite* site) { return !site->IsLocked() && !site->IsCompleted(); });
    ASSERT_NE(open, sites.end()) << sites.size() << " sites loaded";
    ConstructionSite* site = *open;
    std::string siteId = site->SiteId().value_or("");
    bool activeBase = site->Config()->becomesActiveBase;
    IGameInventory* inventory = Features().GetAppFeature<IGameInventoryFeature>()->Inventory();
    // Drops the start-up lines, so that what is collected below comes from the deposits alone.
    sdks.journal.lines.clear();
    // A site is built in stages, so one deposit may not finish it; the cap of 20 rounds turns a
    // site that never completes into a failed assertion instead of an endless loop.
    for (int round = 0; round < 20 && !site->IsCompleted(); ++round) {
        for (int i = 0; i < GameResourceTypeCount; ++i)
            inventory->Add(std::string(*ResourceTypeName(static_cast<GameResourceType>(i))), 100000);
        site->DepositAvailable(inventory);
    }
    ASSERT_TRUE(site->IsCompleted());

    std::vector<std::string> reports;
    // Lines starting with "attribution" are kept although none is expected: a single one makes the
    // count differ and fails the test.
    for (const auto& line : sdks.journal.lines)
        if (line.find("ConstructionSiteCompleted") != std::string::npos ||
            line.find("standard_tutorial_completed") != std::string::npos || line.rfind("attribution", 0) == 0)
            reports.push_back(line);
    std::string flag = activeBase ? "1" : "0";
    // These are only beginnings, as further fields follow the flag. A site that becomes the active
    // base gives four lines, with flag 1 and the tutorial event last; another gives three, with
    // flag 0.
    std::vector<std::string> expected = {
        "cloud ConstructionSiteCompleted siteId='" + siteId + "',becomes_active_base=" + flag,
        "metrics ConstructionSiteCompleted {\"siteId\":\"" + siteId + "\",\"becomes_active_base\":" + flag,
        "social ConstructionSiteCompleted siteId='" + siteId + "',becomes_active_base=" + flag};
    if (activeBase) expected.push_back("social standard_tutorial_completed (none)");
    // Stops the test on a mismatch, which keeps the indexing of reports below in range.
    ASSERT_EQ(reports.size(), expected.size()) << testing::PrintToString(sdks.journal.lines);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(reports[i].rfind(expected[i], 0), 0u) << reports[i] << "\nexpected to begin with " << expected[i];
    // Both full back-ends close with the play minutes and the vehicle level of the running game.
    int level = AnalyticsFeature::GetDravikLevel(&Features());
    EXPECT_NE(reports[0].find(",dravik_level=" + std::to_string(level)), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("\"dravik_level\":" + std::to_string(level) + "}"), std::string::npos) << reports[1];
}
