#include "Game/Enemies/EnemyView.h"

#include <algorithm>

#include "Engine/Scene/SceneObject.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Enemies/EnemyRegistry.h"

void EnemyView::OnDisable() {
    auto it = std::find(activeBodies.begin(), activeBodies.end(), this);
    if (it != activeBodies.end()) activeBodies.erase(it);
}

void EnemyView::Init(const EnemyDefinition* def, HeroHealth* heroHealth, SceneObject* heroTransform, IEnemyHost* owner,
                     Vec2 spawnLocal, Vec2 spotCenterLocal, float hpMultiplier, float damageMultiplier,
                     KillBonusStat bonusStat, float bonusAmount, int spotId, const LavaField* lava, float aggro,
                     float deaggroMultiplier, int enemySpawnId, int level) {
    definition = def;
    BonusStat = bonusStat;
    BonusAmount = bonusAmount;
    RewardsResolved = false;
    EnemySpawnId = enemySpawnId;
    Level = level;
    dravikHealth = heroHealth;
    dravikTransform = heroTransform;
    host = owner;
    lavaField = lava;
    SpotId = spotId;
    prefabId = def ? def->prefabId : std::string();
    spotCenter = spotCenterLocal;
    float baseHp = def ? def->maxHp : 0;
    maxHp = currentHp = baseHp * hpMultiplier;
    effectiveDamage = (def ? def->damage : 0) * damageMultiplier;
    aggroRadius = aggro > 0 ? aggro : (def ? def->aggroRadius : 0);
    deaggroDistance = aggroRadius * deaggroMultiplier;
    isDead = false;
    Object().SetLocalPosition({spawnLocal.x, 0.6f, spawnLocal.y});
}

void EnemyView::Reparent(IEnemyHost& newHost) {
    host = &newHost;
    Object().SetParent(&newHost.HostTransform(), true);
}

bool EnemyView::IsPeacefulWithPlayer() const {
    if (!host || !host->AliensAtPeace() || !definition) return false;
    return EnemyFamilyId::IsAlienKind(EnemyFamilyId::Resolve(definition->enemyId, prefabId));
}

void EnemyView::TakeDamage(float amount) {
    if (isDead || amount <= 0) return;
    currentHp = std::max(0.0f, currentHp - amount);
    if (currentHp > 0) return;
    isDead = true;
    if (!host) return;
    if (definition && !definition->roamerDeathSpawnEnemyId.empty()) host->SpawnRoamerDeathUnits(*this);
    host->ResolveKillRewards(*this);
    host->ReleaseEnemyView(*this);
}
