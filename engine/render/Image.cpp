/*
 * Reads and writes RGBA8 pictures as PNG through libpng's simplified API. A read has two stages:
 * loadPng or decodePng opens the source, which fills in the header fields of a png_image, then the
 * shared finishRead checks the size and decodes the pixels. The two entry points differ in how
 * they report: loadPng logs, decodePng hands the reason back. Saving is a single call on the pixel
 * buffer, whose layout of packed rows from the top is the same in both directions.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace eng::render {

// A negative side counts as zero for the buffer, so the image holds no pixels and isEmpty() is
// true.
Image::Image(int w, int h, uint32_t rgba)
    : width(w), height(h), pixels(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4) {
    // Shifting, not copying the integer, fixes the byte order on any machine: 0x11223344 is stored
    // as 11 22 33 44.
    const uint8_t c[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], c, 4);
}

void Image::flipVertically() {
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows in pairs from the ends inward. With 5 rows, 0 trades with 4 and 1 with 3; row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[size_t(y) * row];
        uint8_t* b = &pixels[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

namespace {
// The pictures of the game's own files: far larger than any it ships.
constexpr png_uint_32 maxFileSide = 16384;

// Decodes an opened picture into RGBA rows. One wider or taller than maxSide is refused from its
// header, before any pixel memory is taken; `out` changes only when the whole picture decodes.
bool finishRead(png_image& img, Image& out, std::string& error, png_uint_32 maxSide) {
    if (img.width == 0 || img.height == 0 || img.width > maxSide || img.height > maxSide) {
        error = "a " + std::to_string(img.width) + "x" + std::to_string(img.height) + " picture is larger than " +
                std::to_string(maxSide) + "x" + std::to_string(maxSide);
        // Opening the picture allocated libpng's read state; leaving before the decode means
        // releasing it here.
        png_image_free(&img);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it: four bytes a
    // pixel.
    img.format = PNG_FORMAT_RGBA;
    Image result;
    result.width = int(img.width);
    result.height = int(img.height);
    result.pixels.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, result.pixels.data(), 0, nullptr)) {
        error = std::string("cannot decode the PNG: ") + img.message;
        png_image_free(&img);
        return false;
    }
    out = std::move(result);
    return true;
}
}  // namespace

bool loadPng(const std::string& path, Image& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng refuses a png_image whose version field isn't filled in.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        Log::error("cannot read PNG " + path + ": " + img.message);
        return false;
    }
    std::string error;
    if (!finishRead(img, out, error, maxFileSide)) {
        Log::error("cannot decode PNG " + path + ": " + error);
        return false;
    }
    return true;
}

bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error, int maxSide) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (size == 0 || !png_image_begin_read_from_memory(&img, data, size)) {
        error = size == 0 ? "no bytes" : std::string("not a PNG: ") + img.message;
        return false;
    }
    // The limit becomes unsigned, where -1 would turn into about four billion and let nearly any
    // size through; so it is raised to at least 1.
    return finishRead(img, out, error, png_uint_32(std::max(maxSide, 1)));
}

bool savePng(const std::string& path, const Image& image) {
    // libpng gets a bare pointer and reads width * height * 4 bytes from it, so a shorter buffer
    // has to be stopped here.
    if (image.isEmpty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) {
        Log::error("cannot write PNG " + path + ": empty image");
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(image.width);
    img.height = png_uint_32(image.height);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        Log::error("cannot write PNG " + path + ": " + img.message);
        return false;
    }
    return true;
}

}  // namespace eng::render
