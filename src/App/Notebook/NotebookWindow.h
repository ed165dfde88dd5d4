// The notebook window: the quests as a scrolling list of rows, claimable first, then in progress, then claimed,
// each with its title, description, progress bar and text, reward and claim button; and a daily tasks tab that
// only switches panels. Every displayed quest has an empty slot in the list; only the rows near the visible part
// exist, taken from the views pool and given back as the list scrolls.
// Rule: the list's slots are QuestItemHeight apart from the content's top (the template's layout group), which the
// visible-range arithmetic relies on; a refresh rebuilds the whole list, so it runs only on open, on a claim and on
// the notebook's events while the window is open.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "App/Notebook/NotebookFeature.h"
#include "App/Rewards/RewardView.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/ScrollRect.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class IViewsPool;

namespace NotebookTemplates {
inline constexpr const char* QuestItem = "App/Notebook/QuestItem";
}  // namespace NotebookTemplates

// One quest row; also used by the story journal's notebook tab.
class QuestItemView : public UiElement {
public:
    using UiElement::Initialize;
    void Describe(Fields& fields) override;

    Ref<Label> titleText;
    Ref<Label> descriptionText;
    Ref<Slider> progressSlider;
    Ref<Label> progressText;
    Ref<RewardItemView> rewardItem;
    Ref<Button> claimButton;
    Ref<SceneObject> claimedPanel;

    // Keeps the registry and initialises the element.
    void Initialize(IAppFeatureProvider& features);
    bool Initialize() override;
    void Setup(const QuestTemplate& quest, QuestState state, int current, int target,
               std::function<void(const std::string&)> onClaimClicked);
    // Clears the row before it goes back to the pool.
    void ResetObject();
    void Dispose() override;

    // "0/1" or "1/1" for a target below 2, else the compact texts of min(current, target) and target, rounded down.
    static std::string FormatProgress(int current, int target);

private:
    // The tests' view of a row: the quest it shows.
    friend struct QuestItemViewProbe;

    void OnClaim();

    IAppFeatureProvider* features = nullptr;
    std::string questId;
    std::function<void(const std::string&)> onClaimClicked;
};

class NotebookWindow : public ModalWindow {
public:
    using ModalWindow::Initialize;
    static constexpr float QuestItemHeight = 360;  // of a row and of its slot, in canvas units
    static constexpr int VisibleBuffer = 1;        // rows kept beyond each end of the visible range

    void Describe(Fields& fields) override;

    Ref<Button> closeButton;
    Ref<Button> questsTabButton;
    Ref<Button> dailyTasksTabButton;
    Ref<SceneObject> questsPanel;
    Ref<SceneObject> dailyTasksPanel;
    Ref<ScrollRect> questsScrollRect;
    Ref<RectTransform> questsContent;

    // Called once by the notebook right after creating the window.
    void Init(IAppFeatureProvider& features, NotebookFeature& notebook);
    bool Initialize() override;
    // Opens on the quests tab with a fresh list.
    void Show();
    void Hide();
    void ShowQuestsTab();
    void ShowDailyTasksTab();
    // Orders the quests again and rebuilds the list; while the order stands, the rows are only filled again.
    void Refresh();
    // Attaches the rows of the visible range (plus the buffer) and releases the others.
    void UpdateVisibleItems();
    void Dispose() override;

private:
    // The tests' view of the list: the quests in display order and the rows attached to slots.
    friend struct NotebookWindowProbe;

    // Claimable quests first, then those in progress, then the claimed ones, each in document order.
    static std::vector<QuestTemplate> DisplayOrder(const NotebookFeature& feature);
    static bool SameQuests(const std::vector<QuestTemplate>& a, const std::vector<QuestTemplate>& b);
    void AttachItem(int index);
    void SetupItem(int index, QuestItemView& row);
    void ReleaseItem(int index);
    void ReleaseAllItems();
    void DestroySlots();
    void OnClaimClicked(const std::string& questId);
    void OnProgressEvent(const IEvent&);
    void OnScroll(Vec2);
    void StopListening();

    IAppFeatureProvider* features = nullptr;
    IViewsPool* viewsPool = nullptr;
    Ref<NotebookFeature> notebook;
    std::vector<QuestTemplate> orderedQuests;
    std::vector<Ref<RectTransform>> slots;
    std::map<int, Ref<QuestItemView>> activeItems;
};
