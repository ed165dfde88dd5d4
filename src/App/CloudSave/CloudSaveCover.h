// The save's cover card: a 512 x 288 picture of the vehicle's level, the play time and the resources held, left in
// the user's world folder after the play session's saves and carried inside save snapshots as their cover.
// CloudSaveCoverData is the card's content, CloudSaveCoverView the card, CloudSaveCoverRenderer draws it off screen
// into a texture and writes the local file.
// Rules: rendering never throws to its caller and writes the file only after a successful encoding; nothing is
// rendered while the application quits. The local file holds JPEG bytes (PNG when JPEG encoding gives nothing).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Core/Collections/OrderedMap.h"

struct PlayerProgressSaveData;
class IViewsPool;
class Label;
class RectTransform;
class ResourceItemPanel;
class SceneObject;
class Template;
class UiImage;
class WriteQueue;

struct CloudSaveCoverData {
    int dravikLevel = 1;
    float playTimeSeconds = 0;                                // never negative
    std::vector<std::pair<GameResourceType, int>> resources;  // above 0, in resource order

    // The level from the record's tiers (1 without one); the resources held above 0 from the map by type name.
    static CloudSaveCoverData From(const PlayerProgressSaveData* progress,
                                   const OrderedMap<std::string, int>* resources, float playTimeSeconds);
    // "1 h 05 min" from an hour on (hours may pass 23), else "4 min 09 s", through the translations.
    static std::string FormatPlayTime(float seconds);
};

// The card: a title with the level, the play time, and the resources as rows (or a line saying there are none).
class CloudSaveCoverView : public Component {
public:
    static constexpr float ResourcesScale = 0.5f;

    void Describe(Fields& fields) override;

    // Binds the labels to the data (none: a default record) and takes a resource row from the pool for each held
    // resource; without a pool or a container no rows are shown.
    void Bind(const CloudSaveCoverData* data, IViewsPool* pool);
    // Gives the rows and their icons back to the pool.
    void ReleaseResources();
    // The card built in code under the parent, stretched over it.
    static CloudSaveCoverView* BuildDefault(SceneObject* parent);

    Ref<Label> titleText;
    Ref<Label> playTimeText;
    Ref<Label> emptyResourcesText;
    Ref<RectTransform> resourcesContainer;
    Ref<UiImage> background;

protected:
    // Rows still held go with the card: a view being destroyed must not end up in the pool.
    void OnDestroy() override { resourceItems.clear(); }

private:
    std::vector<Ref<ResourceItemPanel>> resourceItems;
    IViewsPool* viewsPool = nullptr;
};

namespace CloudSaveCoverRenderer {

inline constexpr int CoverWidth = 512;
inline constexpr int CoverHeight = 288;
inline constexpr size_t MaxPngBytes = 819'200;

// The engine runs and the application has not begun to quit.
bool CanRenderNow();
// Renders the card, writes the local cover file and, when asked for them, gives the PNG bytes (encoded only then);
// false (and no bytes) on any failure. Without PNG bytes and with a write queue, the encoding and the file go to the
// queue once the card is drawn, and true means they were given to it.
bool TryRenderAndSave(const std::string& userId, const CloudSaveCoverData& data, IViewsPool* viewsPool,
                      std::vector<uint8_t>* pngBytes = nullptr, WriteQueue* writes = nullptr);
// The local cover as a PNG of at most MaxPngBytes (shrunk to 256 x 144 when larger); none on any failure.
std::optional<std::vector<uint8_t>> TryLoadLocalCoverPng(const std::string& userId);
std::filesystem::path LocalCoverPathFor(const std::string& userId);
// The PNG at 256 x 144; the input unchanged when it does not decode.
std::vector<uint8_t> ShrinkPng(const std::vector<uint8_t>& png);
// The card to draw in place of the one built in code: a template with a CloudSaveCoverView (none: the built one).
void UseCardTemplate(std::shared_ptr<const Template> source);
// Removes the renderer's objects; nothing when never set up.
void DisposeRuntime();

}  // namespace CloudSaveCoverRenderer

// The forwarding face of the renderer for the snapshot code.
namespace SaveCoverCapture {

std::filesystem::path LocalCoverPathFor(const std::string& userId);
bool CanCaptureNow();
// The renderer's, with the views pool of the running application (no resource rows without one).
bool TryRenderAndSave(const std::string& userId, const CloudSaveCoverData& data, std::vector<uint8_t>* pngBytes);
std::optional<std::vector<uint8_t>> TryLoadLocalCoverPng(const std::string& userId);
// Loads the existing local cover as PNG; true when it gave bytes.
bool TryCaptureAndSave(const std::string& userId, std::vector<uint8_t>* pngBytes);

}  // namespace SaveCoverCapture
