// A scene with the interface installed on a 540 x 960 screen (canvas scale 0.5) and an asset folder of its own.
#pragma once

#include <string>

#include "../Assets/AssetFixture.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/UiEvents.h"

class UiTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Ui::SetScreenSize({540, 960});
        Ui::Install();
    }
    void TearDown() override {
        AssetTest::TearDown();
        Ui::SetScreenSize({540, 960});
    }

    // A root canvas at the scene's root.
    static SceneObject* MakeCanvas(const char* name = "Canvas") {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>();
        return o;
    }
    // A rect under a parent: anchors at the centre, a size, and an anchored position.
    static RectTransform& MakeRect(SceneObject* parent, const char* name, Vec2 size, Vec2 position = {0, 0}) {
        SceneObject* o = SceneObject::Create(name, parent);
        auto& rect = o->AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }
    // A rect with a blank image that takes the pointer.
    static UiImage& MakeImage(SceneObject* parent, const char* name, Vec2 size, Vec2 position = {0, 0}) {
        return MakeRect(parent, name, size, position).Object().AddComponent<UiImage>();
    }

    // Pointer input at canvas units of the design canvas (converted to screen pixels).
    static Vec2 Px(Vec2 canvas) { return canvas * Canvas::ScaleFactor(); }
    static void Tap(Vec2 canvas, int pointer = 0) {
        UiEvents::PointerDown(pointer, Px(canvas));
        UiEvents::PointerUp(pointer, Px(canvas));
    }
    static void Drag(Vec2 from, Vec2 to, int steps = 5, int pointer = 0) {
        UiEvents::PointerDown(pointer, Px(from));
        for (int i = 1; i <= steps; ++i) UiEvents::PointerMove(pointer, Px(from + (to - from) * (float(i) / steps)));
        UiEvents::PointerUp(pointer, Px(to));
    }

    // A file that starts like a PNG of the given size: enough for sprite sizes.
    void WriteSprite(const std::string& address, int width, int height) {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (int v : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8) bytes += char((v >> shift) & 0xFF);
        bytes += std::string(5, '\0');
        Write(address, bytes);
    }
};
