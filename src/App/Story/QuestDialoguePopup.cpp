#include "App/Story/QuestDialoguePopup.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "App/Rewards/EconomyContext.h"
#include "Engine/Assets/Template.h"
#include "Engine/Ui/Layout.h"
#include "Game/UI/ViewUtils.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(StoryHudPanel);
REGISTER_COMPONENT(StoryDialogueMessage);
REGISTER_COMPONENT(StoryUiRow);
REGISTER_COMPONENT(QuestDialoguePopup);

void StoryHudPanel::Describe(Fields& fields) {
    fields("tracked", tracked)("interact", interact)("trackedLabel", trackedLabel)("interactLabel", interactLabel)(
        "notification", notification);
}

void StoryDialogueMessage::Describe(Fields& fields) {
    fields("text", text)("iconContainer", iconContainer)("iconPrefabPath", iconPrefabPath);
}

void StoryDialogueMessage::ValidateBindings(const std::string& templateName) const {
    if (!text || !iconContainer || iconPrefabPath.empty())
        throw std::invalid_argument(templateName + ": Text, IconContainer and iconPrefabPath are required.");
}

void StoryDialogueMessage::ValidateTemplate(const Template& source) {
    // The root's component as the template states it: a reference is a non-empty path, the path a non-empty text.
    const auto& tree = source.Tree();
    const nlohmann::ordered_json* found = nullptr;
    if (auto components = tree.find("components"); components != tree.end() && components->is_array())
        for (const auto& component : *components)
            if (component.value("type", std::string()) == "StoryDialogueMessage") found = &component;
    auto text = [found](const char* key) {
        if (!found) return std::string();
        auto value = found->find(key);
        return value != found->end() && value->is_string() ? value->get<std::string>() : std::string();
    };
    std::string name = tree.value("name", source.Address());
    if (text("text").empty() || text("iconContainer").empty() || text("iconPrefabPath").empty())
        throw std::invalid_argument(name + ": Text, IconContainer and iconPrefabPath are required.");
}

void StoryUiRow::Describe(Fields& fields) { fields("button", button)("label", label)("iconContainer", iconContainer); }

void StoryUiRow::SetupIcon(IViewsPool* pool, const std::string& address) {
    ReleaseIcon();
    viewsPool = pool;
    iconAddress = address;
    if (!pool || address.empty()) return;
    SceneObject* view = pool->Take(address);
    if (!view) return;
    view->SetParent(iconContainer ? iconContainer.Get() : &Object(), false);
    icon = view;
}

void StoryUiRow::ReleaseIcon() {
    if (icon.Alive()) ViewUtils::ReleaseToPool(viewsPool, iconAddress, icon.Get());
    icon = {};
}

void StoryUiRow::OnDestroy() {
    // A row destroyed with its window still returns its portrait, so the pool never loses a view.
    ReleaseIcon();
    VantleBehaviour::OnDestroy();
}

void QuestDialoguePopup::Describe(Fields& fields) {
    fields("close", close)("continueButton", continueButton)("messages", messages)("actions", actions)(
        "messagesScroll", messagesScroll)("npcMessagePrefab", npcMessagePrefab)(
        "playerMessagePrefab", playerMessagePrefab)("actionPrefab", actionPrefab)("panel", panel);
}

void QuestDialoguePopup::ValidateBindings(const IAppFeatureProvider& features) const {
    auto npc = npcMessagePrefab.empty() ? nullptr : EconomyContext::TemplateAt(features, npcMessagePrefab);
    auto player = playerMessagePrefab.empty() ? nullptr : EconomyContext::TemplateAt(features, playerMessagePrefab);
    auto action = actionPrefab.empty() ? nullptr : EconomyContext::TemplateAt(features, actionPrefab);
    if (!close || !continueButton || !messages || !actions || !messagesScroll || !npc || !player || !action)
        throw std::invalid_argument(Object().Name() + ": All dialogue popup bindings are required.");
    StoryDialogueMessage::ValidateTemplate(*npc);
    StoryDialogueMessage::ValidateTemplate(*player);
}

void QuestDialoguePopup::FitPanel() {
    auto* scroll = messagesScroll ? messagesScroll->Object().GetComponent<RectTransform>() : nullptr;
    if (!panel || !messages || !scroll) return;
    if (panelMaxHeight < 0) panelMaxHeight = panel->Size().y;
    // The panel takes the width its parent gives before its lines are measured in it.
    UiLayout::ForceRebuild(*panel);
    // Narrowed to a narrow screen, the panel's lines wrap into more rows, so it may grow taller by as much, as far
    // as its parent has room.
    float tallest = panelMaxHeight;
    auto* fitter = panel->Object().GetComponent<ParentFitter>();
    if (fitter && fitter->DesignedSize() && panel->Size().x > 0 && panel->Size().x < fitter->DesignedSize()->x) {
        float room = panel->ParentRect() ? panel->ParentRect()->Size().y - 2 * panel->AnchoredPosition().y : tallest;
        tallest = std::max(tallest, std::min(room, panelMaxHeight * fitter->DesignedSize()->x / panel->Size().x));
    }
    // The header, footer and margins keep their size; only the scroll view follows the messages.
    float around = panel->Size().y - scroll->Size().y;
    // The oldest lines that do not fit whole leave the view, so that none shows cut at the top.
    for (SceneObject* oldest : messages->Object().Children()) {
        if (messages->Size().y + around <= tallest) break;
        if (oldest == messages->Object().Children().back()) break;
        oldest->SetActive(false);
        UiLayout::ForceRebuild(*messages);
    }
    panel->SetSize(1, std::min(tallest, messages->Size().y + around));
}
