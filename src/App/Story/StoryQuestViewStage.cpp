#include <stdexcept>

#include "App/Story/StoryGame.h"
#include "App/Story/StoryQuestCatalog.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/Story/StoryQuestView.h"
#include "Engine/Assets/Template.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Story/StoryDialogueStage.h"
#include "GameCore/AddressedTemplateLoader.h"

// The conversation's staged scene: the stage is made from its template at the first conversation and kept.

namespace {

StoryDialogueStage* StageOf(const Ref<Component>& stage) { return static_cast<StoryDialogueStage*>(stage.Get()); }

}  // namespace

bool StoryQuestView::StageActive() const {
    StoryDialogueStage* current = StageOf(stage);
    return current && current->IsActive();
}

bool StoryQuestView::StageTransitioning() const {
    StoryDialogueStage* current = StageOf(stage);
    return current && current->IsTransitioning();
}

bool StoryQuestView::BeginStage(const StoryQuestDefinition& quest, bool finish) {
    IStoryGame* world = story ? story->Game() : nullptr;
    SceneObject* character = world ? world->StoryCharacterObject(quest.giver) : nullptr;
    if (!character) return false;
    if (!stage) {
        std::shared_ptr<const Template> source = AddressedTemplateLoader::Load(StageTemplate);
        if (!source) return false;
        SceneObject* instance = source->Instantiate(&Object());
        StoryDialogueStage* made = instance->GetComponent<StoryDialogueStage>();
        if (!made) {
            SceneObject::Destroy(instance);
            throw std::logic_error("The dialogue stage template has no StoryDialogueStage");
        }
        stage = Ref<Component>(made);
    }
    StoryDialogueStage* current = StageOf(stage);
    Ref<StoryQuestView> self(this);
    const StoryQuestDefinition* shownQuest = &quest;
    try {
        current->Begin(
            character, quest.giver,
            [self, shownQuest, finish] {
                if (self) self->OnShown(shownQuest, finish);
            },
            [self] {
                if (self) self->CloseImmediate();
            });
    } catch (...) {
        current->Cancel();
        CloseImmediate();
        throw;
    }
    return true;
}

void StoryQuestView::SpeakOnStage(const std::string& speaker) {
    if (StoryDialogueStage* current = StageOf(stage)) current->Speak(speaker);
}

void StoryQuestView::EndStage(std::function<void()> closed) {
    if (StoryDialogueStage* current = StageOf(stage)) {
        current->End(std::move(closed));
        return;
    }
    if (closed) closed();
}

void StoryQuestView::DestroyStage() {
    StoryDialogueStage* current = StageOf(stage);
    stage = {};
    if (!current) return;
    current->Cancel();
    SceneObject::Destroy(&current->Object());
}
