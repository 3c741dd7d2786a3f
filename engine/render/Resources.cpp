/*
 * Keeps the CPU side of the render resources in slot maps and hands out handles to them. Meshes
 * and textures are checked when added, and values derived from them (bounds, flat faces, mean
 * colour) are worked out again on each change. A change raises the entry's revision and a
 * successful removal raises removals_, which is how renderers notice stale GPU copies. Built-in
 * meshes, textures from files, procedural textures and fonts are made on request and then found
 * again through caches of handles.
 */
#include "engine/render/Resources.h"

#include "engine/core/Log.h"
#include "engine/render/ProceduralTextures.h"

#include <algorithm>

namespace eng::render {
namespace {
// Sums in double and scales bytes to 0..1: pixels with red 255 and 0 average to red 0.5. With no
// pixels the divisor is held at 1, so the result is zero, not a division by zero.
glm::vec4 meanOf(const Image& img) {
    glm::dvec4 sum(0.0);
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        sum += glm::dvec4(img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]);
    const double n = std::max<double>(double(img.pixels.size() / 4), 1.0);
    return glm::vec4(sum / (n * 255.0));
}
}  // namespace
}  // namespace eng::render

namespace eng::render {

int Texture::width() const { return image.width; }
int Texture::height() const { return image.height; }

RenderResources::RenderResources() {
    white_ = addTexture(Image(1, 1, 0xffffffffu), TextureSampling{false, false, false});
}

RenderResources::~RenderResources() = default;

// Meshes ---------------------------------------------------------------------------------------
MeshHandle RenderResources::addMesh(Mesh mesh) {
    if (!mesh.isValid()) {
        Log::error("render: a mesh with mismatched attributes or indices out of range was not added");
        return {};
    }
    // Derived from the vertex data, so whatever the caller had set in these fields is overwritten.
    mesh.recalculateBounds();
    mesh.recalculateFlatFaces();
    return meshes_.add({std::move(mesh), 1});
}

bool RenderResources::updateMesh(MeshHandle h, Mesh mesh) {
    auto* m = meshes_.get(h);
    if (!m || !mesh.isValid()) return false;
    mesh.recalculateBounds();
    mesh.recalculateFlatFaces();
    m->value = std::move(mesh);
    // The handle stays the same across an update, so only the revision shows that the contents
    // changed.
    ++m->revision;
    return true;
}

bool RenderResources::removeMesh(MeshHandle h) {
    // Forgets the handle if it was a built-in shape, so primitive() makes a new one on the next
    // request. The coarse versions stay and are reused then.
    for (auto& p : primitives_)
        if (p == h) p = {};
    if (!meshes_.remove(h)) return false;
    ++removals_;
    return true;
}

const Mesh* RenderResources::mesh(MeshHandle h) const {
    auto* m = meshes_.get(h);
    return m ? &m->value : nullptr;
}

// Entries start at revision 1, so 0 means there is no such mesh.
uint32_t RenderResources::meshRevision(MeshHandle h) const {
    auto* m = meshes_.get(h);
    return m ? m->revision : 0;
}

MeshHandle RenderResources::primitive(PrimitiveType type) {
    MeshHandle& h = primitives_[size_t(type)];
    if (!meshes_.get(h)) {
        h = addMesh(meshgen::primitive(type));
        for (int level = 1; level <= kCoarseLevels; ++level) {
            MeshHandle& c = coarse_[size_t(level - 1)][size_t(type)];
            Mesh coarse = meshgen::coarsePrimitive(type, level);
            // Flat shapes give an empty mesh and keep a null handle here. A coarse mesh that
            // outlived its full version is not added a second time.
            if (!coarse.indices.empty() && !meshes_.get(c)) c = addMesh(std::move(coarse));
        }
    }
    return h;
}

MeshHandle RenderResources::coarseVersion(MeshHandle h, int level) const {
    // A null handle would equal the slot of a built-in shape that is not made yet or was removed,
    // so it is turned away before the search.
    if (!h || level < 1 || level > kCoarseLevels) return {};
    // Both arrays are indexed by PrimitiveType, so the position where h is found also picks its
    // coarse mesh; level 1 is row 0.
    const auto& coarse = coarse_[size_t(level - 1)];
    for (size_t i = 0; i < primitives_.size(); ++i)
        if (primitives_[i] == h) return meshes_.get(coarse[i]) ? coarse[i] : MeshHandle{};
    return {};
}

// Textures -------------------------------------------------------------------------------------
TextureHandle RenderResources::addTexture(Image image, TextureSampling sampling) {
    // Four bytes a pixel: a 2x3 image needs exactly 24. The sides are widened before multiplying
    // so large ones do not overflow int.
    if (image.isEmpty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        Log::error("render: a texture with no or mis-sized pixels was not added");
        return {};
    }
    Texture t;
    t.image = std::move(image);
    t.sampling = sampling;
    t.meanColor = meanOf(t.image);
    return textures_.add(std::move(t));
}

TextureHandle RenderResources::loadTexture(const std::string& path, TextureSampling sampling) {
    auto it = texturePaths_.find(path);
    // The path alone is the key, so sampling counts only on the call that really loads. A texture
    // removed since then is loaded again, and a failed load is not remembered.
    if (it != texturePaths_.end() && textures_.get(it->second)) return it->second;
    Image image;
    if (!loadPng(path, image)) return {};
    TextureHandle h = addTexture(std::move(image), sampling);
    if (h) texturePaths_[path] = h;
    return h;
}

TextureHandle RenderResources::proceduralTexture(std::string_view name) {
    auto it = proceduralTextures_.find(std::string(name));
    if (it != proceduralTextures_.end() && textures_.get(it->second)) return it->second;
    Image image = proctex::generate(name);
    if (image.isEmpty()) {
        std::string known;
        for (const proctex::Generator& g : proctex::generators())
            known += (known.empty() ? "" : ", ") + std::string(g.name);
        Log::error("render: no procedural texture is called '" + std::string(name) + "'; the names are " + known);
        return {};
    }
    TextureHandle h = addTexture(std::move(image), TextureSampling{.linear = true, .repeat = true, .mipmaps = true});
    proceduralTextures_[std::string(name)] = h;
    return h;
}

bool RenderResources::updateTexture(TextureHandle h, Image image) {
    Texture* t = textures_.get(h);
    // The white texture stands for "no texture": shaders skip sampling it, so it stays white.
    if (!t || t->renderTarget || image.isEmpty() || h == white_) return false;
    t->image = std::move(image);
    t->meanColor = meanOf(t->image);
    ++t->revision;
    return true;
}

bool RenderResources::removeTexture(TextureHandle h) {
    const Texture* t = textures_.get(h);
    // A render texture's colour is refused because its RenderTexture still holds the handle;
    // removeRenderTexture takes both away.
    if (!t || t->renderTarget || h == white_) return false;
    textures_.remove(h);
    ++removals_;
    return true;
}

const Texture* RenderResources::texture(TextureHandle h) const { return textures_.get(h); }

// Render textures ------------------------------------------------------------------------------
RenderTextureHandle RenderResources::addRenderTexture(int width, int height, std::string name, int depthBits) {
    if (width <= 0 || height <= 0) {
        Log::error("render: a render texture needs a positive size");
        return {};
    }
    // The two entries point at each other: the target is added first because the colour texture
    // needs its handle, then the colour's handle is written back.
    RenderTextureHandle rt =
        renderTextures_.add(RenderTexture{width, height, {}, 1, std::move(name), depthBits == 16 ? 16 : 24});
    Texture colour;
    colour.sampling = TextureSampling{true, false, false};
    colour.renderTarget = rt;
    renderTextures_.get(rt)->color = textures_.add(std::move(colour));
    return rt;
}

bool RenderResources::resizeRenderTexture(RenderTextureHandle h, int width, int height) {
    RenderTexture* rt = renderTextures_.get(h);
    if (!rt || width <= 0 || height <= 0) return false;
    // An unchanged size succeeds without a new revision, so renderers see no change.
    if (rt->width != width || rt->height != height) {
        rt->width = width;
        rt->height = height;
        ++rt->revision;
    }
    return true;
}

bool RenderResources::removeRenderTexture(RenderTextureHandle h) {
    RenderTexture* rt = renderTextures_.get(h);
    if (!rt) return false;
    // The colour handle is read through rt, so it must go before the entry that rt points to.
    textures_.remove(rt->color);
    renderTextures_.remove(h);
    ++removals_;
    return true;
}

const RenderTexture* RenderResources::renderTexture(RenderTextureHandle h) const { return renderTextures_.get(h); }

TextureHandle RenderResources::colorTexture(RenderTextureHandle h) const {
    const RenderTexture* rt = renderTextures_.get(h);
    return rt ? rt->color : TextureHandle{};
}

// Materials ------------------------------------------------------------------------------------
MaterialHandle RenderResources::addMaterial(Material material) { return materials_.add(std::move(material)); }

bool RenderResources::removeMaterial(MaterialHandle h) {
    if (!materials_.remove(h)) return false;
    ++removals_;
    return true;
}

Material* RenderResources::material(MaterialHandle h) { return materials_.get(h); }
const Material* RenderResources::material(MaterialHandle h) const { return materials_.get(h); }

// Fonts ----------------------------------------------------------------------------------------
FontHandle RenderResources::loadFont(const std::string& path) {
    auto it = fontPaths_.find(path);
    // No check that the font is still there: this class has no way to remove one.
    if (it != fontPaths_.end()) return it->second;
    std::unique_ptr<Font> f = Font::load(path, &atlas_);
    if (!f) return {};
    FontHandle h = fonts_.add(std::move(f));
    fontPaths_[path] = h;
    return h;
}

FontHandle RenderResources::defaultFont() {
    if (!defaultFontTried_) {
        // Set before loading, so a missing font file is tried only once here; loadFont itself
        // would try again on each call.
        defaultFontTried_ = true;
        defaultFont_ = loadFont(kDefaultFontPath);
    }
    return defaultFont_;
}

Font* RenderResources::font(FontHandle h) {
    if (auto* f = fonts_.get(h)) return f->get();
    FontHandle d = defaultFont();
    auto* f = fonts_.get(d);
    return f ? f->get() : nullptr;
}

}  // namespace eng::render
