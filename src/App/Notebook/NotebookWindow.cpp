/*
 * Shows the quests as a scrolling list that has an empty slot for every quest but takes pooled
 * rows just for the slots in or near the viewport. Refresh rebuilds the order and the slots;
 * UpdateVisibleItems then attaches and releases rows as the list scrolls. Slots, orderedQuests and
 * activeItems share one index and must change together. A click travels from the row through its
 * callback to the feature's ClaimQuest, and the feature's events lead back to Refresh. Rows have
 * to be released before their slots are destroyed.
 */
#include "App/Notebook/NotebookWindow.h"

#include <algorithm>
#include <cmath>

#include "App/Features/AppFeatureProvider.h"
#include "App/Rewards/EconomyContext.h"
#include "Engine/Ui/Layout.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"
#include "Vantle/Engine/SceneObjectUtils.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(QuestItemView);
REGISTER_COMPONENT(NotebookWindow);

namespace {

void SetVisible(SceneObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

}  // namespace

// --- QuestItemView ---

void QuestItemView::Describe(Fields& fields) {
    fields("titleText", titleText)("descriptionText", descriptionText)("progressSlider", progressSlider)(
        "progressText", progressText)("rewardItem", rewardItem)("claimButton", claimButton)("claimedPanel",
                                                                                            claimedPanel);
}

// The provider is stored first because the other Initialize reads it to find the views pool for
// the reward item.
void QuestItemView::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    Initialize();
}

bool QuestItemView::Initialize() {
    // AttachItem and Setup both lead here for the same row, so without this guard OnClaim would be
    // subscribed more than once and one click would claim repeatedly.
    if (!UiElement::Initialize()) return false;
    if (claimButton) claimButton->onClick.Subscribe(this, &QuestItemView::OnClaim);
    if (rewardItem) rewardItem->Initialize(features ? EconomyContext::ViewsPool(*features) : nullptr);
    return true;
}

// Fills a row that may have shown another quest before, so every part is set or reset. The slider
// and the progress text are hidden for a claimed quest, and the button is visible just for a
// Claimable one.
void QuestItemView::Setup(const QuestTemplate& quest, QuestState state, int current, int target,
                          std::function<void(const std::string&)> onClaim) {
    Initialize();
    questId = quest.id;
    onClaimClicked = std::move(onClaim);
    // The lambdas capture copies of the two keys, so they do not depend on the quest, which lives
    // in a list that Refresh clears.
    std::string title = quest.title, description = quest.description;
    if (titleText) Loc::Apply(titleText.Get(), [title] { return Loc::Get(title); });
    if (descriptionText) Loc::Apply(descriptionText.Get(), [description] { return Loc::Get(description); });

    bool claimed = state == QuestState::Claimed;
    if (progressSlider) {
        progressSlider->Object().SetActive(!claimed);
        progressSlider->minValue = 0;
        progressSlider->maxValue = 1;
        // A target below 2 divides by 1, which also avoids dividing by zero. For example, 3 of 5
        // gives 0.6, while 7 of 5 gives 1.4 and is clamped to 1.
        float divisor = target < 2 ? 1.0f : static_cast<float>(target);
        progressSlider->SetValue(std::clamp(static_cast<float>(current) / divisor, 0.0f, 1.0f), false);
    }
    if (progressText) {
        progressText->Object().SetActive(!claimed);
        progressText->SetText(FormatProgress(current, target));
    }
    if (rewardItem) {
        // Cleared first, so a reused row does not keep the former quest's reward when this one has
        // none.
        rewardItem->ResetObject();
        if (quest.reward && features) RewardView::ApplyReward(*rewardItem, *quest.reward, *features);
    }
    if (claimButton) claimButton->Object().SetActive(state == QuestState::Claimable);
    SetVisible(claimedPanel.Get(), claimed);
}

// A target below 2 is treated as yes or no: a current of 0 gives "0/1" and 4 gives "1/1".
// Otherwise current is capped at the target, so 7 of 5 reads as 5 of 5. Rounding down keeps a
// shortened number from overstating the progress.
std::string QuestItemView::FormatProgress(int current, int target) {
    if (target < 2) return current <= 0 ? "0/1" : "1/1";
    return NumberFormat::Format(std::min(current, target), NumberRounding::Down) + "/" +
           NumberFormat::Format(target, NumberRounding::Down);
}

void QuestItemView::OnClaim() {
    auto action = onClaimClicked;  // the callback may release this row
    // Copied as well, because a claim refreshes the window, which resets this row and clears
    // questId while the callback is still using the string.
    std::string id = questId;
    if (action) action(id);
}

// Readies the row for the pool. The click subscription stays, but with the callback gone a click
// does nothing until the next Setup.
void QuestItemView::ResetObject() {
    questId.clear();
    onClaimClicked = nullptr;
    if (rewardItem) rewardItem->ResetObject();
}

void QuestItemView::Dispose() {
    if (IsDisposed()) return;
    if (claimButton) claimButton->onClick.Unsubscribe(this, &QuestItemView::OnClaim);
    ResetObject();
    UiElement::Dispose();
}

// --- NotebookWindow ---

void NotebookWindow::Describe(Fields& fields) {
    fields("closeButton", closeButton)("questsTabButton", questsTabButton)("dailyTasksTabButton", dailyTasksTabButton)(
        "questsPanel", questsPanel)("dailyTasksPanel", dailyTasksPanel)("questsScrollRect", questsScrollRect)(
        "questsContent", questsContent);
}

// Meant to be called once per window, as the feature does after creating it: the event and scroll
// subscriptions here are not guarded against repetition. One handler serves all three event types,
// and StopListening has to name the same ones.
void NotebookWindow::Init(IAppFeatureProvider& provider, NotebookFeature& feature) {
    features = &provider;
    notebook = Ref<NotebookFeature>(&feature);
    viewsPool = EconomyContext::ViewsPool(provider);
    if (EventMessenger* events = feature.Events())
        for (NotebookEventType type :
             {NotebookEventType::ProgressChanged, NotebookEventType::QuestCompleted, NotebookEventType::QuestClaimed})
            events->AddListener(static_cast<int32_t>(type), this, &NotebookWindow::OnProgressEvent);
    if (questsScrollRect) questsScrollRect->onValueChanged.Subscribe(this, &NotebookWindow::OnScroll);
    Initialize();
}

bool NotebookWindow::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    if (closeButton) closeButton->onClick.Subscribe(this, &NotebookWindow::Hide);
    // The tab handlers are lambdas, which cannot be named again for a single Unsubscribe, so
    // Dispose removes them by their owner with UnsubscribeAll(this).
    if (questsTabButton)
        questsTabButton->onClick.Subscribe(this, [this] {
            if (features) EconomyContext::PlaySound(*features, "ButtonTap");
            ShowQuestsTab();
        });
    if (dailyTasksTabButton)
        dailyTasksTabButton->onClick.Subscribe(this, [this] {
            if (features) EconomyContext::PlaySound(*features, "ButtonTap");
            ShowDailyTasksTab();
        });
    return true;
}

void NotebookWindow::Show() {
    // Read before activation, so the opening sound plays only when the window was really closed.
    // Refresh is needed even then, because progress events are ignored while the window is
    // inactive.
    bool wasActive = Object().ActiveSelf();
    Object().SetActive(true);
    ShowQuestsTab();
    Refresh();
    if (!wasActive && features) EconomyContext::PlaySound(*features, "PopupShow");
}

// The tap sound plays even if the window is already inactive. Rows and slots are kept; the next
// Show rebuilds them.
void NotebookWindow::Hide() {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    if (!Object().ActiveSelf()) return;
    if (features) EconomyContext::PlaySound(*features, "PopupHide");
    Object().SetActive(false);
}

void NotebookWindow::ShowQuestsTab() {
    SetVisible(questsPanel.Get(), true);
    SetVisible(dailyTasksPanel.Get(), false);
    // The button of the open tab is disabled, so it cannot be tapped again while its panel shows.
    if (questsTabButton) questsTabButton->SetInteractable(false);
    if (dailyTasksTabButton) dailyTasksTabButton->SetInteractable(true);
    if (questsScrollRect) questsScrollRect->SetNormalizedPosition({questsScrollRect->NormalizedPosition().x, 1});
    UpdateVisibleItems();
}

void NotebookWindow::ShowDailyTasksTab() {
    SetVisible(questsPanel.Get(), false);
    SetVisible(dailyTasksPanel.Get(), true);
    if (questsTabButton) questsTabButton->SetInteractable(true);
    if (dailyTasksTabButton) dailyTasksTabButton->SetInteractable(false);
}

// Rebuilds the list from the feature's current states: Claimable first, then in progress, then
// claimed, in document order within a group. With A claimed, B in progress and C Claimable, the
// order becomes C, B, A.
void NotebookWindow::Refresh() {
    // Rows are children of the slots, so they go back to the pool first; otherwise destroying the
    // slots would take the pooled rows with them.
    ReleaseAllItems();
    DestroySlots();
    orderedQuests.clear();
    NotebookFeature* feature = notebook.Get();
    if (!feature) return;

    std::vector<QuestTemplate> claimable, inProgress, claimed;
    for (const QuestTemplate& quest : feature->Quests()) {
        switch (feature->GetQuestState(quest.id)) {
            case QuestState::Claimable: claimable.push_back(quest); break;
            case QuestState::Claimed: claimed.push_back(quest); break;
            default: inProgress.push_back(quest); break;
        }
    }
    for (auto* group : {&claimable, &inProgress, &claimed})
        orderedQuests.insert(orderedQuests.end(), group->begin(), group->end());

    if (RectTransform* content = questsContent.Get()) {
        for (size_t i = 0; i < orderedQuests.size(); ++i) {
            RectTransform* slot = SceneObjectUtils::CreateObject<RectTransform>("QuestSlot", &content->Object());
            // Anchored to both sides at the top, so with a width delta of 0 the slot is as wide as
            // the content and QuestItemHeight tall.
            slot->SetAnchors({0, 1}, {1, 1});
            slot->SetPivot({0.5f, 1});
            slot->SetSizeDelta({0, QuestItemHeight});
            slots.emplace_back(slot);
        }
        float height = static_cast<float>(slots.size()) * QuestItemHeight;
        content->SetSize(1, height);
        // The scroll view may move a different rectangle than the one holding the slots; it then
        // gets the same height, so the scroll range covers the whole list.
        RectTransform* scrolled = questsScrollRect ? questsScrollRect->content.Get() : nullptr;
        if (scrolled && scrolled != content) scrolled->SetSize(1, height);
        // Laid out at once, because UpdateVisibleItems below reads the content's position and the
        // viewport's size.
        UiLayout::ForceRebuild(*content);
    }
    UpdateVisibleItems();
}

// Turns the scroll offset into a range of slot indexes, widened by VisibleBuffer on both sides and
// limited to the existing slots. If, say, rows were 100 high and the buffer 1, an offset of 250 in
// a viewport of 400 with 10 slots would give first = 2 - 1 = 1 and last = 7 + 1 = 8. Rows already
// attached inside the range are left alone.
void NotebookWindow::UpdateVisibleItems() {
    ScrollRect* scroll = questsScrollRect.Get();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    RectTransform* viewport = scroll ? scroll->viewport.Get() : nullptr;
    if (slots.empty() || !scroll || !content || !viewport) {
        ReleaseAllItems();
        return;
    }
    float y = std::max(0.0f, content->AnchoredPosition().y);
    float h = viewport->Size().y;
    int count = static_cast<int>(slots.size());
    int first = std::max(0, static_cast<int>(std::floor(y / QuestItemHeight)) - VisibleBuffer);
    int last = std::min(count - 1, static_cast<int>(std::ceil((y + h) / QuestItemHeight)) + VisibleBuffer);

    // Collected first, because ReleaseItem erases from activeItems and would invalidate the
    // iterator of a loop over it.
    std::vector<int> outside;
    for (const auto& [index, item] : activeItems)
        if (index < first || index > last) outside.push_back(index);
    for (int index : outside) ReleaseItem(index);
    for (int i = first; i <= last; ++i)
        if (!activeItems.count(i)) AttachItem(i);
}

// The index must be valid for both slots and orderedQuests. If something needed is missing,
// nothing is entered in activeItems, so the next update tries this slot again.
void NotebookWindow::AttachItem(int index) {
    NotebookFeature* feature = notebook.Get();
    RectTransform* slot = slots[static_cast<size_t>(index)].Get();
    if (!viewsPool || !feature || !features || !slot) return;
    SceneObject* object = viewsPool->Take(NotebookTemplates::QuestItem);
    if (!object) return;
    object->SetParent(&slot->Object(), false);
    if (auto* rect = object->GetComponent<RectTransform>()) rect->Stretch();
    auto& row = SceneObjectUtils::GetOrAddComponent<QuestItemView>(*object);
    row.Initialize(*features);
    const QuestTemplate& quest = orderedQuests[static_cast<size_t>(index)];
    int current = 0, target = 1;
    feature->GetQuestProgress(quest.id, current, target);
    // The callback holds a Ref and tests it, so a click that arrives after the window is gone does
    // nothing.
    Ref<NotebookWindow> self(this);
    row.Setup(quest, feature->GetQuestState(quest.id), current, target, [self](const std::string& questId) {
        if (self) self->OnClaimClicked(questId);
    });
    activeItems[index] = Ref<QuestItemView>(&row);
}

void NotebookWindow::ReleaseItem(int index) {
    auto found = activeItems.find(index);
    if (found == activeItems.end()) return;
    if (QuestItemView* row = found->second.Get()) {
        row->ResetObject();
        if (viewsPool) viewsPool->Release(NotebookTemplates::QuestItem, &row->Object());
    }
    // Erased even when the row object no longer exists; ReleaseAllItems loops until the map is
    // empty and would not end otherwise.
    activeItems.erase(found);
}

void NotebookWindow::ReleaseAllItems() {
    while (!activeItems.empty()) ReleaseItem(activeItems.begin()->first);
}

void NotebookWindow::DestroySlots() {
    for (const Ref<RectTransform>& slot : slots)
        if (slot) SceneObject::Destroy(&slot->Object());
    slots.clear();
}

// A successful claim already refreshes an active window through its events. The Refresh here also
// covers a refused claim, which raises none.
void NotebookWindow::OnClaimClicked(const std::string& questId) {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    if (NotebookFeature* feature = notebook.Get()) feature->ClaimQuest(questId);
    Refresh();
}

void NotebookWindow::OnProgressEvent(const IEvent&) {
    if (Object().ActiveSelf()) Refresh();
}

void NotebookWindow::OnScroll(Vec2) { UpdateVisibleItems(); }

void NotebookWindow::StopListening() {
    if (questsScrollRect) questsScrollRect->onValueChanged.Unsubscribe(this, &NotebookWindow::OnScroll);
    NotebookFeature* feature = notebook.Get();
    if (EventMessenger* events = feature ? feature->Events() : nullptr)
        for (NotebookEventType type :
             {NotebookEventType::ProgressChanged, NotebookEventType::QuestCompleted, NotebookEventType::QuestClaimed})
            events->RemoveListener(static_cast<int32_t>(type),
                                   EventDelegate::Of(this, &NotebookWindow::OnProgressEvent));
}

// Rows are released while viewsPool is still set, and StopListening runs before notebook is
// cleared, because it reaches the messenger through it.
void NotebookWindow::Dispose() {
    if (IsDisposed()) return;
    ReleaseAllItems();
    DestroySlots();
    if (closeButton) closeButton->onClick.UnsubscribeAll(this);
    if (questsTabButton) questsTabButton->onClick.UnsubscribeAll(this);
    if (dailyTasksTabButton) dailyTasksTabButton->onClick.UnsubscribeAll(this);
    StopListening();
    features = nullptr;
    viewsPool = nullptr;
    notebook = Ref<NotebookFeature>();
    ModalWindow::Dispose();
}
