// The interface in a running engine: each frame's pointer, wheel, key and text input goes to the event system
// before anything else runs, and the frame's draw list goes to the renderer's interface batch after the cameras.
// Baked sprites are loaded by address, the glyph atlas is kept uploaded as it grows, and a screen-size change
// reaches the root canvases in the same frame.
// Rule: install after the renderer and the asset store; Draw also renders a canvas into a target off screen.
#pragma once

#include <functional>

#include "Engine/Core/Math.h"
#include "Engine/Ui/UiTypes.h"

class Renderer;
class Texture;
struct DrawTarget;

namespace UiRendering {

// Joins the frame: Ui::Install, input at the input stage, drawing into the screen at the drawing stage.
void Install(Renderer& renderer, std::function<Vec2i()> windowSize, std::function<Vec2i()> drawableSize);
void Uninstall();

// Feeds this frame's platform input to the event system; the input stage does it.
void FeedInput();
// Draws a draw list over whatever the target holds.
void Draw(Renderer& renderer, const UiDrawList& list, const DrawTarget& target);
// The uploaded texture of a page of the shared font's glyph atlas, brought up to date; null without a renderer.
const Texture* GlyphPage(int page);
// Forgets loaded sprites and uploaded glyph pages.
void ForgetTextures();

}  // namespace UiRendering
