#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Render/Image.h"
#include "Engine/Render/Texture.h"

// The tests' view of a texture: the rectangle still to be sent.
struct TextureProbe {
    static std::optional<PixelRect> Dirty(const Texture& o) { return o.dirty; }
};

namespace {

Image Gradient(int width, int height) {
    Image image{width, height, 4, std::vector<uint8_t>(size_t(width * height * 4))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.Set(x, y, {float(x) / float(width), float(y) / float(height), 0.5f, 1});
    return image;
}

}  // namespace

TEST(Image, PngKeepsEveryPixelAndJpegKeepsThemClose) {
    Image image = Gradient(37, 19);
    image.Set(0, 0, {1, 0, 0, 0.25f});
    std::string error;
    auto png = Image::Decode(image.EncodePng(), error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, 37);
    EXPECT_EQ(png->height, 19);
    EXPECT_EQ(png->pixels, image.pixels);  // the top row stays the top row

    auto jpeg = Image::Decode(image.EncodeJpeg(95), error, 3);
    ASSERT_TRUE(jpeg) << error;
    EXPECT_EQ(jpeg->channels, 3);
    Color a = image.At(30, 15), b = jpeg->At(30, 15);
    EXPECT_NEAR(a.r, b.r, 0.05f);
    EXPECT_NEAR(a.g, b.g, 0.05f);
}

TEST(Image, BrokenDataIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Image::Decode({}, error));
    std::vector<uint8_t> garbage(100, 7);
    EXPECT_FALSE(Image::Decode(garbage, error));
    EXPECT_FALSE(error.empty());
    // A PNG cut short after its header.
    auto png = Gradient(64, 64).EncodePng();
    png.resize(60);
    EXPECT_FALSE(Image::Decode(png, error));
}

TEST(Texture, WritesAreClippedAndGrowOneDirtyRectangle) {
    Texture texture(16, 8, TextureFormat::Alpha8);
    EXPECT_FALSE(TextureProbe::Dirty(texture));
    std::vector<uint8_t> glyph(4 * 4, 200);
    texture.Write({2, 1, 4, 4}, glyph);
    texture.Write({14, 6, 4, 4}, glyph);  // half outside: only the part inside is written
    ASSERT_TRUE(TextureProbe::Dirty(texture));
    PixelRect dirty = *TextureProbe::Dirty(texture);
    EXPECT_EQ(dirty.x, 2);
    EXPECT_EQ(dirty.y, 1);
    EXPECT_EQ(dirty.x + dirty.width, 16);
    EXPECT_EQ(dirty.y + dirty.height, 8);
    EXPECT_EQ(texture.pixels[size_t(1 * 16 + 2)], 200);
    EXPECT_EQ(texture.pixels[size_t(7 * 16 + 15)], 200);
    EXPECT_EQ(texture.pixels[size_t(0 * 16 + 0)], 0);
    // A source shorter than its rectangle writes only the whole rows it has and reads nothing past its end.
    Texture other(4, 4);
    std::vector<uint8_t> shortRow(8, 9);
    other.Write({0, 0, 4, 4}, shortRow);
    EXPECT_EQ(other.pixels[0], 0);
}

TEST(Texture, FromImageHoldsEveryPixelAsThePictureReadsItInEachChannelCount) {
    // Every byte value in every channel, at a different pixel in each: a channel moved, dropped or rounded shows.
    for (int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        Image image{16, 16, channels, std::vector<uint8_t>(size_t(16 * 16 * channels))};
        for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t((i * 7 + i / 16) % 256);
        Texture texture = Texture::FromImage(image);
        ASSERT_EQ(texture.Format(), channels == 1 ? TextureFormat::Alpha8 : TextureFormat::Rgba8);
        ASSERT_EQ(texture.pixels.size(), size_t(16 * 16 * (channels == 1 ? 1 : 4)));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                size_t at = size_t(y * 16 + x);
                if (channels == 1) {
                    ASSERT_EQ(texture.pixels[at], image.pixels[at]);
                    continue;
                }
                Color c = image.At(x, y);
                float expected[4] = {c.r, c.g, c.b, c.a};
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(texture.pixels[at * 4 + size_t(k)], uint8_t(std::lround(expected[k] * 255)))
                        << "at " << x << "," << y << " channel " << k;
            }
    }
}
