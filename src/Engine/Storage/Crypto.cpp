/*
 * Turns byte buffers into AES ciphertext or Base64 text and back. Both cipher directions meet in
 * RunCipher, which picks the AES variant from the key length and drives one OpenSSL context from
 * init to final block. The Base64 pair shares one alphabet, four characters to three bytes. Input
 * that fails a check comes back as an empty optional.
 */
#include "Engine/Storage/Crypto.h"

#include <openssl/evp.h>

#include <memory>

namespace {

const EVP_CIPHER* CipherFor(size_t keySize) {
    switch (keySize) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: return nullptr;
    }
}

std::optional<Crypto::Bytes> RunCipher(bool encrypt, std::span<const uint8_t> input, std::span<const uint8_t> key,
                                       std::span<const uint8_t> iv) {
    const EVP_CIPHER* cipher = CipherFor(key.size());
    // OpenSSL reads the key and vector through bare pointers, so their lengths must be checked
    // before the init call.
    if (!cipher || iv.size() != 16) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes become 16, and 16 become
    // 32.
    Crypto::Bytes output(input.size() + 16);
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // Encrypting, this writes the padded last block; decrypting, it checks and strips the padding,
    // and fails if that is malformed. It writes behind what the update stored, so both counts
    // together give the real length.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) return std::nullopt;
    output.resize(static_cast<size_t>(written) + static_cast<size_t>(finalWritten));
    return output;
}

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c) {
    size_t at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

namespace Crypto {

// The result is a view, so the text must outlive it.
std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string AsText(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

std::optional<Bytes> AesEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv) {
    return RunCipher(true, plain, key, iv);
}

std::optional<Bytes> AesDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv) {
    // Padding makes even an empty message one block long, so real ciphertext is never empty.
    if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
    return RunCipher(false, cipher, key, iv);
}

std::string Base64Encode(std::span<const uint8_t> data) {
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        // The first byte goes highest in the 24 bits. "Hi" gives 0x486900, cut into sextets 18, 6
        // and 36, then "=" for the missing byte: "SGk=".
        uint32_t group = uint32_t(data[i]) << 16;
        if (i + 1 < data.size()) group |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) group |= data[i + 2];
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += i + 1 < data.size() ? alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < data.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!IsSpace(c)) compact += c;
    if (compact.size() % 4 != 0) return std::nullopt;
    Bytes bytes;
    bytes.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4) {
        bool last = i + 4 == compact.size();
        int padding = (compact[i + 3] == '=') + (compact[i + 2] == '=');
        // Padding may only end the text, and "x=y=" is not padding.
        if (padding > 0 && (!last || (compact[i + 2] == '=' && compact[i + 3] != '='))) return std::nullopt;
        uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded places count as zero bits: "SGk=" gives 0x486900 again, and padding 1 keeps
            // its first two bytes. A "=" in the first two places is looked up like any character
            // and refused.
            int sextet = k >= 4 - padding ? 0 : SextetOf(compact[i + k]);
            if (sextet < 0) return std::nullopt;
            group = group << 6 | uint32_t(sextet);
        }
        bytes.push_back(uint8_t(group >> 16));
        if (padding < 2) bytes.push_back(uint8_t(group >> 8));
        if (padding < 1) bytes.push_back(uint8_t(group));
    }
    return bytes;
}

}  // namespace Crypto
