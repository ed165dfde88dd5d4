// AES in CBC mode with PKCS7 padding and Base64, for save files and archives.
// Rule: keys and vectors come from the caller's settings, never from the code; there is no built-in key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Crypto {

using Bytes = std::vector<uint8_t>;

// The bytes of a text, unchanged (UTF-8 stays UTF-8).
std::span<const uint8_t> AsBytes(std::string_view text);
std::string AsText(std::span<const uint8_t> bytes);

// Enciphers the whole message and its final padded block. The key has 16, 24 or 32 bytes (AES-128, -192, -256) and
// the vector 16; with any other size, none.
std::optional<Bytes> AesEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv);
// The reverse; none for a bad key or vector size, a length that is not whole blocks, or padding that does not check.
std::optional<Bytes> AesDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv);

// Standard Base64 with "=" padding and no line breaks.
std::string Base64Encode(std::span<const uint8_t> data);
// None for text outside the standard alphabet or with wrong padding. White space between groups is skipped.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace Crypto
