/*
 * Checks AES encryption and Base64 against known results, round trips and malformed input.
 * Failures come back as empty optionals, so the tests assert a result before reading it. Hex turns
 * readable constants into the bytes that the AES tests share as key and iv.
 */
#include <gtest/gtest.h>

#include "Engine/Storage/Crypto.h"

namespace {

Crypto::Bytes Hex(std::string_view hex) {
    Crypto::Bytes bytes;
    // Reads two digits per byte; an odd digit at the end is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

const Crypto::Bytes key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
const Crypto::Bytes iv = Hex("000102030405060708090a0b0c0d0e0f");

TEST(Crypto, AesMatchesTheStandardVectorAndPadsAWholeBlock) {
    auto cipher = Crypto::AesEncrypt(Hex("6bc1bee22e409f96e93d7e117393172a"), key, iv);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 32u) << "a whole block of padding follows a full block";
    // Only the first block is compared, since the second holds nothing but encrypted padding.
    EXPECT_EQ(Crypto::Bytes(cipher->begin(), cipher->begin() + 16), Hex("7649abac8119b246cee98e9b12e9197d"));
}

TEST(Crypto, AesRoundTripsAnyTextWithEveryKeySize) {
    for (size_t keySize : {16u, 24u, 32u}) {
        Crypto::Bytes k(keySize, 7);
        // The empty text must still yield a block of padding, because decrypting zero bytes is
        // refused. The 16 characters fill a block exactly, and the last text has characters of
        // several bytes.
        for (std::string text : {std::string(), std::string("a"), std::string(16, 'x'), std::string("Привет, {0}!")}) {
            auto cipher = Crypto::AesEncrypt(Crypto::AsBytes(text), k, iv);
            ASSERT_TRUE(cipher);
            EXPECT_EQ(cipher->size() % 16, 0u);
            auto plain = Crypto::AesDecrypt(*cipher, k, iv);
            ASSERT_TRUE(plain) << keySize << " " << text;
            EXPECT_EQ(Crypto::AsText(*plain), text);
        }
    }
}

TEST(Crypto, AesRejectsBadSizesAndBadPadding) {
    auto cipher = *Crypto::AesEncrypt(Crypto::AsBytes("some save"), key, iv);
    // Keys may have 16, 24 or 32 bytes and the iv must have 16, so 15 and 8 are refused.
    EXPECT_FALSE(Crypto::AesEncrypt(cipher, Crypto::Bytes(15, 1), iv));
    EXPECT_FALSE(Crypto::AesEncrypt(cipher, key, Crypto::Bytes(8, 1)));
    EXPECT_FALSE(Crypto::AesDecrypt({}, key, iv));
    // Nine bytes of text encrypt to one block of 16, and a cut to 10 is no longer a whole number
    // of blocks.
    EXPECT_FALSE(Crypto::AesDecrypt(std::span(cipher).first(10), key, iv));
    Crypto::Bytes otherKey(16, 9);
    // A wrong key almost always leaves padding that does not check; this pair is known to.
    EXPECT_FALSE(Crypto::AesDecrypt(cipher, otherKey, iv));
}

TEST(Crypto, Base64EncodesAndDecodesTheStandardVectors) {
    struct Case {
        std::string plain, encoded;
    };
    for (const Case& c : std::vector<Case>{
             {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(Crypto::Base64Encode(Crypto::AsBytes(c.plain)), c.encoded);
        auto decoded = Crypto::Base64Decode(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(Crypto::AsText(*decoded), c.plain);
    }
    // 256 bytes are 85 groups of three and one left over, so this covers every byte value and a
    // padded end.
    Crypto::Bytes all(256);
    for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
    EXPECT_EQ(*Crypto::Base64Decode(Crypto::Base64Encode(all)), all);
    // Line breaks are skipped, both between groups and at the end.
    EXPECT_EQ(Crypto::AsText(*Crypto::Base64Decode("Zm9v\r\nYmFy\n")), "foobar");
}

TEST(Crypto, Base64ReportsInvalidText) {
    // Covers missing or excess padding, data after padding, a pad inside a group, characters
    // outside the alphabet, and a last group cut to three characters.
    for (std::string_view bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "Zm=v", "{\"version\":1}", "Zm9vYmF"})
        EXPECT_FALSE(Crypto::Base64Decode(bad)) << bad;
}

}  // namespace
