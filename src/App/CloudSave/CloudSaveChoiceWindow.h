// The choice between the local save and the cloud copy: a card for each, with its cover picture. The cloud-save
// service builds the two cards and hands them to whoever shows the choice; the covers are loaded here.
// Rule: a cover that cannot be had is none, never an error; the card then shows its placeholder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

class Texture;

class CloudSaveChoiceWindow {
public:
    // A cover picture from a JPEG or PNG file; none when the path is empty or missing or the file does not decode.
    static std::shared_ptr<Texture> LoadCoverTexture(const std::filesystem::path& path);
    // The same from encoded bytes; none when they are empty or do not decode.
    static std::shared_ptr<Texture> LoadCoverTexture(std::span<const uint8_t> bytes);
};
