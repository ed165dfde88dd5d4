// The plain view components of the story's interface, filled in their templates: the story panel inside the game
// HUD (the interact button and the new-quest banner), the conversation popup with its message and action
// templates, one chat message, and the row with a label and a pooled portrait icon that the journal and the chat
// share. StoryQuestView drives them; they hold no rules of their own.
// Rule: the popup's bindings are all required (ValidateBindings throws naming the object or the template); the
// message and action templates are addresses, instantiated by the view.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/ScrollRect.h"
#include "Vantle/Engine/VantleBehaviour.h"

class IAppFeatureProvider;
class IViewsPool;
class Template;

// The story's panel in the game HUD. `tracked` is always kept hidden and `trackedLabel` is not written.
class StoryHudPanel : public VantleBehaviour {
public:
    static constexpr const char* TemplateAddress = "App/Story/UI/StoryHudPanel";

    void Describe(Fields& fields) override;

    Ref<Button> tracked;
    Ref<Button> interact;
    Ref<Label> trackedLabel;
    Ref<Label> interactLabel;
    Ref<Label> notification;
};

// One line of a conversation: the speaker's name and text, beside the speaker's portrait.
class StoryDialogueMessage : public VantleBehaviour {
public:
    void Describe(Fields& fields) override;

    // Throws "<templateName>: Text, IconContainer and iconPrefabPath are required." when one is missing.
    void ValidateBindings(const std::string& templateName) const;
    // The same test on a template's root component, without instantiating it.
    static void ValidateTemplate(const Template& source);

    Ref<Label> text;
    Ref<SceneObject> iconContainer;
    std::string iconPrefabPath;
};

// A row with a button, a label and an optional portrait icon borrowed from the views pool.
class StoryUiRow : public VantleBehaviour {
public:
    void Describe(Fields& fields) override;

    // Gives back the current icon, then takes one of the address under `iconContainer`.
    void SetupIcon(IViewsPool* pool, const std::string& address);
    // Gives a present icon back to its pool under its address and forgets it.
    void ReleaseIcon();

    Ref<Button> button;
    Ref<Label> label;
    Ref<SceneObject> iconContainer;

    IViewsPool* viewsPool = nullptr;
    Ref<SceneObject> icon;
    std::string iconAddress;

protected:
    void OnDestroy() override;
};

// The conversation popup (template "App/Story/UI/QuestDialoguePopup").
class QuestDialoguePopup : public VantleBehaviour {
public:
    static constexpr const char* TemplateAddress = "App/Story/UI/QuestDialoguePopup";

    void Describe(Fields& fields) override;

    // Throws "<object name>: All dialogue popup bindings are required." when one is missing, then checks both
    // message templates (StoryDialogueMessage::ValidateTemplate); an address without a template counts as missing.
    void ValidateBindings(const IAppFeatureProvider& features) const;
    // Sizes `panel` to the messages laid out in it plus the room around them, up to the height the template gives
    // it, so a short conversation leaves no empty band above the footer; a long one shows its latest lines that fit
    // whole, the older ones left out, so that no line is cut at the top. Nothing without a panel. Call after the
    // messages were laid out.
    void FitPanel();

    Ref<Button> close;
    Ref<Button> continueButton;
    Ref<RectTransform> messages;
    Ref<RectTransform> actions;
    Ref<ScrollRect> messagesScroll;
    std::string npcMessagePrefab;
    std::string playerMessagePrefab;
    std::string actionPrefab;
    Ref<RectTransform> panel;  // the window around the messages and the footer; optional

private:
    float panelMaxHeight = -1;  // the panel's height as the template made it, kept at the first fit
};
