/*
 * Draws a card with the player's level, play time and resources off screen and stores the picture
 * as the user's local cover. Values pass from the saved progress through CloudSaveCoverData into
 * the view's Bind, then through a UI draw list into a render target, whose captured pixels are
 * encoded and written at once or through a write queue. The scene objects live in one process-wide
 * Runtime, which EnsureSetup fills when needed and UseCardTemplate and DisposeRuntime clear.
 * Resource rows are borrowed from a views pool and go back once the pixels are captured.
 * SaveCoverCapture is a thin front over the renderer.
 */
#include "App/CloudSave/CloudSaveCover.h"

#include <algorithm>
#include <cmath>

#include "App/Data/CloudSavePaths.h"
#include "App/Features/IAppRoot.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Storage/WriteQueue.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/UiRendering.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Common/PlayerProgressSaveData.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/UI/HudPanels.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/VantleApplication.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(CloudSaveCoverView);

namespace {

constexpr Color CardColor{0.1f, 0.12f, 0.16f, 1};

// With a zero size delta and position the rectangle is exactly the box between the anchors, given
// as fractions of the parent: {0, 0} to {1, 1} fills it. Equal anchors give a point of no size,
// which the resource grid uses as its origin.
RectTransform& Place(SceneObject* object, Vec2 anchorMin, Vec2 anchorMax) {
    auto& rect = object->GetOrAddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    return rect;
}

Label& MakeLabel(SceneObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, float size, bool bold,
                 TextVerticalAlign vertical, Color color) {
    SceneObject* object = SceneObject::Create(name, parent);
    object->SetLayer(Layers::Ui);
    Place(object, anchorMin, anchorMax);
    auto& label = object->AddComponent<Label>();
    label.fontSize = label.minFontSize = size;
    label.bold = bold;
    label.align = TextAlign::Left;
    label.verticalAlign = vertical;
    label.wrap = false;
    label.overflow = TextOverflow::Ellipsis;
    label.color = color;
    label.raycastTarget = false;
    return label;
}

UiImage& MakeImage(SceneObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Color color) {
    SceneObject* object = SceneObject::Create(name, parent);
    object->SetLayer(Layers::Ui);
    Place(object, anchorMin, anchorMax);
    auto& image = object->AddComponent<UiImage>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// The renderer's objects, made on the first render and kept for the rest of the process.
struct Runtime {
    // Stays set through DisposeRuntime, so a later render still uses the registered card.
    std::shared_ptr<const Template> cardTemplate;
    // The refs can be tested, so EnsureSetup notices a missing object and builds again.
    Ref<SceneObject> root;
    Ref<Canvas> canvas;
    Ref<CloudSaveCoverView> view;
};

// Created on first use, so a template can be registered before anything has been rendered.
Runtime& R() {
    static Runtime runtime;
    return runtime;
}

// The card template the application registers, stretched over the canvas; none without one.
CloudSaveCoverView* InstantiateCardTemplate(SceneObject* canvasObject) {
    const Template* source = R().cardTemplate.get();
    if (!source) return nullptr;
    try {
        SceneObject* card = source->Instantiate(canvasObject);
        CloudSaveCoverView* view = card ? card->GetComponent<CloudSaveCoverView>() : nullptr;
        // A template without the view component cannot be bound, so its instance is removed again
        // and the caller builds the default card.
        if (!view) {
            if (card) SceneObject::Destroy(card);
            return nullptr;
        }
        card->SetName("CloudSaveCoverCard");
        // Replaces the anchors, size and position the template brought, so that the card covers
        // the whole picture.
        Place(card, {0, 0}, {1, 1});
        return view;
    } catch (const std::exception& e) {
        Log::Warning("[CloudSave] The cover card template failed: {}", e.what());
        return nullptr;
    }
}

void EnsureSetup() {
    Runtime& r = R();
    // All three must be present. If one is missing the remaining root is destroyed and everything
    // is built anew, so parts of an old and a new set never mix.
    if (r.root && r.canvas && r.view) return;
    if (r.root) SceneObject::Destroy(r.root.Get());
    SceneObject* root = SceneObject::Create("CloudSaveCoverRenderer");
    root->SetPersistent(true);
    SceneObject* canvasObject = SceneObject::Create("Canvas", root);
    canvasObject->SetLayer(Layers::Ui);
    canvasObject->AddComponent<RectTransform>();
    auto& canvas = canvasObject->AddComponent<Canvas>();
    canvas.offscreen = true;
    // The canvas has the same size as the render target in TryRenderAndSave; the two have to
    // change together.
    canvas.offscreenSize = {CloudSaveCoverRenderer::CoverWidth, CloudSaveCoverRenderer::CoverHeight};
    canvas.FitToScreen();
    r.root = root;
    r.canvas = &canvas;
    r.view = InstantiateCardTemplate(canvasObject);
    if (!r.view) r.view = CloudSaveCoverView::BuildDefault(canvasObject);
}

// The pixels without their alpha, for the encoders.
Image WithoutAlpha(const Image& rgba) {
    // Copies the first three channels of each pixel, so the source needs at least three. The
    // source step is its own channel count and the target step is 3: with four channels, pixel 2
    // is read from bytes 8 to 10 and written to bytes 6 to 8.
    Image rgb{rgba.width, rgba.height, 3, {}};
    rgb.pixels.resize(size_t(rgba.width) * size_t(rgba.height) * 3);
    for (size_t i = 0, n = size_t(rgba.width) * size_t(rgba.height); i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb.pixels[i * 3 + c] = rgba.pixels[i * size_t(rgba.channels) + c];
    return rgb;
}

// A box filter down to the size; enough for a picture shown as a small cover.
Image Downscale(const Image& source, int width, int height) {
    Image out{width, height, 3, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each target pixel averages the source columns from x0 up to but not including x1.
            // Going from 5 columns to 2, target 0 takes columns 0 and 1 and target 1 takes columns
            // 2 to 4, so none is left out or used twice. The max keeps at least one column when
            // the source is narrower than the target, and with the same rule for rows count cannot
            // be zero.
            int x0 = x * source.width / width, x1 = std::max(x0 + 1, (x + 1) * source.width / width);
            int y0 = y * source.height / height, y1 = std::max(y0 + 1, (y + 1) * source.height / height);
            int sum[3] = {0, 0, 0}, count = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++count)
                    for (int c = 0; c < 3; ++c)
                        sum[c] +=
                            source
                                .pixels[(size_t(sy) * size_t(source.width) + size_t(sx)) * size_t(source.channels) + c];
            // The integer division rounds down: values 10 and 13 give 11.
            for (int c = 0; c < 3; ++c)
                out.pixels[(size_t(y) * size_t(width) + size_t(x)) * 3 + c] = uint8_t(sum[c] / count);
        }
    return out;
}

}  // namespace

// --- Content ---

CloudSaveCoverData CloudSaveCoverData::From(const PlayerProgressSaveData* progress,
                                            const OrderedMap<std::string, int>* resources, float playTimeSeconds) {
    CloudSaveCoverData data;
    // A negative play time counts as zero.
    data.playTimeSeconds = std::max(0.0f, playTimeSeconds);
    // Without progress the level is worked out from chassis tier 1 and no modules; a stored tier
    // below 1 is raised to 1.
    int chassis = progress ? std::max(1, progress->chassisTier) : 1;
    std::vector<int> tiers;
    // Only the tiers matter to the level, so the module lines' keys are dropped. Negative tiers
    // count as 0.
    if (progress && progress->moduleTiers)
        for (const auto& [line, tier] : *progress->moduleTiers) tiers.push_back(std::max(0, tier));
    data.dravikLevel = DravikLoadout::ComputeDravikLevel(tiers, chassis);
    // Walks the resource types in enum order, so the card's order does not depend on the order in
    // the save. Types without a name, without an entry or with an amount of zero or less are left
    // out.
    if (resources)
        for (int i = 0; i < GameResourceTypeCount; ++i) {
            auto type = static_cast<GameResourceType>(i);
            auto name = ResourceTypeName(type);
            const int* amount = name ? resources->Find(std::string(*name)) : nullptr;
            if (amount && *amount > 0) data.resources.emplace_back(type, *amount);
        }
    return data;
}

std::string CloudSaveCoverData::FormatPlayTime(float seconds) {
    // Held to whole milliseconds, as a duration is.
    int64_t millis = static_cast<int64_t>(std::floor(std::max(0.0, double(seconds)) * 1000.0));
    int64_t totalSeconds = millis / 1000;
    int64_t hours = totalSeconds / 3600;
    // The minutes left after whole hours. 3725 seconds make 62 minutes, of which 2 remain beside 1
    // hour.
    int64_t minutes = totalSeconds / 60 % 60;
    // From one hour on the seconds are dropped: 3725 seconds give 1 and 2. Below that, 125.7
    // seconds give 2 minutes and 5 seconds, the fraction being cut off.
    if (hours >= 1) return Loc::Format("ui/time/hours_minutes", int(hours), int(minutes));
    return Loc::Format("ui/time/minutes_seconds", int(minutes), int(totalSeconds % 60));
}

// --- The card ---

void CloudSaveCoverView::Describe(Fields& fields) {
    fields("titleText", titleText)("playTimeText", playTimeText)("emptyResourcesText", emptyResourcesText)(
        "resourcesContainer", resourcesContainer)("background", background);
}

CloudSaveCoverView* CloudSaveCoverView::BuildDefault(SceneObject* parent) {
    SceneObject* card = SceneObject::Create("CloudSaveCoverCard", parent);
    card->SetLayer(Layers::Ui);
    Place(card, {0, 0}, {1, 1});
    auto& view = card->AddComponent<CloudSaveCoverView>();
    auto& backdrop = card->AddComponent<UiImage>();
    backdrop.color = CardColor;
    backdrop.raycastTarget = false;
    view.background = &backdrop;
    view.titleText = &MakeLabel(card, "Title", {0.05f, 0.72f}, {0.95f, 0.92f}, 40, true, TextVerticalAlign::Bottom,
                                {0.95f, 0.92f, 0.85f, 1});
    view.playTimeText = &MakeLabel(card, "PlayTime", {0.05f, 0.04f}, {0.95f, 0.18f}, 24, false,
                                   TextVerticalAlign::Bottom, {0.82f, 0.86f, 0.9f, 1});
    Label& empty = MakeLabel(card, "EmptyResources", {0.05f, 0.22f}, {0.95f, 0.68f}, 18, false, TextVerticalAlign::Top,
                             {0.7f, 0.7f, 0.7f, 1});
    empty.SetText(Loc::Get("ui/cloud_save/no_resources"));
    view.emptyResourcesText = &empty;

    // The rows' grid hangs from (0.05, 0.55): three cells of 240 x 60 to a line, sized to its rows and drawn at half
    // size.
    SceneObject* rows = SceneObject::Create("Resources", card);
    rows->SetLayer(Layers::Ui);
    // Both anchors are one point and the pivot is the top left corner, so the grid grows right and
    // down from there as the fitter sizes it. Seven resources make three lines, 3 x 60 plus 2 x 5
    // = 190 units high before scaling.
    auto& rect = Place(rows, {0.05f, 0.55f}, {0.05f, 0.55f});
    rect.SetPivot({0, 1});
    auto& grid = rows->AddComponent<GridLayoutGroup>();
    grid.cellSize = {240, 60};
    grid.spacing = {0, 5};
    grid.childAlignment = ChildAlignment::UpperLeft;
    grid.constraint = GridLayoutGroup::Constraint::FixedColumns;
    grid.fixedCount = 3;
    auto& fitter = rows->AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::Fit::PreferredSize;
    rows->SetLocalScale(Vec3(ResourcesScale));
    view.resourcesContainer = &rect;

    MakeImage(card, "Accent", {0, 0.94f}, {1, 1}, {0.35f, 0.72f, 0.45f, 1});
    return &view;
}

// Fills the card for one picture. Null data gives a card with default values, and without a pool
// the texts are set but no rows are made. The rows stay borrowed until ReleaseResources or the
// next Bind.
void CloudSaveCoverView::Bind(const CloudSaveCoverData* given, IViewsPool* pool) {
    CloudSaveCoverData fallback;
    const CloudSaveCoverData& data = given ? *given : fallback;
    ReleaseResources();  // to the pool they came from
    viewsPool = pool;
    if (emptyResourcesText) Loc::Apply(emptyResourcesText.Get(), [] { return Loc::Get("ui/cloud_save/no_resources"); });
    // The callbacks capture copies, since the data may be gone by the time a text is asked for
    // again.
    int level = data.dravikLevel;
    if (titleText) Loc::Apply(titleText.Get(), [level] { return Loc::Format("ui/cloud_save/level_format", level); });
    std::string playTime = CloudSaveCoverData::FormatPlayTime(data.playTimeSeconds);
    if (playTimeText)
        Loc::Apply(playTimeText.Get(), [playTime] { return Loc::Format("ui/cloud_save/play_time_format", playTime); });

    // Decided by the data and not by the rows made below, so the message stays hidden when there
    // are resources but no pool to show them.
    if (emptyResourcesText) emptyResourcesText->Object().SetActive(data.resources.empty());
    RectTransform* container = resourcesContainer.Get();
    if (!container) return;
    if (pool)
        for (const auto& [type, amount] : data.resources) {
            SceneObject* view = TakePooledUnder(pool, GameAssetPaths::ResourceItemPanel, container);
            if (!view) continue;
            auto& row = view->GetOrAddComponent<ResourceItemPanel>();
            // A pooled row may still carry a scale from its last use; the container alone does the
            // shrinking.
            view->SetLocalScale(Vec3(1));
            row.Setup(pool, type, amount, std::nullopt);
            // Recorded so that ReleaseResources can give the row back.
            resourceItems.emplace_back(&row);
        }
    std::vector<RectTransform*> rects;
    for (const auto& row : resourceItems) rects.push_back(row ? row->Object().GetComponent<RectTransform>() : nullptr);
    // The container goes last, after the rows it has to lay out.
    rects.push_back(container);
    UiLayout::ForceRebuild(rects);
    // Set on each bind, so a container from a registered template is drawn at the same scale as
    // the built-in one.
    container->Object().SetLocalScale(Vec3(ResourcesScale));
}

// Returns the borrowed rows, each after letting go of its icon. The list is emptied at the end, so
// a second call does nothing; the error path in TryRenderAndSave relies on that.
void CloudSaveCoverView::ReleaseResources() {
    for (const auto& row : resourceItems) {
        if (!row || !viewsPool) continue;
        row->ReleaseIcon();
        viewsPool->Release(GameAssetPaths::ResourceItemPanel, &row->Object());
    }
    resourceItems.clear();
}

// --- Rendering ---

namespace CloudSaveCoverRenderer {

bool CanRenderNow() { return Engine::Running() && !VantleApplication::IsApplicationQuit(); }

std::filesystem::path LocalCoverPathFor(const std::string& userId) { return CloudSavePaths::LocalCoverPath(userId); }

// The result depends on the mode. With a queue and no pngBytes, true means that the write was
// submitted, not that it succeeded. With neither, true means that the file is written. With
// pngBytes, the file is written and the result tells whether the PNG is within MaxPngBytes.
bool TryRenderAndSave(const std::string& userId, const CloudSaveCoverData& data, IViewsPool* viewsPool,
                      std::vector<uint8_t>* pngBytes, WriteQueue* writes) {
    if (pngBytes) pngBytes->clear();
    // Checked before EnsureSetup, so a call made while the application is quitting creates no
    // scene objects. The caller's bytes are already cleared by then.
    if (userId.empty() || !CanRenderNow()) return false;
    try {
        EnsureSetup();
        Runtime& r = R();
        r.view->Bind(&data, viewsPool);
        // The layout has to be settled before the draw list is built from it, or the new texts and
        // rows would be drawn with old positions.
        if (auto* card = r.view->Object().GetComponent<RectTransform>()) UiLayout::ForceRebuild(*card);
        UiDrawList list = Ui::BuildOffscreenDrawList(*r.canvas);
        RenderTarget target(CoverWidth, CoverHeight);
        DrawTarget drawTarget{{CoverWidth, CoverHeight}, &target};
        UiRendering::Draw(Engine::GetRenderer(), list, drawTarget);
        Image picture = WithoutAlpha(Engine::GetRenderer().Capture(drawTarget));
        // The picture now holds the pixels, so the rows are no longer needed.
        r.view->ReleaseResources();

        // The write can wait only when the caller does not want the PNG, which has to be ready on
        // return.
        if (writes && !pngBytes) {
            auto path = LocalCoverPathFor(userId);
            PreparedWrite prepared;
            // The job owns the picture and the path, because it may run after this function has
            // returned. Encoding happens inside the job too, which spares the calling code that
            // time.
            prepared.write = [picture = std::move(picture), path]() -> IoStatus {
                std::vector<uint8_t> jpeg = picture.EncodeJpeg(75);
                std::vector<uint8_t> png = jpeg.empty() ? picture.EncodePng() : std::vector<uint8_t>{};
                if (jpeg.empty() && png.empty()) return {"the card could not be encoded"};
                if (IoStatus made = Storage::CreateFolders(path.parent_path()); !made.Ok()) return made;
                // The file can hold either format; TryLoadLocalCoverPng decodes its contents
                // without being told which.
                return Storage::Write(path, jpeg.empty() ? png : jpeg);
            };
            prepared.written = [path](const IoStatus& status) {
                if (status)
                    Log::Info("[CloudSave] Cover card saved: {}", path.string());
                else
                    Log::Warning("[CloudSave] Cover render failed: {}", status.error);
            };
            writes->Submit(std::move(prepared));
            return true;
        }

        // The file holds the JPEG; the PNG is encoded only when the caller takes it or the JPEG came out empty,
        // since encoding it costs several times the JPEG's.
        std::vector<uint8_t> jpeg = picture.EncodeJpeg(75);
        std::vector<uint8_t> png;
        if (pngBytes || jpeg.empty()) {
            png = picture.EncodePng();
            if (png.empty()) return false;
            // One attempt at a smaller picture. It may still be too large, so the size is tested
            // again below.
            if (png.size() > MaxPngBytes) png = ShrinkPng(png);
        }

        auto path = LocalCoverPathFor(userId);
        // Storage errors are thrown to share the handler below, which logs them and clears the
        // caller's bytes.
        if (IoStatus made = Storage::CreateFolders(path.parent_path()); !made.Ok())
            throw std::runtime_error(made.error);
        const std::vector<uint8_t>& bytes = jpeg.empty() ? png : jpeg;
        if (IoStatus written = Storage::Write(path, bytes); !written.Ok()) throw std::runtime_error(written.error);
        Log::Info("[CloudSave] Cover card saved: {}", path.string());
        if (!pngBytes) return true;
        // Tested before the move empties png. A picture that is still too large is handed over all
        // the same, with false as the result.
        bool fits = !png.empty() && png.size() <= MaxPngBytes;
        *pngBytes = std::move(png);
        return fits;
    } catch (const std::exception& e) {
        Log::Warning("[CloudSave] Cover render failed: {}", e.what());
        // The failure may have come between Bind and the release above, with rows still borrowed.
        if (R().view) R().view->ReleaseResources();
        if (pngBytes) pngBytes->clear();
        return false;
    }
}

// Decodes the PNG and encodes it again at half the cover's width and height. Bytes that do not
// decode come back unchanged, so the caller must still check the size.
std::vector<uint8_t> ShrinkPng(const std::vector<uint8_t>& png) {
    std::string error;
    auto image = Image::Decode(png, error, 3);
    if (!image) return png;
    return Downscale(*image, CoverWidth / 2, CoverHeight / 2).EncodePng();
}

// Turns the stored cover, normally a JPEG, into a PNG within MaxPngBytes. The full size is tried
// first, then half the cover size, and after that there is no result. The smaller one is made from
// the pixels already decoded, which avoids the second decode that ShrinkPng would need.
std::optional<std::vector<uint8_t>> TryLoadLocalCoverPng(const std::string& userId) {
    auto bytes = Storage::ReadBytes(LocalCoverPathFor(userId));
    if (!bytes.Ok() || bytes->empty()) return std::nullopt;
    std::string error;
    auto image = Image::Decode(*bytes, error, 3);
    if (!image) return std::nullopt;
    std::vector<uint8_t> png = image->EncodePng();
    if (png.size() <= MaxPngBytes) return png;
    png = Downscale(*image, CoverWidth / 2, CoverHeight / 2).EncodePng();
    if (png.size() <= MaxPngBytes) return png;
    return std::nullopt;
}

// Changes the card used from the next render on; a null template brings back the built-in card.
void UseCardTemplate(std::shared_ptr<const Template> source) {
    R().cardTemplate = std::move(source);
    if (R().root) SceneObject::Destroy(R().root.Get());  // the next render builds the card again
    // An empty view is enough to fail the check in EnsureSetup, whether or not the old root is
    // gone by then.
    R().view = nullptr;
}

void DisposeRuntime() {
    Runtime& r = R();
    // The rows hang under the root, so they must go back to the pool before the root is destroyed
    // with everything below it.
    if (r.view) r.view->ReleaseResources();
    if (r.root) SceneObject::Destroy(r.root.Get());
    r.root = nullptr;
    r.canvas = nullptr;
    r.view = nullptr;
}

}  // namespace CloudSaveCoverRenderer

namespace SaveCoverCapture {

std::filesystem::path LocalCoverPathFor(const std::string& userId) {
    return CloudSaveCoverRenderer::LocalCoverPathFor(userId);
}
bool CanCaptureNow() { return CloudSaveCoverRenderer::CanRenderNow(); }
bool TryRenderAndSave(const std::string& userId, const CloudSaveCoverData& data, std::vector<uint8_t>* pngBytes) {
    IAppRoot* app = IAppRoot::Running();
    // Without a running application there is no pool, and the card is drawn without resource rows.
    return CloudSaveCoverRenderer::TryRenderAndSave(userId, data, app ? app->viewsPool() : nullptr, pngBytes);
}
std::optional<std::vector<uint8_t>> TryLoadLocalCoverPng(const std::string& userId) {
    return CloudSaveCoverRenderer::TryLoadLocalCoverPng(userId);
}
// Takes no new picture and writes no file: it reads the stored cover and hands it over as a PNG.
// When there is none, the caller's bytes are emptied.
bool TryCaptureAndSave(const std::string& userId, std::vector<uint8_t>* pngBytes) {
    auto png = TryLoadLocalCoverPng(userId);
    if (pngBytes) *pngBytes = png.value_or(std::vector<uint8_t>{});
    // The loader can return a value that is empty when encoding gave nothing, so having a value is
    // not enough.
    return png.has_value() && !png->empty();
}

}  // namespace SaveCoverCapture
