/*
 * Links the interface to the platform and the renderer through one shared state: the renderer, two
 * size callbacks, the texture caches and a reused quad batch. Install registers three hooks: an
 * input system that runs FeedInput, a presenter that passes the frame's draw list to Draw, and a
 * contributor that adds the world labels. Draw walks the quads in order, turns each texture
 * reference into a texture through Resolve and sends the batch with a canvas projection. Sprites
 * are cached by address; glyph pages are compared with the font atlas whenever they are asked for.
 * Uninstall takes the hooks out before it drops the textures.
 */
#include "Engine/Ui/UiRendering.h"

#include <glm/gtc/matrix_transform.hpp>

#include <map>
#include <memory>

#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/UiBatch.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/UiEvents.h"
#include "Engine/Ui/WorldLabel.h"

namespace {

// glyphPages and glyphVersions run in parallel: entry i of both belongs to atlas page i, so they
// must grow and be cleared together.
struct RenderingState {
    Renderer* renderer = nullptr;
    std::function<Vec2i()> windowSize, drawableSize;
    int inputSystem = 0;
    int labelContributor = 0;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> sprites;
    std::vector<std::unique_ptr<Texture>> glyphPages;
    std::vector<uint32_t> glyphVersions;
    UiBatch batch;
};

RenderingState& S() {
    static RenderingState state;
    return state;
}

const Texture* SpriteTexture(const UiTexture& t) {
    auto& sprites = S().sprites;
    auto it = sprites.find(t.address);
    // A failed load is cached as null too, so a missing address is looked up and warned about
    // once, not every frame, until ForgetTextures.
    if (it == sprites.end()) {
        auto texture = AssetStore::Load<Texture>(t.address);
        if (!texture) Log::Warning("[Ui] no texture at \"{}\"", t.address);
        it = sprites.emplace(t.address, texture).first;
    }
    if (it->second && t.repeat && it->second->wrap != TextureWrap::Repeat) {
        // The texture is shared, but wrapping is the interface's choice for images with a tiling uv rect.
        auto texture = std::const_pointer_cast<Texture>(it->second);
        // The check above lets this happen once per texture; without it the settings would be
        // marked as changed for every tiling quad.
        texture->wrap = TextureWrap::Repeat;
        texture->MarkSettingsChanged();
    }
    return it->second.get();
}

// Keeps one texture per atlas page, sending only what the atlas drew since the last frame.
const Texture* GlyphTexture(int page) {
    Font* font = Label::SharedFont();
    if (!font || page < 0 || page >= int(font->Atlas().Pages().size())) return nullptr;
    auto& pages = S().glyphPages;
    auto& versions = S().glyphVersions;
    // Fills the gap up to the page: asking for page 2 first makes 0, 1 and 2. The 1x1 size is a
    // placeholder that the size check below replaces. Pages are held by pointer, so textures
    // already handed to the batch stay put when the vector grows.
    while (int(pages.size()) <= page) {
        pages.push_back(std::make_unique<Texture>(1, 1, TextureFormat::Alpha8));
        versions.push_back(0);
    }
    AtlasPage& source = font->Atlas().Page(page);
    Texture& texture = *pages[size_t(page)];
    if (versions[size_t(page)] != source.Version()) {
        auto dirty = source.TakeDirty();
        // A resized texture needs the whole page again, not just the part drawn last, so the dirty
        // rect is widened to all of it.
        if (texture.Width() != source.Width() || texture.Height() != source.Height()) {
            texture.Resize(source.Width(), source.Height());
            dirty = PixelRect{0, 0, source.Width(), source.Height()};
        }
        if (dirty && !dirty->Empty()) {
            auto pixels = source.Pixels();
            int stride = source.Width();
            // The source starts at the rect's first pixel and steps by whole page rows: x 5, y 3
            // in a page 1024 wide starts at 3 * 1024 + 5 = 3077.
            texture.Write(*dirty, pixels.subspan(size_t(dirty->y) * stride + size_t(dirty->x)), stride);
        }
        versions[size_t(page)] = source.Version();
    }
    return &texture;
}

// Null stands for plain white, and a sprite that failed to load or an unknown glyph page comes out
// the same way. A Runtime pointer must have been stored as a Texture, since the cast from void
// cannot check it.
const Texture* Resolve(const UiTexture& t) {
    switch (t.kind) {
        case UiTexture::Kind::White: return nullptr;
        case UiTexture::Kind::Address: return SpriteTexture(t);
        case UiTexture::Kind::Glyphs: return GlyphTexture(t.page);
        case UiTexture::Kind::Runtime: return static_cast<const Texture*>(t.runtime);
    }
    return nullptr;
}

int ButtonOf(int platformButton) {
    // The platform counts 1 left, 2 middle, 3 right; the interface 0 primary, 1 secondary, 2 middle.
    switch (platformButton) {
        case 3: return 1;
        case 2: return 2;
        // Any other number counts as primary, so 1 gives 0 and so does 4.
        default: return 0;
    }
}

struct KeyName {
    const char* name;
    UiKey key;
};

// Names as Input knows them. The letters are sent with or without control held; the receiver has
// to read the flag to tell a shortcut.
constexpr KeyName editingKeys[] = {
    {"Backspace", UiKey::Backspace},
    {"Delete", UiKey::Delete},
    {"Left", UiKey::Left},
    {"Right", UiKey::Right},
    {"Up", UiKey::Up},
    {"Down", UiKey::Down},
    {"Home", UiKey::Home},
    {"End", UiKey::End},
    {"Return", UiKey::Enter},
    {"Escape", UiKey::Escape},
    {"Tab", UiKey::Tab},
    {"A", UiKey::A},
    {"C", UiKey::C},
    {"V", UiKey::V},
    {"X", UiKey::X},
};

}  // namespace

namespace UiRendering {

void FeedInput() {
    // Sizes go first, so this frame's pointer events meet the new screen size. A window 1280 wide
    // with a drawable of 2560 gives a ratio of 2; a window of zero width gives 1 instead of a
    // division by zero.
    if (S().windowSize) {
        Vec2i window = S().windowSize();
        Vec2i drawable = S().drawableSize ? S().drawableSize() : window;
        Ui::SetScreenSize(Vec2(window));
        Ui::SetPixelRatio(window.x > 0 ? float(drawable.x) / float(window.x) : 1.0f);
    }
    for (const PointerEvent& e : Input::PointerEvents()) {
        int id = int(e.id);
        switch (e.phase) {
            case PointerPhase::Down: UiEvents::PointerDown(id, e.position, ButtonOf(e.button)); break;
            case PointerPhase::Move: UiEvents::PointerMove(id, e.position); break;
            case PointerPhase::Up: UiEvents::PointerUp(id, e.position, ButtonOf(e.button)); break;
        }
    }
    for (const WheelEvent& e : Input::WheelEvents()) UiEvents::Wheel(e.position, e.delta);
    bool shift = Input::KeyHeld("Left Shift") || Input::KeyHeld("Right Shift");
    bool control = Input::KeyHeld("Left Ctrl") || Input::KeyHeld("Right Ctrl");
    // Keys go out in the table's order, not the order they were pressed, and before the frame's
    // typed text.
    for (const KeyName& k : editingKeys)
        if (Input::KeyPressed(k.name)) UiEvents::Key({k.key, shift, control});
    if (!Input::TypedText().empty()) UiEvents::TextInput(Input::TypedText());
}

void Draw(Renderer& renderer, const UiDrawList& list, const DrawTarget& target) {
    UiBatch& batch = S().batch;
    batch.Clear();
    std::optional<UiRect> clip;
    bool clipping = false;
    for (const UiQuad& q : list.quads) {
        // At most one clip is pushed at a time, and neighbours with the same clip share it. Quads
        // clipped A, A, none, B give push A, two quads, pop, one quad, push B, one quad, and the
        // pop after the loop.
        if (q.clip != clip || (clipping != q.clip.has_value())) {
            if (clipping) batch.PopClip();
            clipping = q.clip.has_value();
            if (clipping) batch.PushClip({q.clip->x, q.clip->y, q.clip->width, q.clip->height});
            clip = q.clip;
        }
        batch.Quad(q.corners, q.uv, q.color, Resolve(q.texture));
    }
    if (clipping) batch.PopClip();
    if (batch.Empty()) return;
    // Maps canvas units with y up onto the clip range: on a canvas 1920 wide, x 0 lands at -1, 960
    // at 0 and 1920 at 1.
    Mat4 canvasToClip = glm::ortho(0.0f, list.canvasSize.x, 0.0f, list.canvasSize.y, -1.0f, 1.0f);
    renderer.DrawUi(batch, canvasToClip, target);
}

// The renderer check comes first so that no texture is created when nothing is installed.
const Texture* GlyphPage(int page) { return S().renderer ? GlyphTexture(page) : nullptr; }

// Pointers from GlyphPage end here. Versions go with the pages, so new placeholders start again
// from 0.
void ForgetTextures() {
    S().sprites.clear();
    S().glyphPages.clear();
    S().glyphVersions.clear();
}

void Install(Renderer& renderer, std::function<Vec2i()> windowSize, std::function<Vec2i()> drawableSize) {
    S().renderer = &renderer;
    S().windowSize = std::move(windowSize);
    S().drawableSize = std::move(drawableSize);
    ForgetTextures();
    Ui::Install();
    S().inputSystem = Scene::AddSystem(FrameStage::Input, 100, [] { FeedInput(); });
    // The size is asked for on each present, so a resized window is drawn at its current size.
    Ui::SetPresenter([](const UiDrawList& list) {
        if (Renderer* r = S().renderer; r && S().drawableSize) Draw(*r, list, DrawTarget::Screen(S().drawableSize()));
    });
    S().labelContributor = SceneRendering::AddContributor(WorldLabel::AddAll);
}

void Uninstall() {
    if (S().inputSystem) Scene::RemoveSystem(S().inputSystem);
    S().inputSystem = 0;
    SceneRendering::RemoveContributor(S().labelContributor);
    S().labelContributor = 0;
    Ui::SetPresenter(nullptr);
    S().renderer = nullptr;
    S().windowSize = S().drawableSize = nullptr;
    ForgetTextures();
}

}  // namespace UiRendering
