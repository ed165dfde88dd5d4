// The process-wide save cipher: AES-256 in CBC mode with PKCS7 padding over UTF-8 text, then standard Base64. It
// serves the profile, the chunk files, the snapshots and the debug saves.
// Rule: the key and vector come only from the setting "Settings/SaveCipher.json" ("key" and "vector" in Base64);
// without it there is no cipher and nothing may touch a save. Files written earlier need the same two values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SimplerAES {
public:
    using Bytes = std::vector<uint8_t>;

    // The address of the setting under the assets folder.
    static constexpr const char* SettingPath = "Settings/SaveCipher.json";

    // A cipher for a 32-byte key and a 16-byte vector; none for other sizes.
    static std::optional<SimplerAES> Create(Bytes key, Bytes vector);
    // The cipher of the setting file; none with the reason in `error` when it is missing or malformed.
    static std::optional<SimplerAES> FromSettingFile(const std::filesystem::path& file, std::string& error);

    // The process-wide cipher, set by the application root; null until then.
    static const SimplerAES* Instance();
    static void SetInstance(std::shared_ptr<const SimplerAES> cipher);

    // The text's UTF-8 bytes, enciphered, as Base64.
    std::string Encrypt(std::string_view text) const;
    // None for text that is not Base64, or whose blocks or padding do not check.
    std::optional<std::string> Decrypt(std::string_view text) const;
    // The same cipher on raw bytes, without Base64.
    Bytes Encrypt(std::span<const uint8_t> bytes) const;
    std::optional<Bytes> Decrypt(std::span<const uint8_t> bytes) const;

private:
    SimplerAES(Bytes key, Bytes vector) : key(std::move(key)), vector(std::move(vector)) {}

    Bytes key;
    Bytes vector;
};
