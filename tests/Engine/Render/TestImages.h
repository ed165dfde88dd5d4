// Pictures that the tests build: the game takes its pictures from files, the screen and its own painters.
// Rule: plain pixels, nothing drawn or uploaded here.
#pragma once

#include "Engine/Render/Image.h"

namespace TestImages {

// An RGBA picture of one colour.
inline Image Filled(int width, int height, Color color) {
    Image image{width, height, 4, {}};
    image.pixels.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.Set(x, y, color);
    return image;
}

}  // namespace TestImages
