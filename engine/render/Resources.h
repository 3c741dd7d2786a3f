#pragma once
#include "engine/render/Font.h"
#include "engine/render/Handles.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SlotMap.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng::render {

struct TextureSampling {
    bool linear = true;   // else nearest
    bool repeat = false;  // else clamp to edge
    bool mipmaps = true;
};

// An RGBA8 texture. The image rows run from the top; on the GPU uv (0,0) is the image's bottom-left.
// A render texture's colour buffer is a Texture too, with no pixels and `renderTarget` set.
struct Texture {
    Image image;
    TextureSampling sampling;
    uint32_t revision = 1;
    RenderTextureHandle renderTarget;
    // The mean of the pixels (0..1, as stored): a world-mapped surface too small on screen for
    // its detail to show draws this colour instead of sampling.
    glm::vec4 meanColor{1.0f};
    int width() const;
    int height() const;
};

// A colour (RGBA8) plus depth target that cameras can draw into; `color` samples it.
struct RenderTexture {
    int width = 0, height = 0;
    TextureHandle color;
    uint32_t revision = 1;  // bumped by a resize
    std::string name{};     // for logs and tests
    int depthBits = 24;     // 16 or 24
};

template <class T>
struct Versioned {
    T value;
    uint32_t revision = 1;
};

// Every render resource, on the CPU, independent of any GL context: meshes, textures, render
// textures, materials and fonts, each behind a handle. Renderers read it each frame and keep their
// own GPU copies up to date (a change bumps a revision). Not thread-safe: one per game.
class RenderResources {
public:
    RenderResources();
    ~RenderResources();
    RenderResources(const RenderResources&) = delete;
    RenderResources& operator=(const RenderResources&) = delete;

    // Meshes.
    MeshHandle addMesh(Mesh mesh);
    bool updateMesh(MeshHandle h, Mesh mesh);
    bool removeMesh(MeshHandle h);
    const Mesh* mesh(MeshHandle h) const;
    uint32_t meshRevision(MeshHandle h) const;
    // The shared built-in primitive (made on first use; the same handle every time).
    MeshHandle primitive(PrimitiveType type);
    // A coarse version (level 1 or 2, see meshgen::coarsePrimitive) of a round built-in primitive,
    // made with it; none for any other mesh or level.
    MeshHandle coarseVersion(MeshHandle h, int level = 1) const;
    static constexpr int kCoarseLevels = 2;

    // Textures.
    TextureHandle addTexture(Image image, TextureSampling sampling = {});
    // Loaded once per path; later calls return the same handle. None (and an error) on failure.
    TextureHandle loadTexture(const std::string& pngPath, TextureSampling sampling = {});
    // The procedural surface texture of `name` (see proctex), made on first use, repeating and
    // mipmapped; the same handle every time. None (and an error line) for an unknown name.
    TextureHandle proceduralTexture(std::string_view name);
    bool updateTexture(TextureHandle h, Image image);  // false for the white texture
    bool removeTexture(TextureHandle h);               // a render texture's colour goes with the render texture
    const Texture* texture(TextureHandle h) const;
    TextureHandle whiteTexture() const { return white_; }

    // Render textures.
    // `depthBits` is 16 or 24 (anything else reads as 24).
    RenderTextureHandle addRenderTexture(int width, int height, std::string name = {}, int depthBits = 24);
    bool resizeRenderTexture(RenderTextureHandle h, int width, int height);
    bool removeRenderTexture(RenderTextureHandle h);
    const RenderTexture* renderTexture(RenderTextureHandle h) const;
    TextureHandle colorTexture(RenderTextureHandle h) const;

    // Materials: shared and editable; draws see the current values.
    MaterialHandle addMaterial(Material material = {});
    bool removeMaterial(MaterialHandle h);
    Material* material(MaterialHandle h);
    const Material* material(MaterialHandle h) const;
    size_t materialCount() const { return materials_.size(); }

    // Fonts. The default font is DejaVu Sans, loaded on first use.
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    FontHandle loadFont(const std::string& ttfPath);  // once per path; none on failure
    FontHandle defaultFont();
    Font* font(FontHandle h);  // none: the default font (nullptr if even that cannot load)
    GlyphAtlas& glyphAtlas() { return atlas_; }

    // Bumped by every removal, so renderers know when to drop stale GPU copies.
    uint64_t removals() const { return removals_; }

    // Slot iteration for renderers.
    const SlotMap<Versioned<Mesh>, MeshTag>& meshSlots() const { return meshes_; }
    const SlotMap<Texture, TextureTag>& textureSlots() const { return textures_; }
    const SlotMap<RenderTexture, RenderTextureTag>& renderTextureSlots() const { return renderTextures_; }

private:
    SlotMap<Versioned<Mesh>, MeshTag> meshes_;
    SlotMap<Texture, TextureTag> textures_;
    SlotMap<RenderTexture, RenderTextureTag> renderTextures_;
    SlotMap<Material, MaterialTag> materials_;
    SlotMap<std::unique_ptr<Font>, FontTag> fonts_;
    std::array<MeshHandle, kPrimitiveCount> primitives_{};
    std::array<std::array<MeshHandle, kPrimitiveCount>, kCoarseLevels> coarse_{};
    std::unordered_map<std::string, TextureHandle> texturePaths_;
    std::unordered_map<std::string, TextureHandle> proceduralTextures_;
    std::unordered_map<std::string, FontHandle> fontPaths_;
    FontHandle defaultFont_;
    bool defaultFontTried_ = false;
    TextureHandle white_;
    GlyphAtlas atlas_;
    uint64_t removals_ = 0;
};

}  // namespace eng::render
