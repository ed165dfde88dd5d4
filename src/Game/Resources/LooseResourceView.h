// One loose resource piece: it arcs from its point onto the ground, lies there until the vehicle's collector takes
// it (or the magnet pulls it), then flies up and into the vehicle, after which its chunk returns it to the pool.
// Rule: a piece can be collected only once it has landed; positions of the drop are local to the chunk, and the
// flight starts from a point that follows the chunk until the piece is detached from it.
#pragma once

#include <array>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"
#include "GameCore/ResourceCatalog.h"

class IResourceHost;
class IViewsPool;

class LooseResourceView : public Component {
public:
    static constexpr float Radius = 0.4f;
    static constexpr float DropDuration = 0.25f;
    static constexpr float DropArcHeight = 1.5f;
    static constexpr float CollectDuration = 0.5f;
    static constexpr float CollectLiftHeight = 3.0f;
    static constexpr std::array<float, 5> SizeScaleMultipliers{1.0f, 1.15f, 1.35f, 1.6f, 2.0f};

    // Takes the piece's template from the pool and starts its drop from `from` to `to`, both local to the host.
    static LooseResourceView& Create(IViewsPool& viewsPool, IResourceHost& host, GameResourceType type, int size,
                                     int amount, Vec3 from, Vec3 to);

    // Advances the drop arc; nothing once the piece has landed.
    void TickDrop(float dt);
    // Starts the flight to the vehicle from where the piece is now.
    void StartCollect();
    // A flight that its collector gave up: the piece falls back from where it is onto its landing place and can be
    // picked up again.
    void DropBack();
    // Advances the flight towards the target's world position; true once it has arrived.
    bool TickCollect(Vec3 target, float dt);
    void RegisterPullTick(float dt) { pullElapsed += dt; }
    void ResetPull() { pullElapsed = 0; }
    // Turns the flight's start into world space; called before the piece leaves its parent.
    void RebaseCollectFromBeforeDetach();
    // The pool key of the view.
    std::string TemplateId() const;

    GameResourceType resourceType = GameResourceType::Iron;
    ResourceSize size = ResourceSize::Size1;
    int amount = 0;
    // The chunk that owns it; none once it left its unloaded chunk in flight, and then the pool takes it back.
    IResourceHost* host = nullptr;
    IViewsPool* viewsPool = nullptr;
    bool isCollectible = false;
    bool isBeingCollected = false;
    Vec3 dropFrom{0, 0, 0};
    Vec3 dropTo{0, 0, 0};
    float dropElapsed = 0;
    // Local to the parent, or in world space when the piece has none.
    Vec3 collectFromLocal{0, 0, 0};
    float collectElapsed = 0;
    float pullElapsed = 0;
};
