// Components that govern a group of renderers below them: sorting groups order blended draws by sorting
// layers, and level-of-detail groups show one level of renderers by how large the group looks.
//
//     {"type": "SortingGroup", "sortingLayerID": 2, "sortingOrder": 5}
//
// Rule: a sorting group decides for every mesh renderer at or below its object, the nearest group above a renderer
// winning; it orders blended draws only, since depth already orders opaque ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Render/Bounds.h"
#include "Engine/Render/SceneRendering.h"

// Sorting layers, drawn in the order of their ids; the first is the only one with a name.
namespace SortingLayers {

inline constexpr int Default = 0;  // "Default", drawn first

// The id of a name, or -1.
int NameToId(std::string_view name);

}  // namespace SortingLayers

class SortingGroup : public Component {
public:
    void Describe(Fields& fields) override;

    // Its place among blended draws: its layer first, then its order within the layer.
    int64_t Place() const { return (int64_t{sortingLayerID} << 32) + sortingOrder; }

    int sortingLayerID = SortingLayers::Default;
    int sortingOrder = 0;
};

// Levels of detail over renderers below the object. Late in each frame the group measures how much of the main
// camera's screen height its bounds fill and shows the renderers of the first level whose share that meets,
// hiding those of the others; smaller than the last level's share, it shows none. A disabled group switches
// nothing and shows every level's renderers.
class LodGroup : public Component {
public:
    static constexpr int ExecutionOrder = CameraView::ExecutionOrder + 1;  // after the camera has moved

    struct Level {
        float screenRelativeHeight = 0;  // the least share of the screen height at which the level shows
        std::vector<Ref<MeshRenderer>> renderers;
    };
    // Set by code, from the most detailed level down to the least, with falling shares.
    std::vector<Level> levels;

    // The first level whose share the given share meets; -1 below the last one.
    int LevelFor(float screenShare) const;
    // How much of the camera's screen height the group's bounds fill; 0 without renderers.
    float ScreenShare(const CameraView& camera) const;
    // The union of the world bounds of every level's renderers.
    Bounds WorldBounds() const;
    // Enables the renderers of one level and disables the others'; -1 hides them all.
    void ShowLevel(int level);

protected:
    void OnLateFrame() override;
    void OnDisable() override;

private:
    // The tests' view of the level shown since the last switch.
    friend struct LodGroupProbe;

    int current = -1;
};
