/*
 * Ciphers save text with a key and vector read from a setting file, and holds the one cipher the
 * process shares. FromSettingFile builds a cipher through Create, SetInstance publishes it and
 * Instance lends it out. The text overloads wrap Base64 around the byte overloads, which do the
 * AES work.
 */
#include "App/User/SimplerAES.h"

#include <nlohmann/json.hpp>

#include "Engine/Storage/Crypto.h"
#include "Engine/Storage/Storage.h"
#include "Vantle/Json/JsonUtils.h"

namespace {

std::shared_ptr<const SimplerAES>& SharedCipher() {
    static std::shared_ptr<const SimplerAES> cipher;
    return cipher;
}

}  // namespace

std::optional<SimplerAES> SimplerAES::Create(Bytes key, Bytes vector) {
    if (key.size() != 32 || vector.size() != 16) return std::nullopt;
    return SimplerAES(std::move(key), std::move(vector));
}

std::optional<SimplerAES> SimplerAES::FromSettingFile(const std::filesystem::path& file, std::string& error) {
    auto text = Storage::ReadText(file);
    if (!text) {
        error = "the save cipher setting cannot be read: " + text.error;
        return std::nullopt;
    }
    auto json = JsonUtils::Parse(*text);
    // Text that does not parse, a value that is not Base64 and a wrong length all leave the cipher
    // empty and end in the one error below.
    auto key = Crypto::Base64Decode(JsonUtils::GetString(json ? &*json : nullptr, "key"));
    auto vector = Crypto::Base64Decode(JsonUtils::GetString(json ? &*json : nullptr, "vector"));
    std::optional<SimplerAES> cipher;
    if (key && vector) cipher = Create(std::move(*key), std::move(*vector));
    if (!cipher) error = "the save cipher setting needs a 32-byte \"key\" and a 16-byte \"vector\" in Base64";
    return cipher;
}

// The pointer is borrowed: it dangles once SetInstance drops the last owner, so do not keep it
// across a replacement.
const SimplerAES* SimplerAES::Instance() { return SharedCipher().get(); }

void SimplerAES::SetInstance(std::shared_ptr<const SimplerAES> cipher) { SharedCipher() = std::move(cipher); }

std::string SimplerAES::Encrypt(std::string_view text) const {
    return Crypto::Base64Encode(Encrypt(Crypto::AsBytes(text)));
}

std::optional<std::string> SimplerAES::Decrypt(std::string_view text) const {
    auto cipherBytes = Crypto::Base64Decode(text);
    if (!cipherBytes) return std::nullopt;
    auto plain = Decrypt(*cipherBytes);
    if (!plain) return std::nullopt;
    return Crypto::AsText(*plain);
}

SimplerAES::Bytes SimplerAES::Encrypt(std::span<const uint8_t> bytes) const {
    // Padding makes a real result at least 16 bytes long, even for empty input, so empty bytes
    // mean that the encryption failed.
    return Crypto::AesEncrypt(bytes, key, vector).value_or(Bytes{});
}

std::optional<SimplerAES::Bytes> SimplerAES::Decrypt(std::span<const uint8_t> bytes) const {
    return Crypto::AesDecrypt(bytes, key, vector);
}
