/*
 * Polls the key once a frame; its release queues a capture whose callback encodes the image and
 * writes it to the data folder.
 */
#include "App/Debug/TakeScreenshotScript.h"

#include <fmt/format.h>

#include "App/Data/CloudSavePaths.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Image.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Storage/Storage.h"

REGISTER_COMPONENT(TakeScreenshotScript);

void TakeScreenshotScript::OnFrame() {
    if (Input::KeyReleased(key)) TakeScreenshot();
}

std::string TakeScreenshotScript::NextFileName() const {
    // An empty filename with counter 3 gives "screenshot3.png".
    return fmt::format("{}{}.png", filename.empty() ? "screenshot" : filename, counter);
}

void TakeScreenshotScript::TakeScreenshot() {
    std::string name = NextFileName();
    std::filesystem::path path = CloudSavePaths::DataFolder() / name;
    // The path is captured by value because the callback outlives this call.
    Engine::CaptureNextFrame([path](const Image& image) {
        if (auto status = Storage::Write(path, image.EncodePng()); !status)
            Log::Error("Screenshot not written to {}: {}", path.string(), status.error);
    });
    Log::Info("Take screenshot to {}", name);
    // Counts requests, so a failed write still uses up its number.
    ++counter;
}
