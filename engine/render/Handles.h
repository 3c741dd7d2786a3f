#pragma once
#include <cstdint>
#include <functional>

namespace eng::render {

// A weak reference to a render resource: an index plus a generation. A handle whose resource was
// removed reads as absent (the library returns nullptr for it); the default handle is "none".
template <class Tag>
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: none

    bool isNone() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

struct MeshTag;
struct TextureTag;
struct RenderTextureTag;
struct MaterialTag;
struct FontTag;

using MeshHandle = Handle<MeshTag>;
using TextureHandle = Handle<TextureTag>;
using RenderTextureHandle = Handle<RenderTextureTag>;
using MaterialHandle = Handle<MaterialTag>;
using FontHandle = Handle<FontTag>;

}  // namespace eng::render

template <class Tag>
struct std::hash<eng::render::Handle<Tag>> {
    size_t operator()(const eng::render::Handle<Tag>& h) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(h.generation) << 32) | h.index);
    }
};
