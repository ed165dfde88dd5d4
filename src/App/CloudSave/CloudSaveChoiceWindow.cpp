#include "App/CloudSave/CloudSaveChoiceWindow.h"

#include "Engine/Render/Image.h"
#include "Engine/Render/Texture.h"
#include "Engine/Storage/Storage.h"

std::shared_ptr<Texture> CloudSaveChoiceWindow::LoadCoverTexture(const std::filesystem::path& path) {
    if (path.empty() || !Storage::IsFile(path)) return nullptr;
    auto bytes = Storage::ReadBytes(path);
    if (!bytes) return nullptr;
    return LoadCoverTexture(std::span<const uint8_t>(*bytes));
}

std::shared_ptr<Texture> CloudSaveChoiceWindow::LoadCoverTexture(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    std::string error;
    auto image = Image::Decode(bytes, error, 3);
    if (!image) return nullptr;
    return std::make_shared<Texture>(Texture::FromImage(*image));
}
