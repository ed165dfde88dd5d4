// The story journal's window components: the window with its two tabs (the accepted story quests, with a list and
// a detail panel for one of them, and the notebook's quests), and the detail panel of one story quest (texts, the
// giver's portrait, the cost rows of a "materials" quest, the rewards and the track button). StoryQuestView opens
// the journal and decides what it shows; these components only hold the bindings and fill the detail panel.
// Rule: the journal is no modal window; it is shown and hidden by the view, which holds the gameplay pause while it
// is open. The detail panel gives back every pooled view in Release, which the view calls before each rebuild.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "App/Rewards/RewardView.h"
#include "Engine/Core/Ref.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/RectTransform.h"
#include "Vantle/Engine/VantleBehaviour.h"

class StoryQuestFeature;
struct StoryQuestDefinition;
class ConstructionCostItemPanel;
class IViewsPool;

class StoryQuestDetailPanel : public VantleBehaviour {
public:
    void Describe(Fields& fields) override;

    // Shows the quest: portrait, cost rows for "materials", the rewards; then Refresh.
    void Setup(StoryQuestFeature& feature, const StoryQuestDefinition& quest);
    // Texts, the goal layout, the held amounts of the cost rows, the track button and, when they changed, the
    // rewards; nothing without a quest.
    void Refresh();
    // How the objective reads: small under the cost rows for a resource goal ready to submit, large otherwise. The
    // panel's layout stacks the parts by their content.
    void PlaceGoal(bool resourceGoal, bool readyToSubmit);
    // Makes the shown quest the tracked one, with the tap sound.
    void Track();
    // Gives back every pooled view, unwires the track button and forgets the quest.
    void Release();

    Ref<Label> title, description, objective, status, trackLabel;
    Ref<RectTransform> costContainer;
    Ref<SceneObject> iconContainer;
    std::string costItemPrefab;
    Ref<RewardView> rewardView;
    Ref<Button> trackButton;
    Ref<SceneObject> goalsPanel, rewardPanel;

protected:
    void OnDestroy() override;

private:
    // The tests read the shown quest through the story window's probe.
    friend struct StoryQuestViewProbe;

    IViewsPool* Pool() const;

    StoryQuestFeature* story = nullptr;
    const StoryQuestDefinition* quest = nullptr;
    Ref<SceneObject> icon;
    std::string iconAddress;
    std::string shownReward;
    std::vector<std::tuple<std::string, int, Ref<ConstructionCostItemPanel>>> costs;
    bool trackWired = false;
};

// The journal window (template "App/Story/UI/NotebookPopup").
class NotebookPopup : public VantleBehaviour {
public:
    static constexpr const char* TemplateAddress = "App/Story/UI/NotebookPopup";

    void Describe(Fields& fields) override;

    Ref<Button> close, questsTab, achievementsTab;
    Ref<SceneObject> backdrop, window, tabs;
    Ref<SceneObject> questsPanel, achievementsPanel, questListPanel;
    Ref<RectTransform> questRows, achievementRows;
    std::string questRowPrefab;
    std::string achievementRowPrefab;
    Ref<StoryQuestDetailPanel> detailPanel;
    // The look of the current tab and the text of an empty list; optional.
    Ref<SceneObject> questsTabSelected, achievementsTabSelected, emptyText;
};
