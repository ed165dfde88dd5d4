// What the interface draws: a graphic turns its rect into quads of the frame's draw list and is what pointer
// raycasts hit. UiImage ("Image" in templates) shows a baked sprite (simple, nine-sliced or filled), RawImage any
// texture over a uv rect that may wrap, HitArea nothing at all (it only catches the pointer). Rule: colour is the
// graphic's own; `tint` belongs to whatever control drives the graphic's state, and both multiply, with the canvas
// groups' alpha on top.
#pragma once

#include <optional>
#include <string>

#include "Engine/Scene/Component.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/UiTypes.h"

// What a graphic needs to know of its place in the frame.
struct GraphicContext {
    float alpha = 1;             // of the canvas groups above
    std::optional<UiRect> clip;  // of the masks above
    float scaleFactor = 1;       // drawable pixels per canvas unit
};

class Graphic : public Component, public ILayoutSource {
public:
    void Describe(Fields& fields) override;

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    Color tint{1, 1, 1, 1};

    RectTransform& Rect();
    // Adds this graphic's quads to the list.
    virtual void Populate(UiDrawList& out, const GraphicContext& context) = 0;
    // Whether a world point hits the graphic; by default anywhere in its rect.
    virtual bool HitTest(Vec2 world);

    LayoutSizes LayoutSize(int) override { return {}; }
    // Asks layout to run again, as a change of content does.
    void SetLayoutDirty();

protected:
    void OnEnable() override { SetLayoutDirty(); }
    void OnDisable() override { SetLayoutDirty(); }

    Color FinalColor(const GraphicContext& context) const;
    // A quad over a local rect with a uv rect (u, v from the texture's top-left).
    void AddRect(UiDrawList& out, const GraphicContext& context, UiRect local, UiRect uv, Color color,
                 const UiTexture& texture);
    // A quad or triangle over four local points with their uvs.
    void AddQuad(UiDrawList& out, const GraphicContext& context, const std::array<Vec2, 4>& local,
                 const std::array<Vec2, 4>& uv, Color color, const UiTexture& texture);
};

enum class ImageType { Simple, Sliced, Filled };
enum class ImageFillMethod { Horizontal, Vertical, Radial };

// A sprite's size in pixels, read from the PNG header; none when the address is missing or not a PNG.
std::optional<Vec2i> SpriteSize(const std::string& address);
void ForgetSpriteSizes();

class UiImage : public Graphic {
public:
    void Describe(Fields& fields) override;

    const std::string& Sprite() const { return sprite; }
    // Another sprite; empty draws plain colour.
    void SetSprite(std::string address);

    ImageType imageType = ImageType::Simple;
    Vec4 border{0, 0, 0, 0};  // left, bottom, right, top, in sprite pixels, for Sliced
    float borderScale = 1;    // canvas units per sprite pixel of the borders
    ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
    float fillAmount = 1;
    // Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial 0 top, 1 right,
    // 2 bottom, 3 left.
    int fillStart = 0;
    bool clockwise = true;
    bool keepAspect = false;

    void Populate(UiDrawList& out, const GraphicContext& context) override;
    // The sprite's own size for Simple and Filled, the borders as a minimum for Sliced.
    LayoutSizes LayoutSize(int axis) override;

private:
    UiTexture Texture() const;
    // The rect that shows the sprite: the whole rect, or its middle at the sprite's aspect.
    UiRect DrawRect(std::optional<Vec2i> size);
    void PopulateSliced(UiDrawList& out, const GraphicContext& context, UiRect r, Vec2i size, Color c);
    void PopulateFilled(UiDrawList& out, const GraphicContext& context, UiRect r, Color c);
    void PopulateRadial(UiDrawList& out, const GraphicContext& context, UiRect r, Color c);

    std::string sprite;
    std::string reportedMissing;
};

class RawImage : public Graphic {
public:
    void Describe(Fields& fields) override;

    std::string texture;                   // an address; ignored while `runtimeTexture` is set
    const void* runtimeTexture = nullptr;  // a texture made in code, which must outlive its use here
    Vec4 uvRect{0, 0, 1, 1};               // x, y, width, height from the top-left; beyond 0..1 it repeats

    void Populate(UiDrawList& out, const GraphicContext& context) override;
};

// Draws nothing but takes the pointer: invisible buttons, backdrops that catch outside clicks.
class HitArea : public Graphic {
public:
    void Populate(UiDrawList&, const GraphicContext&) override {}
};
