// Draws one canvas with every widget through the real renderer, off screen, at a portrait and a landscape size,
// and keeps the pictures beside the tests for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../Render/GpuTest.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Render/TestImages.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Dropdown.h"
#include "Engine/Ui/InputField.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/ScrollRect.h"
#include "Engine/Ui/UiRendering.h"

namespace {

// A bare file name such as "UiWidgets-540x960.png" has an empty parent path, so the folder step is
// skipped and the file lands in the working directory.
void WriteFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Sprites as the game loads them; a reset of the store forgets loaders added at run time.
void AddTextureLoader() {
    // A missing file and bytes that don't decode both give null, and the decoder's error text is
    // dropped. The lambda captures nothing, so it can outlive the fixture that registered it.
    AssetStore::RegisterLoader(typeid(Texture), [](const std::string& address) -> std::shared_ptr<void> {
        auto bytes = AssetPaths::ReadText(address);
        if (!bytes) return nullptr;
        std::string error;
        auto image = Image::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error);
        return image ? std::make_shared<Texture>(Texture::FromImage(*image)) : nullptr;
    });
}

// A rounded rectangle with an edge and a darker lip at the bottom, smoothed over one pixel.
Image RoundedSprite(int size, float radius, Color fill, Color edge, Color lip) {
    // How far a pixel lies within a rounded box is its distance to the box shrunk by the radius,
    // less that radius. With size 96, radius 24 and inset 1, the centre of column 1 (x = 1.5) is
    // 23.5 from the shrunk box, so d = -0.5 and coverage is 1; column 0 gets d = 0.5 and coverage
    // 0.
    Image image = TestImages::Filled(size, size, {0, 0, 0, 0});
    auto inside = [size, radius](float x, float y, float inset, float bottom) {
        float lo = inset, hiX = size - inset, hiY = size - bottom;
        // Capping the radius at half the height keeps the low bound of the clamp below from
        // passing the high one, which std::clamp doesn't allow. The 48-pixel badge with radius 23
        // becomes a full circle of radius 23 for its outline, but its body, 40 high, is capped at
        // 20.
        float r = std::min(radius, (hiY - lo) * 0.5f);
        float cx = std::clamp(x, lo + r, hiX - r), cy = std::clamp(y, lo + r, hiY - r);
        float d = std::hypot(x - cx, y - cy) - r;
        return Math::Clamp01(0.5f - d);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Three nested boxes share one formula. The body stops 6 pixels above the outline at
            // the lip's side, which leaves the lip bare there, and the core sits 3 pixels inside
            // the body, which leaves the edge. Colours are layered from the lip inwards, and alpha
            // comes from the outline alone, so the inner borders blend without turning
            // transparent.
            float outer = inside(px, py, 1, 1), body = inside(px, py, 1, 7), core = inside(px, py, 4, 10);
            Color c = lip;
            c = Color::Lerp(c, edge, body);
            c = Color::Lerp(c, fill, core);
            c.a = outer;
            // The lip is at high y in this loop, so rows are written in reverse to put it in the
            // low rows of the image.
            image.Set(x, size - 1 - y, c);
        }
    return image;
}

// Fixture that gives the widgets a temporary asset folder holding the real templates, a palette
// and four sprites. Picture then builds the canvas, lets frames run, and draws and captures it.
// Asset root, store, scene and screen size are reached through static calls, so they outlive a
// test and TearDown has to put them back.
class WidgetPicture : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        folder = std::filesystem::temp_directory_path() / "dravik-widget-picture";
        // The folder name is fixed, so leftovers of an interrupted run go first. copy_file below
        // also throws when its target already exists.
        std::filesystem::remove_all(folder);
        for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DRAVIK_SOURCE_ASSETS) / "Ui")) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::string bytes = text.str();
            WriteFile(folder / "Ui" / entry.path().filename(),
                      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        }
        // Labels name these colours in their markup, as in <color="amber">. The panel and amber
        // values are repeated as bytes below for the painted sprites, so change both together.
        std::string palette = R"({"text": "#ffffff", "amber": "#f5a623", "lacking": "#e8552c", "done": "#3cb95a",
            "panel": "#2a323d", "teal": "#1fa6a0"})";
        WriteFile(folder / "Palette.json", {reinterpret_cast<const uint8_t*>(palette.data()), palette.size()});
        Color panel = Color::Bytes(0x2a, 0x32, 0x3d), edge = Color::Bytes(0x3d, 0x48, 0x58);
        Color shade = Color::Bytes(0x1c, 0x22, 0x29), amber = Color::Bytes(0xf5, 0xa6, 0x23);
        Color amberDark = Color::Bytes(0xc2, 0x7c, 0x0e), lacking = Color::Bytes(0xe8, 0x55, 0x2c);
        struct Sprite {
            const char* address;
            Image image;
        };
        Sprite sprites[] = {
            {"Ui/Panel.png", RoundedSprite(96, 24, panel, edge, shade)},
            {"Ui/Button.png", RoundedSprite(96, 22, edge, edge, shade)},
            {"Ui/ButtonAmber.png", RoundedSprite(96, 22, amber, amber, amberDark)},
            {"Ui/Badge.png", RoundedSprite(48, 23, lacking, {1, 1, 1, 1}, {1, 1, 1, 1})},
        };
        // The baked sprites when the build made them beside the tests, stand-ins otherwise.
        for (auto& s : sprites) {
            // This path is relative, so which sprites are used depends on the working directory of
            // the run.
            std::filesystem::path baked = std::filesystem::path("assets") / s.address;
            if (std::filesystem::exists(baked))
                std::filesystem::copy_file(baked, folder / s.address);
            else
                WriteFile(folder / s.address, s.image.EncodePng());
        }
        // The old root has to be read before it is replaced, because TearDown restores it from
        // here.
        previousRoot = AssetPaths::Root();
        AssetPaths::SetRoot(folder);
        Scene::Reset();
        AssetStore::Reset();
        AssetStore::Install();
        // This must follow the store's reset, or the loader would be forgotten and sprites would
        // have nothing to decode them.
        AddTextureLoader();
        UiRendering::ForgetTextures();
    }
    // Scene objects go before the textures and the store they draw from, and the folder is deleted
    // only once the asset root points elsewhere.
    void TearDown() override {
        Scene::Reset();
        UiRendering::ForgetTextures();
        AssetStore::Reset();
        AssetPaths::SetRoot(previousRoot);
        Ui::SetScreenSize({540, 960});
        std::filesystem::remove_all(folder);
    }

    // The size is a size delta: the plain size while both anchors are at the centre, but a
    // difference from the parent once the rect is stretched. That is why callers pass {0, 0}
    // before Stretch and negative values after it.
    static RectTransform& Rect(SceneObject* parent, const char* name, Vec2 size) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->SetLayer(Layers::Ui);
        auto& r = o->AddComponent<RectTransform>();
        r.SetSizeDelta(size);
        return r;
    }
    static Label& Text(SceneObject* parent, const char* name, std::string text, Vec2 size, float fontSize = 40) {
        auto& label = Rect(parent, name, size).Object().AddComponent<Label>();
        label.SetText(std::move(text));
        label.fontSize = fontSize;
        label.verticalAlign = TextVerticalAlign::Middle;
        return label;
    }
    // EXPECT is used because ASSERT can't be used in a function that returns a value. Callers use
    // the result at once, so the address must name a template in the folder.
    static SceneObject* Make(const char* address, SceneObject* parent) {
        SceneObject* o = AssetStore::Instantiate(address, parent);
        EXPECT_TRUE(o) << address;
        return o;
    }
    // The path must lead to an object that has a Label; neither step is checked.
    static void SetText(SceneObject* o, const char* path, std::string text) {
        o->Find(path)->GetComponent<Label>()->SetText(std::move(text));
    }

    // Every widget on one window.
    void BuildCanvas() {
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto& ground = Rect(canvas, "World", {0, 0});
        ground.Stretch();
        // Red is far above blue here, so the test can still recognise this ground at the corner
        // through an evenly dimming backdrop.
        ground.Object().AddComponent<UiImage>().color = Color::Bytes(173, 92, 12);
        auto& design = Rect(canvas, "Design", Canvas::DesignSize);
        Text(&design.Object(), "Hud", "HUD: the world shows on the sides", {1000, 80}, 34)
            .Rect()
            .SetAnchoredPosition({0, 900});

        // A window covers the whole screen with its backdrop, as the window layer does.
        SceneObject* frame = Make("Ui/Frame", canvas);
        SetText(frame, "Panel/Title", "Настройки · Settings");
        SceneObject* content = frame->Find("Panel/Content");
        // The column sets the width of its rows, hence the widths of 0 below. Rows state their
        // height through a LayoutElement, and with expandHeight off spare height isn't shared
        // among them.
        auto& column = content->AddComponent<VerticalLayoutGroup>();
        column.spacing = 24;
        column.expandHeight = false;

        Text(content, "Volume", "Громкость музыки — <color=\"amber\">80%</color>", {0, 60});
        // Slider: a track, an amber fill and a round handle.
        auto& track = Rect(content, "Slider", {0, 70});
        track.Object().AddComponent<UiImage>().color = Color::Bytes(0x1c, 0x22, 0x29);
        track.Object().AddComponent<LayoutElement>().preferredHeight = 70;
        auto& area = Rect(&track.Object(), "Area", {0, 0});
        area.Stretch();
        // The inset takes 30 units off each end, half the handle's width of 60, so the handle
        // stays within the track at both ends of its range.
        area.SetSizeDelta({-60, -40});
        auto& fill = Rect(&area.Object(), "Fill", {0, 0});
        fill.Object().AddComponent<UiImage>().color = Color::Bytes(0xf5, 0xa6, 0x23);
        auto& handle = Rect(&area.Object(), "Handle", {60, 30});
        auto& knob = handle.Object().AddComponent<UiImage>();
        knob.SetSprite("Ui/Button.png");
        knob.imageType = ImageType::Sliced;
        // The border equals the corner radius that RoundedSprite is given for this sprite, so
        // slicing keeps the corners whole.
        knob.border = {22, 22, 22, 22};
        knob.borderScale = 0.7f;
        auto& slider = track.Object().AddComponent<Slider>();
        slider.fillRect = &fill;
        slider.handleRect = &handle;
        // The value comes after both rects are set, so it has something to move. It matches the
        // 80% in the text above.
        slider.SetValue(0.8f);

        // Tabs in a row, one selected, with a badge.
        auto& tabs = Rect(content, "Tabs", {0, 110});
        auto& row = tabs.Object().AddComponent<HorizontalLayoutGroup>();
        row.spacing = 16;
        tabs.Object().AddComponent<LayoutElement>().preferredHeight = 110;
        for (const char* name : {"Звук", "Графика", "Язык"}) {
            SceneObject* tab = Make("Ui/Tab", &tabs.Object());
            SetText(tab, "Label", name);
        }
        // Children are found by creation order: index 1 is the second tab, which is shown
        // selected, and index 2 is the third, which carries the badge.
        tabs.Object().Child(1)->Find("Selected")->SetActive(true);
        Make("Ui/Badge", tabs.Object().Child(2));

        // A dropdown (closed) and a focused input field with its caret.
        auto& choice = Rect(content, "Dropdown", {0, 110});
        auto& choiceImage = choice.Object().AddComponent<UiImage>();
        choiceImage.SetSprite("Ui/Button.png");
        choiceImage.imageType = ImageType::Sliced;
        choiceImage.border = {32, 32, 32, 32};
        choice.Object().AddComponent<LayoutElement>().preferredHeight = 110;
        Label& caption = Text(&choice.Object(), "Caption", "", {0, 0});
        caption.Rect().Stretch();
        caption.Rect().SetSizeDelta({-48, 0});
        auto& dropdown = choice.Object().AddComponent<Dropdown>();
        // The caption starts empty and is tied in before the options arrive, which leaves its text
        // to the dropdown.
        dropdown.captionText = &caption;
        dropdown.SetOptions({"Язык: Русский", "Language: English", "Sprache: Deutsch"});

        auto& box = Rect(content, "Name", {0, 100});
        auto& boxImage = box.Object().AddComponent<UiImage>();
        boxImage.color = Color::Bytes(0x1c, 0x22, 0x29);
        box.Object().AddComponent<LayoutElement>().preferredHeight = 100;
        Label& typed = Text(&box.Object(), "Text", "", {0, 0});
        typed.Rect().Stretch();
        typed.Rect().SetSizeDelta({-40, 0});
        auto& field = box.Object().AddComponent<InputField>();
        field.textComponent = &typed;
        field.characterLimit = 16;
        // The field was enabled when it was added, before it had a text component. Switching it
        // off and on takes it through enabling again with its parts in place.
        field.SetEnabled(false);
        field.SetEnabled(true);
        field.SetText("Игрок Dravik");
        field.Focus();
        // The caret is placed last, after text and focus, at the end of the name. The name has 12
        // characters, within the limit of 16.
        field.SetCaret(field.Text().size());

        // A scroll view over more rows than it shows, clipped at its edges.
        auto& view = Rect(content, "List", {0, 280});
        view.Object().AddComponent<UiImage>().color = Color::Bytes(0x1c, 0x22, 0x29);
        view.Object().AddComponent<RectMask>();
        view.Object().AddComponent<LayoutElement>().preferredHeight = 280;
        auto& list = Rect(&view.Object(), "Content", {0, 0});
        // Anchored along the view's top edge with its pivot there too, the list grows downwards as
        // the fitter sets its height. Padding and five gaps take 32 + 60 = 92 of the view's 280
        // units, so six rows overflow it once they are taller than about 31 each.
        list.SetAnchors({0, 1}, {1, 1});
        list.SetPivot({0.5f, 1});
        auto& listColumn = list.Object().AddComponent<VerticalLayoutGroup>();
        listColumn.padding = {16, 16, 16, 16};
        listColumn.spacing = 12;
        listColumn.expandHeight = false;
        // Rows keep their own width, since a price row is as wide as its amount.
        listColumn.controlWidth = listColumn.expandWidth = false;
        list.Object().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
        auto& scroll = view.Object().AddComponent<ScrollRect>();
        scroll.content = &list;
        const char* rows[] = {"Железо", "Медь", "Золото", "Сапфир", "Рубин", "Изумруд"};
        for (int i = 0; i < 6; ++i) {
            SceneObject* price = Make("Ui/PriceRow", &list.Object());
            Make("Ui/Icon", price->Find("Icon"))->GetComponent<UiImage>()->SetSprite("Ui/Badge.png");
            std::string amount = fmt::format("{} × {}", rows[i], (i + 1) * 150);
            // Every third row uses the "lacking" colour: i = 2 with 450 and i = 5 with 900.
            SetText(price, "Amount", i % 3 == 2 ? "<color=\"lacking\">" + amount + "</color>" : amount);
        }
        // The list needs its laid-out height before a normalized position can be turned into an
        // offset, so frames run before the scroll is set.
        Frames();
        scroll.SetNormalizedPosition({0, 0.6f});

        // Buttons: secondary, main, disabled; and a radial fill.
        auto& buttons = Rect(content, "Buttons", {0, 120});
        auto& buttonRow = buttons.Object().AddComponent<HorizontalLayoutGroup>();
        buttonRow.spacing = 20;
        buttons.Object().AddComponent<LayoutElement>().preferredHeight = 120;
        SetText(Make("Ui/ButtonSecondary", &buttons.Object()), "Label", "Отмена");
        SetText(Make("Ui/Button", &buttons.Object()), "Label", "Купить");
        SceneObject* disabled = Make("Ui/Button", &buttons.Object());
        SetText(disabled, "Label", "Нет места");
        // The button stays active and is still drawn, so the picture shows its disabled look.
        disabled->GetComponent<Button>()->SetInteractable(false);

        auto& ring = Rect(content, "Progress", {0, 120});
        ring.Object().AddComponent<LayoutElement>().preferredHeight = 120;
        auto& ringImage = Rect(&ring.Object(), "Ring", {120, 120}).Object().AddComponent<UiImage>();
        ringImage.SetSprite("Ui/Badge.png");
        ringImage.imageType = ImageType::Filled;
        ringImage.fillMethod = ImageFillMethod::Radial;
        ringImage.fillAmount = 0.65f;
        // Both parts are placed from the row's centre: the ring spans -360 to -240 and the caption
        // -200 to 360, a gap of 40 units.
        ringImage.Rect().SetAnchoredPosition({-300, 0});
        Text(&ring.Object(), "Caption", "<b>65%</b> — Сборка модуля · Building", {560, 100})
            .Rect()
            .SetAnchoredPosition({80, 0});
    }

    // The screen size is set before anything is built, since the canvas scale follows from it. The
    // capture reads the same target that was drawn to, before that target goes out of scope.
    Image Picture(Vec2i size) {
        Ui::SetScreenSize(Vec2(size));
        Ui::Install();
        BuildCanvas();
        Frames();
        RenderTarget target(size.x, size.y);
        renderer->BeginFrame();
        UiRendering::Draw(*renderer, Ui::BuildDrawList(), DrawTarget{{target.Width(), target.Height()}, &target});
        return renderer->Capture(DrawTarget{{target.Width(), target.Height()}, &target});
    }

    static void Frames(int count = 2) {
        for (int i = 0; i < count; ++i) Scene::RunFrame(1.0f / 30);
    }

    // The temporary asset folder, and the asset root to return to afterwards.
    std::filesystem::path folder, previousRoot;
};

}  // namespace

// Both sizes run in one test on the same asset folder. The pixel checks only tell ground from
// panel; judging the widgets' looks is left to the saved pictures.
TEST_F(WidgetPicture, EveryWidgetDrawsInsideThePortraitAndTheLandscapeScreen) {
    for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}}) {
        // Without a fresh scene the second pass would add another "Canvas", and the lookup by path
        // below could find the panel of the first. The store is installed again but not reset, so
        // the texture loader stays registered.
        Scene::Reset();
        AssetStore::Install();
        Image picture = Picture(size);
        ASSERT_EQ(picture.width, size.x);
        // Saved before the colour and bounds checks, so a failing run still leaves its picture to
        // look at.
        WriteFile(fmt::format("UiWidgets-{}x{}.png", size.x, size.y), picture.EncodePng());
        // The world shows at the edges, the dimmed backdrop around the panel and the panel itself in the middle.
        Color corner = picture.At(2, 2), middle = picture.At(size.x / 2, size.y / 2);
        EXPECT_GT(corner.r, corner.b);
        // In byte values the panel's fill sums to 42 + 50 + 61 = 153 and the undimmed ground to
        // 173 + 92 + 12 = 277. The centre pixel has to fall on the panel or a dark widget, so a
        // layout change that puts bright text there would fail this.
        EXPECT_LT(middle.r + middle.g + middle.b, corner.r + corner.g + corner.b);
        // Nothing of the window spills past the screen: the panel's bounds lie inside it.
        SceneObject* panel = Scene::Find("Canvas/Frame/Panel");
        ASSERT_TRUE(panel);
        UiRect bounds = panel->GetComponent<RectTransform>()->WorldBounds();
        // Bounds are in canvas units and the screen is in pixels: at scale 0.5 a right edge at
        // 1080 units is pixel 540. The far edges get 0.01 pixel of slack for rounding.
        float scale = Canvas::ScaleFactor();
        EXPECT_GE(bounds.x * scale, 0);
        EXPECT_GE(bounds.y * scale, 0);
        EXPECT_LE((bounds.x + bounds.width) * scale, float(size.x) + 0.01f);
        EXPECT_LE((bounds.y + bounds.height) * scale, float(size.y) + 0.01f);
    }
}
