/*
 * Create assembles the obstacle in one pass: the visual, its blocking rectangle, the tint, the
 * pooled bar and the subscriptions. Drills then drive it through BeginHarvesting, SetProgress and
 * EndHarvesting, while OnFrame decides from the hero's distance whether the info card shows.
 * infoPanelVisible ties these together: progress, loadout and language changes reach the card only
 * while it is set. A bar in use goes back to the pool through ReleaseProgressBar alone; neither
 * OnDisable nor OnDestroy does it.
 */
#include "Game/Chunks/WallPassageObstacleView.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Resources/HarvestProgressBarView.h"
#include "Game/WorldGen/ChunkData.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldConfig.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "GameCore/Loc.h"
#include "Vantle/Core/EnumUtils.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(WallPassageObstacleView);

namespace {

constexpr const char* ProgressBarTemplate = "Game/Prefabs/HarvestProgressBar.prefab";
constexpr const char* BaseColorId = "_BaseColor";

const char* RingName(WallRing ring) { return ring == WallRing::Inner ? "Inner" : "Outer"; }

const char* FaceName(WallFace face) {
    switch (face) {
        case WallFace::North: return "North";
        case WallFace::South: return "South";
        case WallFace::East: return "East";
        case WallFace::West: return "West";
    }
    // Reached only by a value outside the four faces; the result goes into the object's name and
    // nowhere else.
    return "North";
}

// An empty address gives null without asking the loader, so Create moves on to its next fallback.
std::shared_ptr<const Template> LoadTemplate(const std::string& address) {
    return address.empty() ? nullptr : AddressedTemplateLoader::Load(address);
}

}  // namespace

// Made at the first fallback box and shared by all later ones. Sharing works because SetHighlight
// colours the renderer and not the material, so one glowing box leaves the others alone. If the
// Mountain material does not load, the shader is null.
std::shared_ptr<const Material> WallPassageObstacleView::PlaceholderMaterial() {
    static std::shared_ptr<const Material> material;
    if (material) return material;
    auto lit = SceneRendering::LoadMaterial("Terrain/Materials/Mountain");
    auto made = std::make_shared<Material>(lit ? lit->shader : nullptr);
    made->SetColor(BaseColorId, Color{0.36f, 0.30f, 0.26f, 1});
    material = made;
    return material;
}

WallPassageObstacleView& WallPassageObstacleView::Create(IViewsPool* viewsPool, ChunkView& chunk,
                                                         const WallPassageSpawnData& passage,
                                                         SceneObject* hudContainer) {
    const WorldConfig& config = chunk.Config();
    const WorldVisualConfig* visual = config.visual.get();
    bool rotated = passage.face == WallFace::East || passage.face == WallFace::West;
    // The outer ring's north and south faces are snow; everything else, and a snow visual that fails, is rock.
    std::shared_ptr<const Template> visualTemplate;
    if (visual && passage.ring == WallRing::Outer && !rotated)
        visualTemplate = LoadTemplate(visual->wallPassageSnowTemplate);
    if (!visualTemplate && visual) visualTemplate = LoadTemplate(visual->wallPassageRockTemplate);

    SceneObject* object = visualTemplate ? visualTemplate->Instantiate(nullptr) : nullptr;
    std::string name = fmt::format("WallPassage_{}_{}_{}", RingName(passage.ring), FaceName(passage.face), passage.id);
    if (object)
        object->SetName(name);
    else
        object = SceneObject::Create(name);
    object->SetParent(&chunk.HostTransform(), false);
    // Passage positions lie on the ground plane, so their y becomes the scene's z.
    object->SetLocalPosition({passage.localPosition.x, 0, passage.localPosition.y});

    StaticObstacle* obstacle = object->GetComponentInChildren<StaticObstacle>(true);
    if (!obstacle) obstacle = &object->AddComponent<StaticObstacle>();
    Vec2 half;
    if (visualTemplate) {
        // A template's own obstacle gives the size, and the configured wall sizes are not used.
        // For an east or west face the extents swap with the quarter turn, {5, 1} becoming {1, 5},
        // because the view keeps them along the chunk's axes and OnFrame tests them with no
        // rotation.
        half = obstacle->HalfExtents();
        if (rotated) {
            object->SetLocalEulerAngles({0, 90, 0});
            obstacle->AddRotation(90);
            half = {half.y, half.x};
        }
    } else {
        // Here the face is expressed in the extents alone, with no turn of the object. With a
        // thickness of 2 and a half width of 5, a north face gets {5, 1} and an east face {1, 5}.
        float halfThickness = config.wallThickness * 0.5f;
        half = rotated ? Vec2(halfThickness, config.wallPassageVisualHalfWidth)
                       : Vec2(config.wallPassageVisualHalfWidth, halfThickness);
        obstacle->Configure(StaticObstacle::Shape::Rect, half, {0, 0}, 0);
    }

    auto& view = object->AddComponent<WallPassageObstacleView>();
    view.passageId = passage.id;
    view.ring = passage.ring;
    view.face = passage.face;
    view.requiredDrillTier = passage.requiredDrillTier;
    view.maxHealth = passage.maxHealth;
    view.chunk = &chunk;
    view.rectHalfExtents = half;
    // The longer half side, not the distance to a corner: {5, 1} gives 5.
    view.radius = std::max(half.x, half.y);
    view.viewsPool = viewsPool;
    view.loadout = chunk.Loadout();
    view.infoCard = chunk.ObjectInfoCard();

    if (visualTemplate) {
        view.meshRenderers = object->GetComponentsInChildren<MeshRenderer>(true);
    } else {
        // A plain box one tile high over the blocking rectangle.
        SceneObject* box = SceneObject::Create("FallbackBox", object);
        // Raised by half its height so that it stands on the ground. The mesh is a unit cube, so
        // the scale is the full size: half extents {5, 1} and a cell of 2 give {10, 2, 2}.
        box->SetLocalPosition({0, config.tileCellSize * 0.5f, 0});
        box->SetLocalScale({2 * half.x, config.tileCellSize, 2 * half.y});
        auto& renderer = box->AddComponent<MeshRenderer>();
        renderer.SetMesh(std::make_shared<Mesh>(Mesh::Box({1, 1, 1})));
        renderer.SetMaterials({PlaceholderMaterial()});
        view.meshRenderers.push_back(&renderer);
    }
    // The first material of the first renderer stands for the whole visual; white is used when
    // there is none or it has no such colour.
    view.baseColor = Color{1, 1, 1, 1};
    if (!view.meshRenderers.empty()) {
        const auto& materials = view.meshRenderers.front()->Materials();
        if (!materials.empty() && materials.front())
            if (auto color = materials.front()->GetColor(BaseColorId)) view.baseColor = *color;
    }
    view.tint = view.baseColor;

    SceneObject* barObject = nullptr;
    if (viewsPool && hudContainer) {
        try {
            barObject = viewsPool->Take(ProgressBarTemplate);
        } catch (const std::exception& error) {
            // The passage still blocks and can still be drilled without its bar.
            Log::Error("WallPassageObstacleView: no progress bar: {}", error.what());
        }
    }
    if (barObject) {
        barObject->SetParent(hudContainer, false);
        if (auto* bar = barObject->GetComponent<HarvestProgressBarView>()) {
            // The bar's target is the chunk, with the passage's local position as offset, which is
            // the same frame the obstacle was placed in.
            bar->SetTarget(&chunk.HostTransform(),
                           {passage.localPosition.x, ProgressBarHeight, passage.localPosition.y});
            // Hidden until the first BeginHarvesting, whatever state the pooled bar came in.
            bar->SetVisible(false);
            view.progressBar = bar;
        } else {
            // Without the component nothing would remember this object, so it goes back to the
            // pool at once.
            viewsPool->Release(ProgressBarTemplate, barObject);
        }
    }
    // Both callbacks hold a bare pointer to the view and are registered under it, so OnDestroy
    // must unsubscribe them before the view is gone. The card shows the current drill tier, hence
    // the redraw when the loadout changes.
    if (view.loadout)
        view.loadout->Changed().Subscribe(&view, std::function<void()>([v = &view] {
            if (v->infoPanelVisible) v->RefreshInfoPanel();
        }));
    Loc::OnLanguageChanged().Subscribe(&view, std::function<void()>([v = &view] {
        if (v->infoPanelVisible) v->RefreshInfoPanel();
    }));
    return view;
}

void WallPassageObstacleView::BeginHarvesting() {
    // Only the first drill switches the glow on: with two at work the count goes 1, 2, 1, 0, and
    // the highlight changes at the first and last step.
    if (++harvestingRefCount == 1) SetHighlight(true);
}

void WallPassageObstacleView::EndHarvesting() {
    // An unmatched call is ignored. A count of -1 would make the next BeginHarvesting land on 0
    // and leave the glow off.
    if (harvestingRefCount == 0) return;
    if (--harvestingRefCount == 0) SetHighlight(false);
}

void WallPassageObstacleView::SetHighlight(bool on) {
    if (auto* bar = progressBar.Get()) bar->SetVisible(on);
    Color c = baseColor;
    if (on) {
        // Covers 60% of the way left to 1, so a channel of 0.36 becomes 0.744 and one already at 1
        // stays. It starts from baseColor and not from the current tint, so repeated calls do not
        // brighten further.
        auto lift = [](float v) { return v + (1 - v) * HighlightLift; };
        c = Color{lift(c.r), lift(c.g), lift(c.b), lift(c.a)};
    }
    tint = c;
    for (MeshRenderer* renderer : meshRenderers)
        if (renderer) renderer->baseColor = c;
}

void WallPassageObstacleView::SetProgress(float progress01) {
    // Kept even while the card is closed, since RefreshInfoPanel shows it when the card opens.
    currentProgress = progress01;
    if (auto* bar = progressBar.Get()) bar->SetProgress(progress01);
    if (infoPanelVisible && infoCard && DrillTier() >= requiredDrillTier)
        infoCard->SetObjectInfoProgress(true, currentProgress);
}

void WallPassageObstacleView::ReleaseProgressBar() {
    if (auto* bar = progressBar.Get(); bar && viewsPool) viewsPool->Release(ProgressBarTemplate, &bar->Object());
    // After the reset a second call does nothing, so the same bar is not given back twice, and
    // later highlight or progress calls skip it.
    progressBar.Reset();
}

// No loadout counts as tier 0, so the card then states the requirement of any passage that needs
// tier 1 or more.
int WallPassageObstacleView::DrillTier() const { return loadout ? loadout->CurrentTier("drill") : 0; }

void WallPassageObstacleView::RefreshInfoPanel() {
    if (!infoCard) return;
    int tier = DrillTier();
    // An equal tier is enough: a drill of tier 2 sees progress on a passage needing 2, and the
    // requirement text on one needing 3.
    if (tier < requiredDrillTier) {
        infoCard->ShowObjectInfo("ui/passage/blocked",
                                 Loc::Format("ui/passage/requirement_format", requiredDrillTier, tier), nullptr);
        infoCard->SetObjectInfoProgress(false, 0);
    } else {
        infoCard->ShowObjectInfo("ui/passage/blocked", std::string(), nullptr);
        infoCard->SetObjectInfoProgress(true, currentProgress);
    }
}

void WallPassageObstacleView::HideInfoPanel() {
    if (infoCard) infoCard->HideObjectInfo();
}

void WallPassageObstacleView::OnFrame() {
    if (!infoCard) return;
    bool show = false;
    if (chunk) {
        if (SceneObject* hero = chunk->HeroTransform()) {
            Vec3 heroPosition = hero->Position();
            Vec3 position = Object().Position();
            // Measured from the rectangle's edge, not its centre: with a half depth of 1, a hero
            // 10 units out along z is 9 from the face and within the clearance. A hero more than 2
            // units above or below does not count.
            show = std::abs(heroPosition.y - position.y) <= 2 &&
                   CollisionShapes::CircleVsRect(Vec2(heroPosition.x, heroPosition.z), InteractClearance,
                                                 Vec2(position.x, position.z), rectHalfExtents, 0);
        }
    }
    // Acts only on a change. Otherwise each distant passage would hide, on every frame, the card
    // that a nearer one is showing.
    if (show == infoPanelVisible) return;
    infoPanelVisible = show;
    if (show)
        RefreshInfoPanel();
    else
        HideInfoPanel();
}

void WallPassageObstacleView::OnDisable() {
    // Going (opened, or with its chunk) while it owns the card: the card goes too.
    if (infoPanelVisible) HideInfoPanel();
    // Cleared so that OnFrame sees a change and opens the card again if the view is enabled once
    // more near the hero.
    infoPanelVisible = false;
}

void WallPassageObstacleView::OnDestroy() {
    if (loadout) loadout->Changed().UnsubscribeAll(this);
    Loc::OnLanguageChanged().UnsubscribeAll(this);
}
