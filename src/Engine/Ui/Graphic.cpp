/*
 * Builds each frame's quads for plain, sliced, filled and raw pictures. A Populate call settles
 * the colour with FinalColor, picks a rect and uvs in the graphic's local space, and passes them
 * through AddRect to AddQuad, which moves the corners to world space and appends to the draw list.
 * Sliced images and aspect fitting also need the sprite's pixel size, which SpriteSize reads from
 * the file header and shares between images through one cache. Local y runs up while v runs down
 * the texture, so vertical uvs are flipped wherever the two meet.
 */
#include "Engine/Ui/Graphic.h"

#include <map>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"

// Templates name it "Image"; in code it is UiImage, beside the renderer's own Image (a picture in memory).
[[maybe_unused]] static const bool imageRegistered = ComponentTypes::Register<UiImage>("Image");
REGISTER_COMPONENT(RawImage);
REGISTER_COMPONENT(HitArea);

// `tint` is left out of the fields, so it is not described along with the graphic's own colour.
void Graphic::Describe(Fields& fields) { fields("color", color)("raycastTarget", raycastTarget); }

// Adds the transform on first use, so callers can take a reference without checking.
RectTransform& Graphic::Rect() { return Object().GetOrAddComponent<RectTransform>(); }

// Looks the transform up without adding one, unlike Rect(), so what is passed on can be null.
void Graphic::SetLayoutDirty() { UiLayout::MarkDirty(Object().GetComponent<RectTransform>()); }

bool Graphic::HitTest(Vec2 world) {
    // The conversion can yield no point, and that counts as a miss.
    auto local = Rect().WorldToLocal(world);
    return local && Rect().Rect().Contains(*local);
}

// A plain product per channel: colour, tint and group alphas of 0.5 each leave 0.125.
Color Graphic::FinalColor(const GraphicContext& context) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * context.alpha};
}

// Corners go in as bottom-left, top-left, top-right, bottom-right, clockwise as seen with y up. A
// caller that wants a triangle repeats its last point. Fully transparent quads are dropped here,
// so they never reach the list.
void Graphic::AddQuad(UiDrawList& out, const GraphicContext& context, const std::array<Vec2, 4>& local,
                      const std::array<Vec2, 4>& uv, Color c, const UiTexture& texture) {
    if (c.a <= 0) return;
    UiQuad quad;
    const Mat4& m = Object().LocalToWorld();
    for (int i = 0; i < 4; ++i) {
        Vec4 p = m * Vec4(local[i].x, local[i].y, 0, 1);
        quad.corners[i] = {p.x, p.y};
    }
    quad.uv = uv;
    quad.color = c;
    quad.texture = texture;
    quad.clip = context.clip;
    out.quads.push_back(std::move(quad));
}

void Graphic::AddRect(UiDrawList& out, const GraphicContext& context, UiRect r, UiRect uv, Color c,
                      const UiTexture& texture) {
    // Callers may pass empty pieces freely, such as the cells of a zero border or a fill of 0;
    // they end here.
    if (r.width <= 0 || r.height <= 0) return;
    // uv runs down from the top-left, so the rect's bottom takes the uv rect's bottom (its larger v).
    AddQuad(out, context,
            {Vec2{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}},
            {Vec2{uv.x, uv.y + uv.height}, {uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}},
            c, texture);
}

// --- Sprites ---

namespace {

// A stored empty optional means the address was tried and gave no size, which differs from an
// address not yet looked up.
std::map<std::string, std::optional<Vec2i>, std::less<>>& SpriteSizes() {
    static std::map<std::string, std::optional<Vec2i>, std::less<>> sizes;
    return sizes;
}

// Reads four bytes, highest first: 0, 0, 1, 0 gives 256. Each goes through uint8_t because a
// signed char above 127 would otherwise spread its sign into the higher bits. The caller checks
// that at + 3 is inside the string.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

}  // namespace

// The file is read once per address. Failures are cached as well, so a file that appears or
// changes later is noticed only after ForgetSpriteSizes.
std::optional<Vec2i> SpriteSize(const std::string& address) {
    auto& sizes = SpriteSizes();
    if (auto it = sizes.find(address); it != sizes.end()) return it->second;
    std::optional<Vec2i> size;
    // The signature, then the IHDR chunk whose first fields are the width and height.
    if (auto bytes = AssetPaths::ReadText(address); bytes && bytes->size() >= 24 &&
                                                    bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
                                                    bytes->compare(12, 4, "IHDR") == 0) {
        // Bytes 0-7 hold the signature, 8-11 the chunk length and 12-15 its name, so the width
        // starts at 16 and the height at 20, which is why 24 bytes are required. Zero sizes are
        // refused because the aspect and border maths divide by them.
        uint32_t w = BigEndian(*bytes, 16), h = BigEndian(*bytes, 20);
        if (w > 0 && h > 0 && w < (1u << 16) && h < (1u << 16)) size = Vec2i(int(w), int(h));
    }
    sizes[address] = size;
    return size;
}

void ForgetSpriteSizes() { SpriteSizes().clear(); }

// --- UiImage ---

void UiImage::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("sprite", sprite)("imageType", imageType)("border", border)("borderScale", borderScale)(
        "fillMethod", fillMethod)("fillAmount", fillAmount)("fillStart", fillStart)("clockwise", clockwise)(
        "keepAspect", keepAspect);
}

void UiImage::SetSprite(std::string address) {
    // Setting the same address again costs no layout pass.
    if (address == sprite) return;
    sprite = std::move(address);
    SetLayoutDirty();
}

UiTexture UiImage::Texture() const { return sprite.empty() ? UiTexture{} : UiTexture::Of(sprite); }

// Fits the sprite's aspect inside the rect and centres it. A square sprite in a 200 by 100 rect is
// limited by height: it becomes 100 wide and moves 50 to the right. Without a known size, or for
// Sliced, the whole rect is used.
UiRect UiImage::DrawRect(std::optional<Vec2i> size) {
    UiRect r = Rect().Rect();
    if (!keepAspect || !size || imageType == ImageType::Sliced) return r;
    float aspect = float(size->x) / float(size->y);
    if (r.width / std::max(r.height, 1e-6f) > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void UiImage::Populate(UiDrawList& out, const GraphicContext& context) {
    std::optional<Vec2i> size;
    if (!sprite.empty()) {
        size = SpriteSize(sprite);
        // Populate runs again and again, so the address is remembered and a missing sprite is
        // logged once, until another missing one takes its place. Drawing still goes on, but a
        // sliced image without a size falls through to the plain rect.
        if (!size && reportedMissing != sprite) {
            reportedMissing = sprite;
            Log::Warning("[Ui] {}: no sprite at \"{}\"", Path(), sprite);
        }
    }
    Color c = FinalColor(context);
    UiRect r = DrawRect(size);
    if (imageType == ImageType::Sliced && size)
        PopulateSliced(out, context, r, *size, c);
    else if (imageType == ImageType::Filled)
        fillMethod == ImageFillMethod::Radial ? PopulateRadial(out, context, r, c) : PopulateFilled(out, context, r, c);
    else
        AddRect(out, context, r, {0, 0, 1, 1}, c, Texture());
}

void UiImage::PopulateSliced(UiDrawList& out, const GraphicContext& context, UiRect r, Vec2i size, Color c) {
    // Borders keep their size; when they do not fit, both sides of an axis shrink alike.
    float left = border.x * borderScale, bottom = border.y * borderScale;
    float right = border.z * borderScale, top = border.w * borderScale;
    // The sum is taken before either side changes, so both get the same factor: borders of 30 and
    // 30 in a width of 40 become 20 each, leaving no middle.
    if (float sum = left + right; sum > r.width && sum > 0) left *= r.width / sum, right *= r.width / sum;
    if (float sum = bottom + top; sum > r.height && sum > 0) bottom *= r.height / sum, top *= r.height / sum;
    float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // v runs from the top, so the bottom border is at the high end.
    float us[4] = {0, border.x / size.x, 1 - border.z / size.x, 1};
    // The uv cuts use the unscaled border, so shrunken corners still show their whole artwork.
    // With a height of 100, a bottom border of 20 and a top one of 10, the cuts are 1, 0.8, 0.1
    // and 0.
    float vs[4] = {1, 1 - border.y / size.y, border.w / size.y, 0};
    UiTexture texture = Texture();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            AddRect(out, context, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                    {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, c, texture);
}

// Crops the picture instead of squeezing it: rect and uv shrink by the same share. At 0.25 of a
// 200 wide rect, a fill from the left covers 50 units with u from 0 to 0.25; from the right it
// starts at 150 with u from 0.75.
void UiImage::PopulateFilled(UiDrawList& out, const GraphicContext& context, UiRect r, Color c) {
    float amount = Math::Clamp01(fillAmount);
    UiRect part = r, uv{0, 0, 1, 1};
    if (fillMethod == ImageFillMethod::Horizontal) {
        part.width = r.width * amount;
        uv.width = amount;
        if (fillStart == 1) part.x = r.x + r.width - part.width, uv.x = 1 - amount;
    } else {
        part.height = r.height * amount;
        uv.height = amount;
        if (fillStart == 1)
            part.y = r.y + r.height - part.height;  // from the top: the top of the texture
        else
            uv.y = 1 - amount;
    }
    AddRect(out, context, part, uv, c, Texture());
}

// Draws the sweep as a fan of triangles around the centre. On a square with a clockwise fill of
// 0.5 from the top, the stops are 0, 0.125, 0.375 and 0.5, which makes three triangles.
void UiImage::PopulateRadial(UiDrawList& out, const GraphicContext& context, UiRect r, Color c) {
    float amount = Math::Clamp01(fillAmount);
    if (amount <= 0) return;
    UiTexture texture = Texture();
    Vec2 center = r.Center(), half = r.Size() * 0.5f;
    auto uvOf = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height}; };
    // Angles run clockwise from the top in turns (0..1); the rect's boundary point at a turn.
    auto boundary = [&](float turn) {
        float a = turn * 2 * Math::Pi;
        Vec2 d{std::sin(a), std::cos(a)};
        // The ray leaves through whichever edge is nearer; an axis it hardly moves along counts as
        // infinitely far, which avoids dividing by zero.
        float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY,
                           std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY);
        return center + d * t;
    };
    float start = float(fillStart % 4) * 0.25f;
    float direction = clockwise ? 1.0f : -1.0f;
    // The sweep breaks at the rect's corners, so every piece is a triangle against one straight edge.
    float cornerTurn = std::atan2(half.x, half.y) / (2 * Math::Pi);
    // Top right, bottom right, bottom left, top left, in turns; a square gives 0.125, 0.375, 0.625
    // and 0.875.
    float corners[4] = {cornerTurn, 0.5f - cornerTurn, 0.5f + cornerTurn, 1 - cornerTurn};
    std::vector<float> stops{0};
    for (float corner : corners)
        if (float offset = Math::Repeat(direction * (corner - start), 1); offset > 0 && offset < amount)
            stops.push_back(offset);
    // Offsets are measured from the start along the sweep, so another start or direction puts the
    // corners out of order. Coinciding corners are merged to avoid empty triangles.
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    stops.push_back(amount);
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        Vec2 a = boundary(start + direction * stops[i]), b = boundary(start + direction * stops[i + 1]);
        // Corners in drawing order, so the triangle faces the viewer either way round.
        if (direction > 0)
            AddQuad(out, context, {center, a, b, b}, {uvOf(center), uvOf(a), uvOf(b), uvOf(b)}, c, texture);
        else
            AddQuad(out, context, {center, b, a, a}, {uvOf(center), uvOf(b), uvOf(a), uvOf(a)}, c, texture);
    }
}

// Sprite pixels count one to one as canvas units here, while borders go through `borderScale`.
// With no sprite, or one whose size is unknown, the image asks for nothing.
LayoutSizes UiImage::LayoutSize(int axis) {
    if (sprite.empty()) return {};
    auto size = SpriteSize(sprite);
    if (!size) return {};
    if (imageType == ImageType::Sliced) {
        float borders = axis == 0 ? border.x + border.z : border.y + border.w;
        return {0, borders * borderScale, 0};
    }
    return {0, float((*size)[axis]), 0};
}

// --- RawImage ---

void RawImage::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("texture", texture)("uvRect", uvRect);
}

void RawImage::Populate(UiDrawList& out, const GraphicContext& context) {
    UiTexture t;
    if (runtimeTexture)
        t = {UiTexture::Kind::Runtime, {}, 0, runtimeTexture};
    else if (!texture.empty())
        t = UiTexture::Of(texture);
    // Wrapping is requested only when the uv rect leaves 0..1: a width of 2 from 0 repeats, while
    // 0.5 from 0.5 ends exactly at 1 and does not.
    t.repeat = uvRect.x < 0 || uvRect.y < 0 || uvRect.x + uvRect.z > 1 || uvRect.y + uvRect.w > 1;
    AddRect(out, context, Rect().Rect(), {uvRect.x, uvRect.y, uvRect.z, uvRect.w}, FinalColor(context), t);
}
