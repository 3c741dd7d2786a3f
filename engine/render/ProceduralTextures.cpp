#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::render::proctex {
namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float rand01(uint32_t x, uint32_t y, uint32_t seed) { return float(hash(x, y, seed) & 0xFFFFFFu) / float(0xFFFFFF); }

// Value noise on a lattice of `cells` a side that wraps, so the texture tiles; u, v in [0,1).
float noise(float u, float v, int cells, uint32_t seed) {
    float x = u * float(cells), y = v * float(cells);
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        return rand01(uint32_t(((i % cells) + cells) % cells), uint32_t(((j % cells) + cells) % cells), seed);
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
float fbm(float u, float v, int cells, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(u, v, cells << o, seed + uint32_t(o));
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

void put(Image& img, int x, int y, float r, float g, float b) {
    uint8_t* p = img.at(x, y);
    p[0] = uint8_t(std::lround(std::clamp(r, 0.0f, 1.0f) * 255));
    p[1] = uint8_t(std::lround(std::clamp(g, 0.0f, 1.0f) * 255));
    p[2] = uint8_t(std::lround(std::clamp(b, 0.0f, 1.0f) * 255));
    p[3] = 255;
}

template <class F>
void each(Image& img, F f) {
    const int n = img.width;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) f(x, y, (float(x) + 0.5f) / float(n), (float(y) + 0.5f) / float(n));
}

// Eight rows of planks along u, each cut into boards whose ends are staggered row to row, with
// long grain, a lighter or darker board now and then and a dark seam around every board.
void wood(Image& img) {
    const int n = img.width;
    constexpr int rows = 8;
    each(img, [&](int x, int y, float u, float v) {
        const int row = y * rows / n;
        const float inRow = float(y * rows % n) / float(n);  // 0..1 across the row
        const float shift = rand01(uint32_t(row), 7, 11);
        const float along = u * 2 + shift;  // two boards per row per tile
        const int board = int(std::floor(along));
        const float inBoard = along - float(board);
        const float tone = 0.88f + 0.12f * rand01(uint32_t(board & 1), uint32_t(row), 3);
        const float grain = fbm(u * 0.25f + float(row) * 0.37f, v * 4, 8, 5 + uint32_t(row), 3);
        const float streak = 0.5f + 0.5f * std::sin((v * float(rows) * 6 + grain * 9) * 6.2831853f);
        float lum = tone * (0.9f + 0.07f * streak + 0.06f * grain);
        const float seamV = std::min(inRow, 1 - inRow) * float(n) / rows;
        const float seamU = std::min(inBoard, 1 - inBoard) * float(n) * 0.5f;
        if (seamV < 1.2f || seamU < 1.0f)
            lum *= 0.62f;
        else if (seamV < 2.2f)
            lum *= 0.9f;
        put(img, x, y, lum, lum * 0.93f, lum * 0.84f);
    });
}

// Four by four square tiles in light grout, each tile a shade of its own with a soft edge.
void tiles(Image& img) {
    const int n = img.width;
    constexpr int count = 4;
    const float grout = float(n) / 96.0f + 0.6f;
    each(img, [&](int x, int y, float u, float v) {
        const int tx = x * count / n, ty = y * count / n;
        const float ex = float(x * count % n) / count, ey = float(y * count % n) / count;  // texels into the tile
        const float side = float(n) / count;
        const float edge = std::min({ex, side - ex, ey, side - ey});
        float lum = 0.94f + 0.06f * rand01(uint32_t(tx), uint32_t(ty), 17) + 0.02f * fbm(u, v, 16, 19, 2);
        if (edge < grout)
            lum = 0.84f;
        else if (edge < grout + 2)
            lum *= 0.95f;
        put(img, x, y, lum, lum, lum * 0.98f);
    });
}

// Soft vertical stripes with a small repeating sprig between them.
void wallpaper(Image& img) {
    each(img, [&](int x, int y, float u, float v) {
        const float stripes = 8;
        const float s = u * stripes - std::floor(u * stripes);
        float lum = s < 0.5f ? 1.0f : 0.975f;
        if (std::abs(s - 0.5f) < 0.02f || s < 0.02f) lum = 0.955f;
        // A sprig in the middle of each wide band, two per stripe height.
        const float cx = s - 0.25f, cy = v * stripes - std::floor(v * stripes) - 0.5f;
        if (s < 0.5f && cx * cx + cy * cy < 0.008f) lum = 0.95f;
        lum *= 0.97f + 0.03f * fbm(u, v, 8, 23, 2);
        put(img, x, y, lum, lum * 0.97f, lum * 0.94f);
    });
}

// Lawn: patches of lighter and darker grass over fine blades.
void grass(Image& img) {
    each(img, [&](int x, int y, float u, float v) {
        const float patch = fbm(u, v, 4, 29, 3);
        const float blades = rand01(uint32_t(x), uint32_t(y), 31);
        float lum = 0.78f + 0.18f * patch + 0.1f * (blades - 0.5f);
        const float warm = 0.04f * (fbm(u, v, 8, 37, 2) - 0.5f);
        put(img, x, y, lum * (1 + warm), lum, lum * (0.9f - warm));
    });
}

// Asphalt: fine grit over faint patches.
void road(Image& img) {
    each(img, [&](int x, int y, float u, float v) {
        const float patch = fbm(u, v, 4, 41, 3);
        const float grit = rand01(uint32_t(x), uint32_t(y), 43);
        float lum = 0.8f + 0.12f * patch + (grit > 0.92f ? 0.12f : grit < 0.06f ? -0.1f : 0.0f);
        put(img, x, y, lum, lum, lum * 1.01f);
    });
}

// A plain weave: threads over and under in both directions.
void fabric(Image& img) {
    const int n = img.width;
    const float threads = float(n) / 4;
    each(img, [&](int x, int y, float u, float v) {
        const float a = u * threads, b = v * threads;
        const bool over = (int(std::floor(a)) + int(std::floor(b))) & 1;
        const float across = over ? a - std::floor(a) : b - std::floor(b);
        float lum = 0.86f + 0.12f * std::sin(across * 3.14159265f) + 0.04f * (fbm(u, v, 8, 47, 2) - 0.5f);
        put(img, x, y, lum, lum, lum);
    });
}

}  // namespace

const std::vector<Generator>& generators() {
    static const std::vector<Generator> table{
        {"wood", 0.5f, wood},   {"tiles", 0.4f, tiles}, {"wallpaper", 0.35f, wallpaper},
        {"grass", 0.2f, grass}, {"road", 0.25f, road},  {"fabric", 2.0f, fabric},
    };
    return table;
}

const Generator* find(std::string_view name) {
    for (const Generator& g : generators())
        if (g.name == name) return &g;
    return nullptr;
}

Image generate(std::string_view name, int size) {
    const Generator* g = find(name);
    if (!g) return {};
    int side = 8;
    while (side < size && side < 2048) side *= 2;
    Image img(side, side);
    g->fill(img);
    return img;
}

}  // namespace eng::render::proctex
