/*
 * Harvests, damages and breaks whatever overlaps a flat, turned rectangle in front of the module;
 * thresher, drill and saw differ in what they accept, how much health it has and which extra
 * targets they work on. Every late frame computes the zone, collects the targets inside, and
 * compares them with those marked earlier, so that begin and end calls stay paired. The same
 * pattern serves resource points, enemies and wall passages. Calls into targets can remove objects
 * or this module itself, which is why marks carry a liveness reference and are dropped before
 * completion. Removal ends the remaining marks.
 */
#include "Game/Dravik/ZoneHarvestModule.h"

#include <algorithm>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/WallPassageObstacleView.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/SupportModules.h"
#include "Game/Enemies/CrashedUfo.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Progression/VipBonusService.h"
#include "Game/Resources/ResourcePointView.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/GameSounds.h"
#include "GameCore/WorldEntityQuery.h"

REGISTER_COMPONENT(ThresherModule);
REGISTER_COMPONENT(DrillModule);
REGISTER_COMPONENT(SawModule);

namespace {

template <class T>
bool Holds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class M, class T>
bool HoldsMarked(const std::vector<M>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const M& m) { return m.item == item; });
}

// Compares addresses only and never follows the item, so it may be used for a mark whose object is
// already gone.
template <class M, class T>
void DropMarked(std::vector<M>& list, const T* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [item](const M& m) { return m.item == item; }), list.end());
}

}  // namespace

void ZoneHarvestModule::Bind(std::shared_ptr<const ModuleDefinition> definition) {
    boundDefinition = ModuleDefinitionAs<HarvestModuleDefinition>(definition);
}

void ZoneHarvestModule::OnInstalled(const DravikModuleContext& context) {
    chunkStreaming = context.chunkStreaming;
    // Becomes null when the context's controller is of another class. The zone then assumes a
    // vehicle radius of 0, and resource points, enemies and wall passages are not looked for.
    dravikController = dynamic_cast<DravikController*>(context.dravikController);
    killProgression = context.killProgression;
    vipBonus = context.vipBonus;
    loadout = context.loadout;
    sounds = context.sounds;
}

void ZoneHarvestModule::OnRemoved() {
    // The call is virtual, so drill and saw first release their own targets. It runs while the
    // service pointers are still set.
    StopActiveHarvestVisuals();
    chunkStreaming = nullptr;
    dravikController = nullptr;
    killProgression = nullptr;
    vipBonus = nullptr;
    loadout = nullptr;
}

// Distance from the module to the zone's centre, chosen so that the front edge lies at radius plus
// extra offset. For radius 1.5, depth 3 and offset 1 the centre is at 1 and the zone reaches from
// -0.5 to 2.5.
float ZoneHarvestModule::HarvestForwardOffset() const {
    float radius = dravikController ? dravikController->Radius() : 0.0f;
    return radius - HarvestZoneDepth() / 2 + ExtraForwardOffset();
}

float ZoneHarvestModule::EffectivePower() const {
    if (!boundDefinition) return 0;
    float vip = vipBonus ? vipBonus->DamageMultiplier() : 1.0f;
    return StatProgressionFormula::Effective(boundDefinition->power, PowerKillBonus(), boundDefinition->statMultiplier,
                                             vip);
}

// Progress runs from 0 to 1, so the rate is power divided by health: 15 against 30 gives 0.5 per
// second, or two seconds in all. A resource that this module cannot harvest gives 0.
float ZoneHarvestModule::HarvestProgressPerSecond(const IResourcePoint& point) const {
    if (!CanHarvest(point.ResourceType())) return 0;
    float health = 0;
    float factor = 1;
    auto* view = dynamic_cast<const ResourcePointView*>(&point);
    // A point with a health of its own overrides the module's table and uses a separate speed
    // factor.
    if (view && view->FixedMaxHealth > 0) {
        health = view->FixedMaxHealth;
        factor = FixedHealthSpeedFactor();
    } else {
        health = MaxHealthFor(point);
    }
    // Also rejects a health that is not a number, so the division below always has a positive
    // divisor.
    if (!(health > 0)) return 0;
    return factor * EffectivePower() / health;
}

HarvestZone ZoneHarvestModule::CurrentZone() const {
    Vec3 position = Object().Position();
    Vec3 forward = Object().Forward();
    Vec2 flat{forward.x, forward.z};
    float length = glm::length(flat);
    // Facing straight up or down leaves no horizontal direction, so +Z stands in and the
    // normalization does not divide by zero.
    flat = length > 1e-6f ? flat / length : Vec2{0, 1};
    float offset = HarvestForwardOffset();
    HarvestZone zone;
    zone.center = {position.x + flat.x * offset, position.y, position.z + flat.y * offset};
    zone.halfExtents = {HarvestZoneWidth() / 2, HarvestZoneDepth() / 2};
    zone.yaw = Object().EulerAngles().y;
    return zone;
}

// The order matters: finished marks end before new ones begin, progress comes before completion,
// and enemies come last of the shared work because a kill can remove this module. If A and B were
// marked and B and C are now in the zone, A is ended, B goes on and C is begun.
void ZoneHarvestModule::OnLateFrame() {
    if (!chunkStreaming) {
        SetCrushingSound(false);
        return;
    }
    float dt = Time::Delta();
    HarvestZone zone = CurrentZone();

    nextHarvesting.clear();
    if (dravikController)
        for (IResourcePoint* point : dravikController->GetResourcePointsCached(chunkStreaming)) {
            if (!point || !CanHarvest(point->ResourceType())) continue;
            if (CollisionShapes::CircleVsRect(point->Transform().Position(), point->Radius(), zone.center,
                                              zone.halfExtents, zone.yaw, MaxHeightDifference))
                nextHarvesting.push_back(point);
        }

    toStopBuffer.clear();
    // Marks whose object is gone are collected as well; they are dropped without a call, since
    // there is nobody left to tell.
    for (const auto& marked : currentlyHarvesting)
        if (!marked.Alive() || !Holds(nextHarvesting, marked.item)) toStopBuffer.push_back(marked);
    for (const auto& marked : toStopBuffer) {
        if (marked.Alive()) marked.item->EndHarvesting();
        DropMarked(currentlyHarvesting, marked.item);
    }

    completedBuffer.clear();
    for (IResourcePoint* point : nextHarvesting) {
        if (!HoldsMarked(currentlyHarvesting, point)) {
            // The interface pointer alone cannot show that its object was destroyed, so a
            // reference to the scene object is kept beside it.
            currentlyHarvesting.push_back({point, Ref<SceneObject>(&point->Transform())});
            point->BeginHarvesting();
        }
        // The step scales with the frame time, so harvesting takes equally long at any frame rate.
        float progress = point->AddProgress(HarvestProgressPerSecond(*point) * dt);
        point->SetProgress(progress);
        if (progress >= 1) completedBuffer.push_back(point);
    }
    // Completion waits until the points in the zone have had their progress. The mark goes first,
    // so a completed point gets no EndHarvesting afterwards.
    for (IResourcePoint* point : completedBuffer) {
        DropMarked(currentlyHarvesting, point);
        point->CompleteHarvest();
    }

    bool damaging = DamageEnemiesInZone(zone);
    // A kill may have replaced this very module (a boss rewarding its line): it let go of everything as it was
    // removed, and must neither mark more nor hold the crushing sound on.
    if (Retired()) return;
    // Both calls are made before the results are combined; inside the condition below, a true
    // value on the left would skip them and their work for this frame.
    bool breaking = TryBreakWallPassages(zone);
    bool repairing = TryInteractWithCrashedUfo(zone);
    SetCrushingSound(damaging || breaking || repairing || !currentlyHarvesting.empty());
}

// Returns whether an enemy was hit in this frame. During a dialogue the amount is 0, so no targets
// are collected, earlier marks are ended and the result is false.
bool ZoneHarvestModule::DamageEnemiesInZone(const HarvestZone& zone) {
    float amount = DialogueMode::Active() ? 0.0f : EffectiveDamage() * Time::Delta();
    nextDamaging.clear();
    if (amount > 0 && dravikController)
        for (IEnemy* enemy : dravikController->GetActiveEnemiesCached(chunkStreaming)) {
            if (!enemy || enemy->IsDead()) continue;
            // Flying enemies pass over the zone unharmed. An enemy without a definition counts as
            // grounded and is tested as a point.
            const EnemyDefinition* definition = enemy->Definition();
            if (definition && definition->isFlying) continue;
            float radius = definition ? definition->collisionRadius : 0.0f;
            if (CollisionShapes::CircleVsRect(enemy->Transform().Position(), radius, zone.center, zone.halfExtents,
                                              zone.yaw, MaxHeightDifference))
                nextDamaging.push_back(enemy);
        }

    enemiesToStopBuffer.clear();
    for (const auto& marked : currentlyDamaging)
        if (!marked.Alive() || !Holds(nextDamaging, marked.item)) enemiesToStopBuffer.push_back(marked);
    for (const auto& marked : enemiesToStopBuffer) {
        if (marked.Alive()) marked.item->EndZoneHarvestHit();
        DropMarked(currentlyDamaging, marked.item);
    }

    for (IEnemy* enemy : nextDamaging) {
        // Taken before the blow, because afterwards the enemy may be gone and its Transform could
        // not be asked for. The test on object below must stay ahead of IsDead for the same
        // reason.
        Ref<SceneObject> object(&enemy->Transform());
        enemy->TakeDamage(amount);
        // The marks were already released by the removal; going on could add new ones that no
        // later frame would end.
        if (Retired()) return false;
        // A killing blow may release the enemy at once; then it is only forgotten.
        if (!object || enemy->IsDead()) {
            DropMarked(currentlyDamaging, enemy);
        } else if (!HoldsMarked(currentlyDamaging, enemy)) {
            currentlyDamaging.push_back({enemy, object});
            enemy->BeginZoneHarvestHit();
        }
    }
    return !nextDamaging.empty();
}

// May be called repeatedly: the sound flag and the emptied lists leave a second call nothing to
// do.
void ZoneHarvestModule::StopActiveHarvestVisuals() {
    SetCrushingSound(false);
    // Copies first: ending a mark may call back into the world, which must not see the lists half emptied.
    std::vector<Marked<IResourcePoint>> points;
    points.swap(currentlyHarvesting);
    for (const auto& marked : points)
        if (marked.Alive()) marked.item->EndHarvesting();
    std::vector<Marked<IEnemy>> enemies;
    enemies.swap(currentlyDamaging);
    for (const auto& marked : enemies)
        if (marked.Alive()) marked.item->EndZoneHarvestHit();
}

// Counts the users of one looping sound. The flag lets a module change the count only when its
// wish changes, so calling this every frame is harmless. With two users, the first to stop lowers
// the count to 1 and the sound plays on; the second brings it to 0 and stops it.
void ZoneHarvestModule::SetCrushingSound(bool wanted) {
    if (wanted == contributingCrushingSound) return;
    contributingCrushingSound = wanted;
    if (wanted) {
        // The count must rise even without a sound service, or the later decrement would not
        // match.
        if (++crushingSoundUsers == 1 && sounds)
            sounds->StartLoopingWorldSound(CrushingSoundId, dravikController ? &dravikController->Object() : &Object());
        return;
    }
    if (--crushingSoundUsers <= 0) {
        crushingSoundUsers = 0;
        if (sounds) sounds->StopLoopingWorldSound(CrushingSoundId);
    }
}

// --- The thresher ---

bool ThresherModule::IsCrystalFamily(GameResourceType type) {
    return type == GameResourceType::Sapphire || type == GameResourceType::Ruby || type == GameResourceType::Emerald;
}

// Crystals and everything else start from different base healths, and the point's size then scales
// either one.
float ThresherModule::MaxHealthFor(const IResourcePoint& point) const {
    float base = IsCrystalFamily(point.ResourceType()) ? CrystalBaseHealth : OreBaseHealth;
    return base * HarvestFormula::SizeFactor(point.Size());
}

float ThresherModule::PowerKillBonus() const {
    return killProgression ? killProgression->ThresherPowerKillBonus() : 0.0f;
}

// --- The drill ---

bool DrillModule::CanHarvest(GameResourceType type) const {
    switch (type) {
        case GameResourceType::Iron:
        case GameResourceType::Copper:
        case GameResourceType::Gold:
        case GameResourceType::Water:
        case GameResourceType::Volcanite: return true;
        default: return false;
    }
}

float DrillModule::MaxHealthFor(const IResourcePoint& point) const {
    return Size1BaseHealth * HarvestFormula::SizeFactor(point.Size());
}

float DrillModule::PowerKillBonus() const { return killProgression ? killProgression->DrillPowerKillBonus() : 0.0f; }

float DrillModule::ExtraForwardOffset() const {
    return HarvestDefinition() ? HarvestDefinition()->extraForwardOffset : 0;
}

// Lets go of the passages before the shared targets. The list is swapped out first, so a call back
// into this module finds it already empty.
void DrillModule::StopActiveHarvestVisuals() {
    std::vector<Breaking> breaking;
    breaking.swap(currentlyBreaking);
    for (const Breaking& entry : breaking)
        if (entry.alive) entry.passage->EndHarvesting();
    ZoneHarvestModule::StopActiveHarvestVisuals();
}

// Returns whether a passage is still being broken after this frame. The progress is kept by the
// chunk under the passage's id, not here, so leaving the zone ends the mark but does not reset the
// work.
bool DrillModule::TryBreakWallPassages(const HarvestZone& zone) {
    if (!chunkStreaming || !loadout) return false;
    int drillTier = loadout->CurrentTier("drill");
    float damage = EffectiveDamage();
    float dt = Time::Delta();
    // The rectangle test knows only x and z, so the height is compared separately. The y of the
    // half extents is the passage's extent along z.
    auto overlaps = [&zone](const WallPassageObstacleView& passage) {
        Vec3 center = passage.Object().Position();
        Vec2 half = passage.RectHalfExtents();
        if (std::abs(center.y - zone.center.y) > MaxHeightDifference) return false;
        return CollisionShapes::AabbVsRect(Vec2{center.x - half.x, center.z - half.y},
                                           Vec2{center.x + half.x, center.z + half.y},
                                           Vec2{zone.center.x, zone.center.z}, zone.halfExtents, zone.yaw);
    };

    // Passages destroyed or left behind drop out; only those that still exist are told.
    wallPassageToStopBuffer.clear();
    // The liveness check must come first, because overlaps follows the passage pointer.
    for (const Breaking& entry : currentlyBreaking)
        if (!entry.alive || !overlaps(*entry.passage)) wallPassageToStopBuffer.push_back(entry);
    for (const Breaking& entry : wallPassageToStopBuffer) {
        if (entry.alive) entry.passage->EndHarvesting();
        std::erase_if(currentlyBreaking, [&](const Breaking& b) { return b.passage == entry.passage; });
    }

    if (!dravikController) return !currentlyBreaking.empty();
    // A copy: completing a passage takes it out of its chunk's list.
    std::vector<WallPassageObstacleView*> passages = dravikController->GetWallPassagesCached(chunkStreaming);
    for (WallPassageObstacleView* passage : passages) {
        // A passage that demands a higher drill tier is ignored entirely: it is neither marked nor
        // worn down.
        if (!passage || passage->requiredDrillTier > drillTier || !overlaps(*passage)) continue;
        bool known = std::any_of(currentlyBreaking.begin(), currentlyBreaking.end(),
                                 [passage](const Breaking& b) { return b.passage == passage; });
        if (!known) {
            currentlyBreaking.push_back({passage, Ref<Component>(passage)});
            passage->BeginHarvesting();
        }
        // Without its chunk there is nowhere to store progress, yet the passage stays marked and
        // counts as being broken.
        if (!passage->chunk) continue;
        // Damage 20 over 0.05 s against a health of 100 adds 0.01. A health of 0 or less is
        // treated as 1.
        float delta = damage * dt / (passage->maxHealth > 0 ? passage->maxHealth : 1.0f);
        float progress = passage->chunk->AddWallPassageProgress(passage->passageId, delta);
        passage->SetProgress(progress);
        if (progress >= 1) {
            // Unmarked before completion, so the list no longer refers to the passage when the
            // chunk takes it away.
            std::erase_if(currentlyBreaking, [passage](const Breaking& b) { return b.passage == passage; });
            passage->chunk->CompleteWallPassage(*passage);
        }
    }
    return !currentlyBreaking.empty();
}

// --- The saw ---

bool SawModule::CanHarvest(GameResourceType type) const {
    switch (type) {
        case GameResourceType::Sapphire:
        case GameResourceType::Ruby:
        case GameResourceType::Emerald:
        case GameResourceType::Water: return true;
        default: return false;
    }
}

float SawModule::MaxHealthFor(const IResourcePoint& point) const {
    return Size1BaseHealth * HarvestFormula::SizeFactor(point.Size());
}

float SawModule::PowerKillBonus() const { return killProgression ? killProgression->SawPowerKillBonus() : 0.0f; }

float SawModule::ExtraForwardOffset() const {
    return HarvestDefinition() ? HarvestDefinition()->extraForwardOffset : 0;
}

void SawModule::OnInstalled(const DravikModuleContext& context) {
    ZoneHarvestModule::OnInstalled(context);
    crashedUfoService = context.crashedUfoService;
    // The same service is held a second time as a reference, which is tested before the plain
    // pointer is used.
    crashedUfoAlive = context.crashedUfoService;
}

void SawModule::OnRemoved() {
    ZoneHarvestModule::OnRemoved();
    crashedUfoService = nullptr;
    crashedUfoAlive = nullptr;
}

// Repair ends before the shared targets are released. Removal gets here through the base class,
// before the service pointers are cleared.
void SawModule::StopActiveHarvestVisuals() {
    StopRepairing();
    ZoneHarvestModule::StopActiveHarvestVisuals();
}

// Does nothing unless a repair is running, so it can be called every frame out of reach. The
// progress is left alone, and a repair taken up again continues where it stopped.
void SawModule::StopRepairing() {
    if (!repairingUfo) return;
    repairingUfo = false;
    if (auto* ufo = dynamic_cast<CrashedUfoInteractable*>(repairedUfo.Get())) ufo->EndHarvesting();
    repairedUfo = nullptr;
}

// Returns true while the repair goes on, and false when out of reach or in the frame that
// completes it. Reach needs a wreck, a sufficient saw tier and an overlap with the zone, tested in
// that order so that the wreck is not touched when there is none.
bool SawModule::TryInteractWithCrashedUfo(const HarvestZone& zone) {
    CrashedUfoInteractable* ufo = crashedUfoAlive ? crashedUfoService->Active() : nullptr;
    bool inReach = ufo && loadout && loadout->CurrentTier("saw") >= ufo->requiredSawTier &&
                   CollisionShapes::CircleVsRect(ufo->Object().Position(), ufo->Radius, zone.center, zone.halfExtents,
                                                 zone.yaw, MaxHeightDifference);
    if (!inReach) {
        StopRepairing();
        return false;
    }
    if (!repairingUfo) {
        repairingUfo = true;
        repairedUfo = ufo;
        ufo->BeginHarvesting();
    }
    // Power 20 over 0.05 s against a health of 100 adds 0.01; a wreck without health is finished
    // in a single frame.
    float increment = ufo->maxHealth > 0 ? EffectivePower() * Time::Delta() / ufo->maxHealth : 1.0f;
    ufoProgress = std::clamp(ufoProgress + increment, 0.0f, 1.0f);
    ufo->SetProgress(ufoProgress);
    if (ufoProgress < 1) return true;
    // The repair state is cleared before the service is told, so a StopRepairing call set off by
    // the completion finds nothing to end.
    repairingUfo = false;
    repairedUfo = nullptr;
    crashedUfoService->CompleteRepair();
    return false;
}
