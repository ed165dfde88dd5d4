/*
 * Runs one building site: deposits fill the cost of the next stage, a full payment moves the site
 * on and swaps its visual, and events tell listeners about it. Most answers derive from the stage
 * index, the settings and the guard boss's state, so they are worked out on demand rather than
 * stored. Heal zones are the exception: they live in the visual and must be wired again whenever
 * the visual or the lock changes. Each frame the vehicle's distance decides whether the info card
 * is up.
 */
#include "Game/Bases/ConstructionSite.h"

#include <memory>

#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/DravikHealZone.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "Vantle/Core/DebugUtils.h"

REGISTER_COMPONENT(ConstructionSite);

void ConstructionSite::Init(InitArgs args) {
    zone = args.zone;
    config = args.config;
    visual = RefTo(args.startVisual);
    int last = config ? config->StageCount() - 1 : 0;
    // With 4 stages a saved index of 9 becomes 3 and -1 becomes 0; with no stages the outer max
    // still yields 0.
    stageIndex = std::max(0, std::min(args.savedStageIndex, last));
    deposited = args.savedDeposited;
    origin = args.origin;
    contentParent = RefTo(args.contentParent);
    dravikTransform = RefTo(args.dravikTransform);
    dravikHealth = args.dravikHealth;
    gameUI = args.gameUI;
    requiredBossId = args.requiredBossId;
    bossProgression = RefTo(args.bossProgression);
    hooks = std::move(args.hooks);
    if (bossProgression && requiredBossId && !requiredBossId->empty())
        bossProgression->onBossDefeated.Subscribe(this, &ConstructionSite::OnBossDefeated);
    // Comes last because it reads the settings, stage, lock and vehicle references set above.
    WireHealZones(visual.Get());
}

const ConstructionStageData* ConstructionSite::CurrentStageData() const {
    // stageIndex is the stage already standing, so the one being paid for is the next. With 3
    // stages, index 0 pays for stage 1, and index 2 is complete.
    return config ? config->Stage(stageIndex + 1) : nullptr;
}

bool ConstructionSite::IsLocked() const {
    // Without a progression service the site counts as unlocked, even if it names a boss.
    return requiredBossId && !requiredBossId->empty() && bossProgression &&
           !bossProgression->IsDefeated(*requiredBossId);
}

int ConstructionSite::RemainingForCurrentStage(GameResourceType type) const {
    if (!config || IsCompleted()) return 0;
    const ConstructionStageData* stage = CurrentStageData();
    if (!stage) return 0;
    // A cost of 50 with 30 paid leaves 20; a restored deposit above the cost gives 0, not a
    // negative need.
    return std::max(0, stage->cost.Amount(type) - deposited.Amount(type));
}

void ConstructionSite::DepositAvailable(IGameInventory* inventory) {
    if (IsLocked() || !config || IsCompleted() || !CurrentStageData() || !inventory) return;
    bool paidAny = false;
    for (int i = 0; i < GameResourceTypeCount; ++i) {
        auto type = static_cast<GameResourceType>(i);
        int need = RemainingForCurrentStage(type);
        if (need <= 0) continue;
        // The inventory may hand over less than the need, and only what it reports as spent is
        // credited.
        int paid = inventory->SpendUpTo(std::string(*ResourceTypeName(type)), need);
        if (paid <= 0) continue;
        deposited = deposited.WithAdded(type, paid);
        paidAny = true;
    }
    if (!paidAny) return;
    // Advancing comes before the progress event and the save, so both see the new stage with an
    // empty deposit.
    if (deposited.Covers(CurrentStageData()->cost)) AdvanceStage();
    onProgressChanged.Raise(this);
    if (auto save = hooks.requestProgressSave) save();
}

void ConstructionSite::AdvanceStage() {
    // The index must rise before the visual is swapped, because the swap loads the template of
    // stageIndex and the heal zones ask IsCompleted.
    ++stageIndex;
    deposited = ResourceCosts{};
    SwapVisual();
    onStageCompleted.Raise(this, stageIndex, TotalStages() - 1);
    if (IsCompleted()) {
        HideInfoCard();
        onCompleted.Raise(this);
    }
}

void ConstructionSite::SwapVisual() {
    if (visual) SceneObject::Destroy(visual.Get());
    visual = {};
    const ConstructionStageData* current = config->Stage(stageIndex);
    if (!current || !current->stagePrefab || current->stagePrefab->empty()) return;
    std::string address = *current->stagePrefab;
    int stage = requestedStage = stageIndex;
    Ref<ConstructionSite> self = RefTo(this);
    // A preloaded template answers at once, so the new visual stands before the stage events are raised.
    AddressedTemplateLoader::LoadAsync(address, [self, stage](const std::shared_ptr<const Template>& loaded) {
        // A load may answer late. If stage 1's template arrives when the site already stands at
        // stage 2, it is dropped, so an old visual cannot replace a newer one.
        if (!self || self->stageIndex != stage || self->requestedStage != stage) return;
        if (!loaded) {
            DebugUtils::LogError("ConstructionSite: failed to load stage " + std::to_string(stage) + "'s visual for " +
                                 self->zone->id + ".");
            return;
        }
        self->PlaceVisual(loaded->Instantiate(self->contentParent.Get()), stage);
    });
}

void ConstructionSite::PlaceVisual(SceneObject* instance, int stage) {
    if (!instance) return;
    instance->SetName("Zone_" + zone->id + "_Stage" + std::to_string(stage));
    auto& anchor = instance->AddComponent<WorldPositionAnchor>();
    anchor.SetLogicalPosition({zone->position.x, 0, zone->position.y});
    if (origin) anchor.Bind(*origin);
    visual = RefTo(instance);
    WireHealZones(instance);
}

void ConstructionSite::WireHealZones(SceneObject* root) {
    if (!root) return;
    // Heal zones work only in a finished, unlocked site meant to be a base; in any other they are
    // switched off, whatever the template had set.
    bool enable = IsCompleted() && config && config->becomesActiveBase && !IsLocked();
    for (DravikHealZone* healZone : root->GetComponentsInChildren<DravikHealZone>(true)) {
        healZone->healPercentPerSecond = HealPercentPerSecond;
        if (enable) healZone->Init(dravikTransform.Get(), dravikHealth);
        healZone->SetEnabled(enable);
    }
}

void ConstructionSite::OnFrame() {
    bool visible = false;
    bool tracking = dravikTransform && config && !IsCompleted();
    if (tracking)
        visible = CollisionShapes::CircleVsCircle(Object().Position(), config->interactRadius,
                                                  dravikTransform->Position(), 0, 2);
    // The card is touched only when visibility changes, not every frame.
    if (visible == infoCardVisible) return;
    if (visible)
        FillInfoCard();
    else
        HideInfoCard();
}

void ConstructionSite::FillInfoCard() {
    // Set even without a UI, so OnFrame does not call again each frame. Callers must have a
    // config: the card becomes visible only when there is one.
    infoCardVisible = true;
    if (!gameUI) return;
    std::string description;
    std::function<void()> enter;
    if (IsLocked()) {
        description = "ui/construction/guarded";
    } else {
        const ConstructionStageData* stage = CurrentStageData();
        description = stage && stage->stageName ? *stage->stageName : "";
        Ref<ConstructionSite> self = RefTo(this);
        enter = [self] {
            // Checked again when the action runs, since the site may be gone or locked by then.
            if (!self || self->IsLocked()) return;
            if (auto open = self->hooks.openConstructionWindow) open(*self.Get());
        };
    }
    gameUI->ShowObjectInfo(config->displayName, description, std::move(enter));
}

void ConstructionSite::HideInfoCard() {
    // A site that has not shown the card leaves it alone, as the card may be showing another site.
    if (!infoCardVisible) return;
    infoCardVisible = false;
    if (gameUI) gameUI->HideObjectInfo();
}

void ConstructionSite::OnBossDefeated(const std::string& bossId) {
    if (!requiredBossId || bossId != *requiredBossId) return;
    // IsLocked is asked afresh here, so the zones open only if the progression already counts the
    // boss as defeated when it raises the event.
    WireHealZones(visual.Get());
    if (infoCardVisible) FillInfoCard();
}

void ConstructionSite::OnDestroy() {
    // Keeps the progression from calling into a destroyed site.
    if (bossProgression) bossProgression->onBossDefeated.Unsubscribe(this, &ConstructionSite::OnBossDefeated);
    HideInfoCard();
}
