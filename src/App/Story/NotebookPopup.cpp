/*
 * Fills the detail panel of one story quest and keeps it current. Setup drops the previous quest,
 * borrows the portrait from the views pool, creates the cost rows, wires the track button and ends
 * in Refresh. Refresh reads the quest's state again and can run any number of times without
 * creating rows or wiring the button anew. Release undoes Setup and also runs when the panel is
 * destroyed.
 */
#include "App/Story/NotebookPopup.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "App/Features/AppFeatureProvider.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Story/StoryQuestFeature.h"
#include "Engine/Assets/Template.h"
#include "Engine/Ui/Layout.h"
#include "Game/UI/ConstructionWindow.h"
#include "Game/UI/ViewUtils.h"
#include "GameCore/GameInventory.h"
#include "GameCore/Loc.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(StoryQuestDetailPanel);
REGISTER_COMPONENT(NotebookPopup);

namespace {

// Takes a scene object or a component, whose owning object is switched instead; an empty binding
// is skipped, so optional parts of the template may be missing.
template <class T>
void Show(const Ref<T>& view, bool visible) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        if (view) view->SetActive(visible);
    } else {
        if (view) view->Object().SetActive(visible);
    }
}

// One of the two goal layouts: how the objective reads. Where the parts sit follows from what they hold: the
// panel stacks them in order, each as tall as its text or its rows.
struct GoalLayout {
    float objectiveFontSize = 50;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
};
constexpr GoalLayout ReadyResourceLayout{36, TextAlign::Left, TextVerticalAlign::Middle};
constexpr GoalLayout DefaultLayout{50, TextAlign::Left, TextVerticalAlign::Top};

}  // namespace

void StoryQuestDetailPanel::Describe(Fields& fields) {
    fields("title", title)("description", description)("objective", objective)("status", status)(
        "trackLabel", trackLabel)("costContainer", costContainer)("iconContainer", iconContainer)(
        "costItemPrefab", costItemPrefab)("rewardView", rewardView)("trackButton", trackButton)(
        "goalsPanel", goalsPanel)("rewardPanel", rewardPanel);
}

// Found through the story feature, so it gives null before Setup and once Release has cleared the
// story.
IViewsPool* StoryQuestDetailPanel::Pool() const {
    return story && story->Features ? EconomyContext::ViewsPool(*story->Features) : nullptr;
}

// Keeps pointers to the feature and the definition, not copies: both must stay alive until
// Release.
void StoryQuestDetailPanel::Setup(StoryQuestFeature& feature, const StoryQuestDefinition& shown) {
    // Without this a second Setup would add its rows to the old ones and subscribe the button
    // again.
    Release();
    story = &feature;
    quest = &shown;
    IAppFeatureProvider* features = story->Features;
    if (rewardView && features) rewardView->Initialize(*features);
    IViewsPool* pool = Pool();
    const std::string& portrait = story->Character(shown.giver).portrait;
    if (pool && iconContainer && !portrait.empty()) {
        SceneObject* view = pool->Take(portrait);
        view->SetParent(iconContainer.Get(), false);
        icon = view;
        // The address is kept because the pool needs it again when the view is returned.
        iconAddress = portrait;
    }
    if (shown.condition == "materials" && costContainer && features) {
        auto source = EconomyContext::TemplateAt(*features, costItemPrefab);
        for (const StoryCost& cost : shown.costs) {
            if (cost.amount <= 0 || cost.resource.empty() || !source) continue;
            // A resource that is no resource type is a content error; the lookup fails loudly.
            std::optional<GameResourceType> type = ParseResourceType(cost.resource);
            // Rows added before the throw are already in the cost list, so the next Release still
            // removes them.
            if (!type) throw std::invalid_argument("Unknown story cost resource " + cost.resource);
            SceneObject* object = source->Instantiate(&costContainer->Object());
            auto* row = object->GetComponent<ConstructionCostItemPanel>();
            if (!row) continue;
            row->Initialize();
            // The held amount of 0 is provisional; the Refresh at the end of Setup writes the
            // inventory's count.
            row->Setup(pool, *type, 0, cost.amount);
            costs.emplace_back(cost.resource, cost.amount, Ref<ConstructionCostItemPanel>(row));
        }
    }
    if (trackButton) {
        trackButton->onClick.Subscribe(this, &StoryQuestDetailPanel::Track);
        trackWired = true;
    }
    Refresh();
}

void StoryQuestDetailPanel::Refresh() {
    if (!quest || !story) return;
    const StoryQuestDefinition* q = quest;
    if (title) title->SetText(Loc::Get(q->title));
    if (description) description->SetText(Loc::Get(q->description));
    bool resourceGoal = q->condition == "materials";
    StoryQuestState state = story->State(q);
    bool ready = state == StoryQuestState::Ready;
    // While materials are still missing, the cost rows stand in for the objective, which is
    // emptied and hidden. Once the quest is ready, the objective appears together with the rows
    // and the status line is hidden.
    if (objective) objective->SetText(resourceGoal && !ready ? std::string() : story->Objective(q));
    if (status) status->SetText(story->Status(q));
    Show(goalsPanel, true);
    Show(objective, !(resourceGoal && !ready));
    Show(status, !ready);
    Show(costContainer, resourceGoal);
    PlaceGoal(resourceGoal, ready);
    IGameInventory* inventory = story->Game() ? story->Game()->Inventory() : nullptr;
    // Without a running game or an inventory each row shows 0 held.
    for (auto& [resource, needed, row] : costs)
        if (row) row->SetAmounts(inventory ? inventory->GetAmount(resource) : 0, needed);
    if (trackLabel) trackLabel->SetText(story->Text("track"));
    Show(trackButton, story->Tracked() != q && state != StoryQuestState::Completed);

    std::shared_ptr<OpenedRewardData> reward = story->RewardData(q);
    // The reward's JSON text serves as its fingerprint: equal text leaves the view alone. A reward
    // that disappears gives an empty text, which differs from the one shown, so the view is set up
    // with null.
    std::string text = reward ? RewardSaveJson::Write(*reward).dump() : std::string();
    if (text != shownReward) {
        // The amounts follow the vehicle's level; the view is rebuilt only when they change.
        shownReward = text;
        if (rewardView) rewardView->Setup(reward.get());
    }
    Show(rewardPanel, reward && !reward->items.empty());

    // Rebuilt from the inside out: rows, their container, then the panel, so each parent measures
    // children that are already laid out. A hidden or disabled panel skips this.
    if (Object().ActiveInHierarchy() && Enabled()) {
        for (auto& [resource, needed, row] : costs)
            if (row && row->Rect()) UiLayout::ForceRebuild(*row->Rect());
        if (resourceGoal && costContainer) UiLayout::ForceRebuild(*costContainer);
        if (auto* rect = Object().GetComponent<RectTransform>()) UiLayout::ForceRebuild(*rect);
    }
}

void StoryQuestDetailPanel::PlaceGoal(bool resourceGoal, bool readyToSubmit) {
    const GoalLayout& layout = resourceGoal && readyToSubmit ? ReadyResourceLayout : DefaultLayout;
    if (!objective) return;
    // Compared before the assignment, so a repeated call (50 to 50) leaves the layout alone. The
    // two layouts differ in size, 36 and 50, so comparing sizes catches every switch between them.
    bool resized = objective->fontSize != layout.objectiveFontSize;
    objective->fontSize = layout.objectiveFontSize;
    objective->align = layout.align;
    objective->verticalAlign = layout.verticalAlign;
    if (resized) objective->SetLayoutDirty();
}

void StoryQuestDetailPanel::Track() {
    if (!story || !quest) return;
    if (story->Features) EconomyContext::PlaySound(*story->Features, "ButtonTap");
    story->Track(quest->id);
}

// May be called repeatedly or before any Setup: each step checks for what it gives back and then
// clears its record.
void StoryQuestDetailPanel::Release() {
    for (auto& [resource, needed, row] : costs)
        if (row) {
            // The icon is handed back while its row still exists.
            row->ReleaseIcon();
            row->Object().SetActive(false);
            SceneObject::Destroy(&row->Object());
        }
    costs.clear();
    // Must come before the story is cleared below, since Pool() reads it. A portrait that has
    // already been destroyed is not returned.
    if (icon.Alive()) ViewUtils::ReleaseToPool(Pool(), iconAddress, icon.Get());
    icon = {};
    iconAddress.clear();
    // Only a subscription made by Setup is removed.
    if (trackWired && trackButton) trackButton->onClick.Unsubscribe(this, &StoryQuestDetailPanel::Track);
    trackWired = false;
    if (rewardView) rewardView->Clear();
    quest = nullptr;
    story = nullptr;
    // The reward view was just cleared, so its fingerprint goes too; otherwise the next quest with
    // an equal reward would show none.
    shownReward.clear();
}

void StoryQuestDetailPanel::OnDestroy() {
    // Comes before the base class's own teardown and covers a window destroyed while a quest is
    // still shown.
    Release();
    VantleBehaviour::OnDestroy();
}

// The two row prefabs are bound as plain strings, the other fields as references.
void NotebookPopup::Describe(Fields& fields) {
    fields("close", close)("questsTab", questsTab)("achievementsTab", achievementsTab)("backdrop", backdrop)(
        "window", window)("tabs", tabs)("questsPanel", questsPanel)("achievementsPanel", achievementsPanel)(
        "questListPanel", questListPanel)("questRows", questRows)("achievementRows", achievementRows)(
        "questRowPrefab", questRowPrefab)("achievementRowPrefab", achievementRowPrefab)("detailPanel", detailPanel)(
        "questsTabSelected", questsTabSelected)("achievementsTabSelected", achievementsTabSelected)("emptyText",
                                                                                                    emptyText);
}
