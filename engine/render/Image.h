#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng::render {

// RGBA8 pixels, rows from the top of the picture down (as in a PNG file).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int w, int h, uint32_t rgba = 0xffffffffu);  // filled; rgba is 0xRRGGBBAA
    bool isEmpty() const { return width <= 0 || height <= 0; }
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void flipVertically();
};

// PNG through libpng. Both log an error and return false on failure.
bool loadPng(const std::string& path, Image& out);
bool savePng(const std::string& path, const Image& image);

}  // namespace eng::render
