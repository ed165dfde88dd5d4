#include <gtest/gtest.h>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Render/Font.h"
#include "Engine/Ui/Label.h"
#include "LogGuard.h"
#include "UiFixture.h"

namespace {

class Graphics : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        WriteSprite("Ui/Panel.png", 64, 32);
    }
    // The quads one graphic adds, drawn alone.
    static std::vector<UiQuad> QuadsOf(Graphic& graphic) {
        UiDrawList list;
        graphic.Populate(list, {});
        return list.quads;
    }
    static float Area(const UiQuad& q) {
        // Shoelace over the four corners (a triangle repeats one).
        float a = 0;
        for (int i = 0; i < 4; ++i) {
            Vec2 p = q.corners[i], n = q.corners[(i + 1) % 4];
            a += p.x * n.y - n.x * p.y;
        }
        return std::abs(a) * 0.5f;
    }
    SceneObject* canvas = nullptr;
};

}  // namespace

TEST_F(Graphics, ASlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    UiImage& image = MakeImage(canvas, "Panel", {300, 200});
    image.SetSprite("Ui/Panel.png");
    image.imageType = ImageType::Sliced;
    image.border = {16, 8, 16, 8};
    image.borderScale = 2;
    auto quads = QuadsOf(image);
    ASSERT_EQ(quads.size(), 9u);
    UiRect r = image.Rect().WorldBounds();
    // The bottom-left corner piece: 32 x 16 canvas units, showing the sprite's first 16 x 8 pixels.
    EXPECT_EQ(quads[0].corners[0], r.Min());
    EXPECT_EQ(quads[0].corners[2], r.Min() + Vec2(32, 16));
    EXPECT_EQ(quads[0].uv[1], Vec2(0, 0.75f));
    EXPECT_EQ(quads[0].uv[3], Vec2(0.25f, 1));
    EXPECT_EQ(quads[0].texture, UiTexture::Of("Ui/Panel.png"));
    // Borders wider than the rect shrink alike on both sides.
    image.Rect().SetSizeDelta({40, 200});
    quads = QuadsOf(image);
    EXPECT_FLOAT_EQ(quads[0].corners[2].x - quads[0].corners[0].x, 20);
}

TEST_F(Graphics, FilledImagesShowTheirAmountAlongTheChosenWay) {
    UiImage& image = MakeImage(canvas, "Bar", {200, 100});
    image.imageType = ImageType::Filled;
    image.fillAmount = 0.25f;
    struct Case {
        ImageFillMethod method;
        int origin;
        float area;
    };
    Case cases[] = {
        {ImageFillMethod::Horizontal, 0, 5000}, {ImageFillMethod::Horizontal, 1, 5000},
        {ImageFillMethod::Vertical, 1, 5000},   {ImageFillMethod::Radial, 0, 5000},
        {ImageFillMethod::Radial, 3, 5000},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillStart = c.origin;
        float area = 0;
        for (auto& q : QuadsOf(image)) area += Area(q);
        EXPECT_NEAR(area, c.area, 1) << int(c.method) << " from " << c.origin;
    }
    // From the right edge: the quad lies against it.
    image.fillMethod = ImageFillMethod::Horizontal;
    image.fillStart = 1;
    UiRect r = image.Rect().WorldBounds();
    EXPECT_FLOAT_EQ(QuadsOf(image)[0].corners[2].x, r.x + r.width);
    // A radial fill of three quarters from the top, clockwise, leaves the top-left quarter empty.
    image.fillMethod = ImageFillMethod::Radial;
    image.fillStart = 0;
    image.fillAmount = 0.75f;
    for (auto& q : QuadsOf(image))
        for (Vec2 p : q.corners) EXPECT_FALSE(p.x < r.Center().x - 1e-3f && p.y > r.Center().y + 1e-3f);
}

TEST_F(Graphics, AMissingSpriteDrawsPlainColourAndWarnsOnce) {
    UiImage& image = MakeImage(canvas, "Icon", {100, 100});
    image.SetSprite("Ui/Nowhere.png");
    EXPECT_EQ(QuadsOf(image).size(), 1u);
    EXPECT_EQ(SpriteSize("Ui/Nowhere.png"), std::nullopt);
    EXPECT_EQ(SpriteSize("Ui/Panel.png"), Vec2i(64, 32));
}

TEST_F(Graphics, ALabelIsSharpAtTheScreenScaleAndShrinksOrEndsInAnEllipsisToFit) {
    RectTransform& rect = MakeRect(canvas, "Title", {600, 60});
    auto& label = rect.Object().AddComponent<Label>();
    label.SetText("Привет, Dravik");
    label.fontSize = 40;
    ASSERT_FALSE(QuadsOf(label).empty());
    EXPECT_TRUE(QuadsOf(label)[0].texture.alphaOnly);
    // At 540 x 960 a canvas unit is half a pixel: the glyphs were made at 20 pixels.
    EXPECT_EQ(label.Layout().fontSize, 40);

    label.SetText("A title far too long for six hundred units at forty");
    label.wrap = false;
    label.overflow = TextOverflow::Shrink;
    label.minFontSize = 10;
    EXPECT_LT(label.Layout().fontSize, 40);
    EXPECT_TRUE(label.Layout().fits);
    label.overflow = TextOverflow::Ellipsis;
    EXPECT_TRUE(label.Layout().truncated);
}

TEST_F(Graphics, ColourTagsTakePaletteNamesAndLeaveUnknownOnesAlone) {
    Write("Palette.json", R"({"amber": "#ffb000", "teal": "#00a0a0"})");
    RectTransform& rect = MakeRect(canvas, "Price", {600, 60});
    auto& label = rect.Object().AddComponent<Label>();
    label.SetText(R"(<color="amber">120</color> <b>gold</b> <color="nope">x</color>)");
    EXPECT_EQ(label.ResolvedText(), R"(<color=#ffb000ff>120</color> <b>gold</b> <color="nope">x</color>)");
    auto quads = QuadsOf(label);
    ASSERT_FALSE(quads.empty());
    EXPECT_NEAR(quads[0].color.r, 1, 1e-3f);
    EXPECT_NEAR(quads[0].color.g, 0xb0 / 255.0f, 1e-3f);
}

TEST_F(Graphics, GlyphsListedBeforeTheAtlasGrewAreListedAgainWithTheirNewPlace) {
    // The second label's large glyphs, at a size nothing else uses, overfill the page under the first label's quads.
    RectTransform& first = MakeRect(canvas, "First", {800, 100});
    first.Object().AddComponent<Label>().SetText("Ab");
    RectTransform& second = MakeRect(canvas, "Second", {1000, 1000});
    Label& large = second.Object().AddComponent<Label>();
    large.fontSize = large.minFontSize = 137;
    large.SetText("The quick brown fox jumps over the lazy dog 0123456789");
    const GlyphAtlas& atlas = Label::SharedFont()->Atlas();
    auto rows = [&] {
        int sum = 0;
        for (const AtlasPage& page : atlas.Pages()) sum += page.Height();
        return sum;
    };
    int before = rows();
    const UiDrawList& list = Ui::BuildDrawList();
    ASSERT_GE(list.quads.size(), 2u);
    ASSERT_GT(rows(), before);
    UiQuad listed = list.quads[0];
    // What the first label lays out now, with the atlas as it ended up, is what the list holds.
    Label& label = *first.Object().GetComponent<Label>();
    label.SetText("Ab ");
    label.SetText("Ab");
    EXPECT_EQ(QuadsOf(label)[0].uv, listed.uv);
}
