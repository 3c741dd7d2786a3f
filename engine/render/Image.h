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
// Decodes PNG bytes (a download, say) without touching `out` unless they decode. A picture wider
// or taller than maxSide is refused from its header, before any pixel memory is taken. On failure
// `error` says why and nothing is logged: the caller knows what the bytes were.
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error, int maxSide = 2048);
bool savePng(const std::string& path, const Image& image);

}  // namespace eng::render
