/*
 * Turns the bytes of a glTF file into the engine's Model. parse hands tinygltf a set of callbacks
 * that share one Files record; they keep reads inside the model's folder and put the raw image
 * bytes aside. Loader then walks the node tree of one scene, bakes each node's transform into the
 * vertices and reads the geometry through Reader and elementsOf. Broken geometry throws, and parse
 * turns that into one log line and no model, while a texture fault is logged and leaves index -1.
 * The caller runs addTextures on the result afterwards, since the materials carry no texture
 * handles until then.
 */
#include "engine/gltf/GltfLoader.h"

#include "engine/core/Log.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace eng::gltf {
namespace {

// Where a run of elements lies: an accessor's own, or the indices or values of its sparse part.
struct Run {
    // Negative for none: elementsOf then starts from zeros, while Reader refuses the run.
    int bufferView;
    // Counted from the start of the buffer view, not of the buffer.
    size_t byteOffset;
    int componentType;
    int type;
    size_t count;
    bool normalized;
    std::string what;  // for errors: "accessor 3"
};

// Checks the accessor's index for its callers: elementsOf looks the same accessor up again without
// a check of its own.
Run runOf(const tinygltf::Model& m, int accessor) {
    if (accessor < 0 || accessor >= static_cast<int>(m.accessors.size()))
        throw std::runtime_error("no accessor " + std::to_string(accessor));
    const tinygltf::Accessor& a = m.accessors[accessor];
    return {a.bufferView,
            a.byteOffset,
            a.componentType,
            a.type,
            a.count,
            a.normalized,
            "accessor " + std::to_string(accessor)};
}

// Each element of a run as N floats (or one index), checked against its buffer.
class Reader {
public:
    Reader(const tinygltf::Model& m, int accessor) : Reader(m, runOf(m, accessor)) {}
    // The whole run is checked here, once, so vec and index don't test i: callers must keep it
    // below count(). The reader points into the model's buffer, so the model has to outlive it.
    Reader(const tinygltf::Model& m, const Run& run) : run_(run) {
        if (run.bufferView < 0 || run.bufferView >= static_cast<int>(m.bufferViews.size()))
            throw std::runtime_error(run.what + " has no buffer view");
        const tinygltf::BufferView& v = m.bufferViews[run.bufferView];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
            throw std::runtime_error("buffer view " + std::to_string(run.bufferView) + " has no buffer");
        const std::vector<unsigned char>& data = m.buffers[v.buffer].data;
        component_ = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(run.componentType));
        const size_t components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(run.type));
        // tinygltf's helpers give -1 for a type they don't know, which as a size_t is the largest
        // value; multiplied on, it would make a nonsense element size.
        if (component_ == size_t(-1) || components == size_t(-1))
            throw std::runtime_error(run.what + " is of an unknown type");
        element_ = component_ * components;
        // A stride of 0 means tightly packed: a vec3 of floats is then 12 bytes from the next.
        stride_ = v.byteStride ? v.byteStride : element_;
        // Checked by differences and a division: a file's offsets and counts can be large enough to
        // wrap a sum or a product round to a small number.
        const size_t size = data.size();
        // The view's end, cut to the buffer's: in a buffer of 100 bytes, a view at 40 with length
        // 80 ends at 100. A view that starts past the buffer gets an end before its own start,
        // which the first test of `fits` turns down.
        const size_t viewEnd = v.byteOffset >= size ? size : v.byteOffset + std::min(v.byteLength, size - v.byteOffset);
        // This sum may wrap, but it is used only once the tests on both offsets have passed, and
        // then it cannot have.
        begin_ = v.byteOffset + run.byteOffset;
        // The last element needs only its own bytes, not a full stride. With an end of 100, a
        // start of 40, elements of 12 and a stride of 16, (60 - 12) / 16 = 3, so up to 4 elements
        // fit: they start at 40, 56, 72 and 88, and the last ends at 100.
        const bool fits = v.byteOffset <= viewEnd && run.byteOffset <= viewEnd - v.byteOffset &&
                          (run.count == 0 ||
                           (element_ <= viewEnd - begin_ && run.count - 1 <= (viewEnd - begin_ - element_) / stride_));
        if (!fits) throw std::runtime_error(run.what + " reads past its buffer");
        data_ = data.data();
    }
    size_t count() const { return run_.count; }

    // Floats, or integers that the file marks normalized (uvs and morph deltas may be stored so).
    template <int N>
    glm::vec<N, float> vec(size_t i) const {
        // Integers not marked normalized are refused here rather than converted, as component
        // would divide them by their type's range.
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(run_.type)) != N ||
            (run_.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !run_.normalized))
            throw std::runtime_error(run_.what + " is not of " + std::to_string(N) + " floats");
        // The stride leads from element to element; inside one element the components lie side by
        // side, component_ bytes apart.
        const unsigned char* p = data_ + begin_ + stride_ * i;
        glm::vec<N, float> out;
        for (int c = 0; c < N; ++c) out[c] = component(p + component_ * c);
        return out;
    }
    // Widens each of glTF's three index sizes to 32 bits. The value itself is not checked:
    // elementsOf compares it with its element count, and primitiveOf leaves that to the finished
    // mesh's isValid.
    uint32_t index(size_t i) const {
        const unsigned char* p = data_ + begin_ + stride_ * i;
        switch (run_.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return get<uint16_t>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return get<uint32_t>(p);
            default: throw std::runtime_error(run_.what + ": indices that are not unsigned integers");
        }
    }

private:
    template <class T>
    static T get(const unsigned char* p) {
        // Copied rather than read through a cast pointer, since an offset from the file need not
        // be aligned for T.
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // Maps unsigned integers to 0..1 and signed ones to -1..1, by dividing by the type's largest
    // value.
    float component(const unsigned char* p) const {
        switch (run_.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: return get<float>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return get<uint8_t>(p) / 255.0f;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return get<uint16_t>(p) / 65535.0f;
            // Signed types have one more negative value than positive: -128 / 127 is about -1.008,
            // so it is held at -1.
            case TINYGLTF_COMPONENT_TYPE_BYTE: return std::max(get<int8_t>(p) / 127.0f, -1.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT: return std::max(get<int16_t>(p) / 32767.0f, -1.0f);
            default: throw std::runtime_error(run_.what + " is of integers that cannot be normalized");
        }
    }

    Run run_;
    // Borrowed from the model's buffer, not owned.
    const unsigned char* data_ = nullptr;
    // All in bytes; begin_ counts from the start of the buffer, with the view's offset already in
    // it.
    size_t component_ = 0, element_ = 0, stride_ = 0, begin_ = 0;
};

// More elements than this in an accessor without a buffer view (all zeros but its sparse ones) is
// taken for a broken file: nothing else bounds what such an accessor would take.
constexpr size_t kMostUnbufferedElements = size_t(1) << 22;

// Every element of an accessor of N floats: read from its buffer view, or zeros without one, and
// then its sparse substitutions (exporters often write morph targets so).
template <int N>
std::vector<glm::vec<N, float>> elementsOf(const tinygltf::Model& m, int accessor) {
    // Comes first because it also proves the index good for the direct lookup of the accessor
    // further down.
    const Run run = runOf(m, accessor);
    std::vector<glm::vec<N, float>> out;
    if (run.bufferView >= 0) {
        Reader r(m, run);
        out.reserve(r.count());
        for (size_t i = 0; i < r.count(); ++i) out.push_back(r.vec<N>(i));
    } else {
        // The limit is 4,194,304 elements, about 50 MB of vec3; the count is tested before the
        // memory is taken.
        if (run.count > kMostUnbufferedElements)
            throw std::runtime_error(run.what + " is too large for one without a buffer view");
        out.assign(run.count, glm::vec<N, float>(0));
    }
    const tinygltf::Accessor& a = m.accessors[accessor];
    if (!a.sparse.isSparse) return out;
    if (a.sparse.count < 0 || static_cast<size_t>(a.sparse.count) > out.size())
        throw std::runtime_error(run.what + " has more sparse values than elements");
    const size_t count = static_cast<size_t>(a.sparse.count);
    // Both sparse runs go through Reader, so their offsets are checked like those of an accessor.
    // The indices have a component type of their own, while the values share the accessor's type
    // and normalization.
    Reader indices(
        m, Run{a.sparse.indices.bufferView, static_cast<size_t>(a.sparse.indices.byteOffset),
               a.sparse.indices.componentType, TINYGLTF_TYPE_SCALAR, count, false, run.what + "'s sparse indices"});
    Reader values(m, Run{a.sparse.values.bufferView, static_cast<size_t>(a.sparse.values.byteOffset), run.componentType,
                         run.type, count, run.normalized, run.what + "'s sparse values"});
    for (size_t i = 0; i < count; ++i) {
        const uint32_t at = indices.index(i);
        // The index comes from the file and is used to write, so it is tested each time: with 100
        // elements, 99 is the last that passes. Where an index comes twice, the later value
        // stands.
        if (at >= out.size()) throw std::runtime_error(run.what + " has a sparse index out of range");
        out[at] = values.vec<N>(i);
    }
    return out;
}

// A full matrix wins over separate parts. Otherwise the result is translation * rotation * scale,
// so a point is scaled first and moved last: with scale 2 and translation (1, 0, 0), the point (1,
// 0, 0) lands on (3, 0, 0). Parts that are absent leave the identity.
glm::mat4 localMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        // tinygltf keeps the numbers as doubles, so they are copied into a double matrix and only
        // then narrowed.
        glm::dmat4 m;
        std::memcpy(glm::value_ptr(m), n.matrix.data(), sizeof(m));  // column-major, as glm
        return glm::mat4(m);
    }
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores a quaternion as x, y, z, w, but glm's constructor takes w first, hence element 3
    // in front.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// glTF's uris are percent-encoded, as tinygltf decodes them before it asks for the file.
std::string uriDecoded(const std::string& uri) {
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        // Only a '%' with two hex digits after it is decoded, so \"%20\" becomes a space while
        // \"%G1\" or a '%' near the end stays as written. The digit test also means that stoi
        // below always has a number to read.
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += uri[i] == '+' ? ' ' : uri[i];
        }
    }
    return out;
}

// The files a model names are read through these: only files inside the model's own folder, so a
// uri cannot reach elsewhere on the disk (nor, as tinygltf's own reader does, the working folder).
struct Files {
    // Has to be canonical, because inside compares it part by part with a canonical path.
    std::filesystem::path folder;            // canonical
    std::set<std::string> refused;           // paths asked for outside the folder
    // Set before parsing starts, as keepImageBytes looks up views and buffers in it while tinygltf
    // is still filling it.
    const tinygltf::Model* model = nullptr;  // the one being parsed
    // Both maps are keyed by the glTF image index. An image with neither entry had no bytes to
    // keep, and textureOf works out what to report.
    std::map<int, std::vector<uint8_t>> imageBytes;
    // Each text is the end of a sentence that textureOf begins with the image's name.
    std::map<int, std::string> imageFaults;

    // Resolves \"..\" and symbolic links first, and also works for a path that doesn't exist. A
    // path that cannot be resolved counts as outside.
    bool inside(const std::string& path) const {
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
        if (ec) return false;
        // Compared by path parts, not characters: for the folder /m/car, /m/car/tex/a.png is
        // inside, but /m/car2/a.png is not, though the text begins the same. The folder itself
        // doesn't count as inside either, as nothing of the path is left over.
        auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
        return f == folder.end() && q != p.end();
    }
    // When the right side of `/` is an absolute path it replaces the left, so an absolute uri is
    // judged by where it really points.
    bool uriInside(const std::string& uri) const { return inside((folder / uriDecoded(uri)).string()); }
};

// To tinygltf a path outside the folder looks like a missing file; the note in `refused` is what
// lets parse name the real reason.
bool fileExists(const std::string& path, void* user) {
    Files& files = *static_cast<Files*>(user);
    if (!files.inside(path)) {
        files.refused.insert(path);
        return false;
    }
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Paths are taken literally, with nothing in them expanded.
std::string expandFilePath(const std::string& path, void*) { return path; }

// Tests the folder itself instead of relying on fileExists having been asked before.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    if (!static_cast<Files*>(user)->inside(path)) {
        if (err) *err += path + " is outside the model's folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err) *err += "cannot read " + path;
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are only read";
    return false;
}

// Images are decoded by the engine's own PNG reader when a material uses them; here their bytes are
// only kept. Always true: a bad image leaves its material untextured, not the model unloaded.
bool keepImageBytes(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void* user) {
    Files& files = *static_cast<Files*>(user);
    // tinygltf joins even an absolute uri to the folder; such a uri is refused here, not read from it.
    if (!image->uri.empty() && !files.uriInside(image->uri)) {
        // The fault is only noted here. It reaches the log when a material uses the image, so an
        // unused bad image stays silent.
        files.imageFaults[index] = "is outside the model's folder and was not read";
        return true;
    }
    if (image->bufferView >= 0) {
        // tinygltf hands over a buffer view's bytes without checking them against its buffer.
        const tinygltf::BufferView& view = files.model->bufferViews[image->bufferView];
        const size_t length = files.model->buffers[view.buffer].data.size();
        // Compared by a difference so that no sum can wrap: in a buffer of 100 bytes, a view at 90
        // may hold at most 10.
        if (view.byteOffset > length || view.byteLength > length - view.byteOffset) {
            files.imageFaults[index] = "reads past the end of its buffer";
            return true;
        }
    }
    // Copied, because Loader decodes the image after tinygltf's callback has returned. An empty
    // image gets no entry, so textureOf reports it as having no data or not being there.
    if (size > 0) files.imageBytes[index].assign(bytes, bytes + size);
    return true;
}

// The engine has one filter switch, so the magnification filter decides and the minification
// filter is asked only when the first is unset (-1). With mag unset and min NEAREST_MIPMAP_LINEAR,
// the result is nearest with mipmaps.
render::TextureSampling samplingOf(const tinygltf::Sampler& s) {
    const int mag = s.magFilter, min = s.minFilter;
    render::TextureSampling out;
    const bool nearestMin = min == TINYGLTF_TEXTURE_FILTER_NEAREST ||
                            min == TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST ||
                            min == TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR;
    out.linear = mag == -1 ? !nearestMin : mag != TINYGLTF_TEXTURE_FILTER_NEAREST;
    // An unset minification filter (-1) gets mipmaps too; only the two filters that name no mipmap
    // turn them off.
    out.mipmaps = min != TINYGLTF_TEXTURE_FILTER_NEAREST && min != TINYGLTF_TEXTURE_FILTER_LINEAR;
    // One wrap mode for both axes here: mirrored repeat reads as repeat, clamping only when both clamp.
    out.repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE || s.wrapT != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    return out;
}

// Builds a Model from a parsed file in one walk over the scene, gathering primitives and textures
// in out_. It borrows the tinygltf model and the Files, so both must outlive it, and run moves the
// result out, so each Loader serves for one run.
class Loader {
public:
    Loader(const tinygltf::Model& m, Files& files, std::string label)
        : m_(m), files_(files), label_(std::move(label)) {}

    Model run() {
        // A file without scenes gives an empty model, not an error. A default scene that is unset
        // or out of range falls back to the first.
        if (!m_.scenes.empty()) {
            const size_t s =
                m_.defaultScene >= 0 && m_.defaultScene < static_cast<int>(m_.scenes.size()) ? m_.defaultScene : 0;
            for (int node : m_.scenes[s].nodes) addNode(node, glm::mat4(1), 0);
        }
        return std::move(out_);
    }

private:
    void fault(const std::string& what) { Log::error(label_ + ": " + what + "; drawn untextured"); }

    // A missing or out-of-range index gives the engine's default material, without a log line.
    // Alpha modes other than BLEND, MASK among them, are drawn opaque.
    render::Material materialOf(int index) {
        render::Material out;
        if (index < 0 || index >= static_cast<int>(m_.materials.size())) return out;
        const tinygltf::Material& src = m_.materials[index];
        out.name = src.name;
        const std::vector<double>& c = src.pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4) out.color = glm::vec4(c[0], c[1], c[2], c[3]);
        out.blend = src.alphaMode == "BLEND" ? render::BlendMode::Transparent : render::BlendMode::Opaque;
        out.doubleSided = src.doubleSided;
        return out;
    }

    // The index in out_.textures of a material's base colour texture, or -1; each fault is one line.
    int baseColorTextureOf(int material) {
        if (material < 0 || material >= static_cast<int>(m_.materials.size())) return -1;
        // Failures are remembered as well, so a fault is logged once however many primitives share
        // the material.
        if (auto it = materialTextures_.find(material); it != materialTextures_.end()) return it->second;
        // Stored as -1 before anything can fail, so each early return leaves a remembered failure.
        // The reference stays good because a std::map doesn't move its entries on insertion.
        int& slot = materialTextures_[material] = -1;
        const tinygltf::Material& src = m_.materials[material];
        const tinygltf::TextureInfo& info = src.pbrMetallicRoughness.baseColorTexture;
        if (info.index < 0) return slot;
        const std::string named = "material '" + src.name + "'";
        if (info.texCoord != 0) {
            fault(named + " lays its base colour texture on uv set " + std::to_string(info.texCoord) +
                  ", and only set 0 is read");
            return slot;
        }
        if (info.index >= static_cast<int>(m_.textures.size())) {
            fault(named + " names texture " + std::to_string(info.index) + ", which is not there");
            return slot;
        }
        return slot = textureOf(info.index);
    }

    // Remembered by texture, not by image, since two textures may sample one image differently;
    // such an image is decoded once for each. Callers check the index against the file's textures
    // first.
    int textureOf(int index) {
        if (auto it = textures_.find(index); it != textures_.end()) return it->second;
        int& slot = textures_[index] = -1;
        const tinygltf::Texture& t = m_.textures[index];
        const std::string named = "texture " + std::to_string(index);
        if (t.source < 0 || t.source >= static_cast<int>(m_.images.size())) {
            fault(named + " names image " + std::to_string(t.source) + ", which is not there");
            return slot;
        }
        const tinygltf::Image& image = m_.images[t.source];
        Texture out;
        out.name = image.name.empty() ? image.uri : image.name;
        const std::string imageName =
            "image " + std::to_string(t.source) + (out.name.empty() ? "" : " '" + out.name + "'");
        // Asked before the bytes, because keepImageBytes stores no bytes for an image it found at
        // fault, and the reason would otherwise be lost.
        if (auto f = files_.imageFaults.find(t.source); f != files_.imageFaults.end()) {
            fault(imageName + " " + f->second);
            return slot;
        }
        auto bytes = files_.imageBytes.find(t.source);
        if (bytes == files_.imageBytes.end()) {
            if (image.uri.empty())
                fault(imageName + " has no data");
            else if (!files_.uriInside(image.uri))
                fault(imageName + " is outside the model's folder and was not read");
            else
                fault(imageName + " is not there");
            return slot;
        }
        std::string why;
        if (!render::decodePng(bytes->second.data(), bytes->second.size(), out.image, why)) {
            fault(imageName + " is not a PNG that can be read (" + why + ")");
            return slot;
        }
        // A bad sampler costs only the sampling: the texture is kept and uses the defaults, the
        // same as one that names no sampler.
        const bool hasSampler = t.sampler >= 0 && t.sampler < static_cast<int>(m_.samplers.size());
        if (t.sampler >= 0 && !hasSampler)
            Log::error(label_ + ": " + named + " names sampler " + std::to_string(t.sampler) +
                       ", which is not there; sampled as by default");
        out.sampling = samplingOf(hasSampler ? m_.samplers[t.sampler] : tinygltf::Sampler());
        out_.textures.push_back(std::move(out));
        // Only textures that decoded get a place, so these indices differ from glTF's: if texture
        // 0 fails and texture 1 loads, texture 1 gets index 0.
        return slot = static_cast<int>(out_.textures.size()) - 1;
    }

    // Builds one drawable piece with `world` baked in. The positions are read first, as their
    // number is what the normals, uvs and morph targets must match.
    Primitive primitiveOf(const tinygltf::Mesh& mesh, const tinygltf::Primitive& p, const glm::mat4& world) {
        Primitive out;
        out.name = mesh.name;
        out.material = materialOf(p.material);
        out.baseColorTexture = baseColorTextureOf(p.material);
        auto attribute = [&](const std::map<std::string, int>& attributes, const char* name) {
            auto it = attributes.find(name);
            return it == attributes.end() ? -1 : it->second;
        };
        if (attribute(p.attributes, "POSITION") < 0)
            throw std::runtime_error("a primitive of '" + mesh.name + "' has no positions");
        const std::vector<glm::vec3> positions = elementsOf<3>(m_, attribute(p.attributes, "POSITION"));
        // The inverse transpose keeps normals at right angles to a surface under uneven scale.
        // With a scale of (2, 1, 1), the surface direction (1, -1, 0) becomes (2, -1, 0) and the
        // normal (1, 1, 0) becomes (0.5, 1, 0): their dot product is still 0. The length changes,
        // so each normal is normalized after.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        render::Mesh& me = out.mesh;
        for (const glm::vec3& v : positions) me.positions.push_back(glm::vec3(world * glm::vec4(v, 1)));
        if (int n = attribute(p.attributes, "NORMAL"); n >= 0) {
            const std::vector<glm::vec3> normals = elementsOf<3>(m_, n);
            if (normals.size() != positions.size()) throw std::runtime_error("normals and positions differ in number");
            for (const glm::vec3& v : normals) me.normals.push_back(glm::normalize(normalMatrix * v));
        }
        if (int t = attribute(p.attributes, "TEXCOORD_0"); t >= 0) {
            const std::vector<glm::vec2> uvs = elementsOf<2>(m_, t);
            if (uvs.size() != positions.size()) throw std::runtime_error("uvs and positions differ in number");
            for (const glm::vec2& uv : uvs)
                me.uvs.emplace_back(uv.x, 1 - uv.y);  // glTF's (0,0) is the top left of an image
        } else {
            me.uvs.assign(positions.size(), glm::vec2(0));
        }
        if (p.indices >= 0) {
            // Reader makes sure that the index bytes lie in the buffer, not that the indices name
            // existing vertices; the isValid test further down covers that.
            Reader indices(m_, p.indices);
            for (size_t i = 0; i < indices.count(); ++i) me.indices.push_back(indices.index(i));
        } else {
            for (size_t i = 0; i < positions.size(); ++i) me.indices.push_back(static_cast<uint32_t>(i));
        }
        // A mirroring transform turns the winding over; swap two corners to keep the fronts in front.
        if (glm::determinant(glm::mat3(world)) < 0)
            for (size_t i = 0; i + 2 < me.indices.size(); i += 3) std::swap(me.indices[i + 1], me.indices[i + 2]);
        // Comes after the corner swap, so that the normals are made from the final winding. The
        // isValid test keeps a mesh with bad indices out of recalculateNormals; it goes on to the
        // throw below instead.
        if (me.normals.empty()) {
            me.normals.assign(positions.size(), glm::vec3(0));
            if (me.isValid()) me.recalculateNormals();
        }
        if (!me.isValid()) throw std::runtime_error("a primitive of '" + mesh.name + "' has indices out of range");
        me.recalculateBounds();
        me.recalculateFlatFaces();
        // Last, because it measures each target against the finished mesh's vertex count.
        addMorphTargets(mesh, p, world, out);
        return out;
    }

    // Deltas are directions: the node's transform applies without its translation.
    void addMorphTargets(const tinygltf::Mesh& mesh, const tinygltf::Primitive& p, const glm::mat4& world,
                         Primitive& out) {
        // The upper 3x3 part only: under a node with scale 2 and translation (5, 0, 0), a delta of
        // (1, 0, 0) becomes (2, 0, 0), not (7, 0, 0).
        const glm::mat3 linear(world);
        // Something for `names` to refer to when the mesh has no extras; it is not an array, so
        // the targets stay unnamed.
        static const tinygltf::Value none;
        const tinygltf::Value& names = mesh.extras.IsObject() ? mesh.extras.Get("targetNames") : none;
        for (size_t t = 0; t < p.targets.size(); ++t) {
            MorphTarget target;
            if (names.IsArray() && t < names.ArrayLen() && names.Get(static_cast<int>(t)).IsString())
                target.name = names.Get(static_cast<int>(t)).Get<std::string>();
            auto it = p.targets[t].find("POSITION");
            if (it == p.targets[t].end()) {
                // A target may change other attributes and not positions. It still gets its place,
                // with zero deltas, so that later targets keep their numbers and weights.
                target.positionDeltas.assign(out.mesh.vertexCount(), glm::vec3(0));
            } else {
                // Compared before the elements are read, so a wrong count is refused without
                // building the list.
                if (runOf(m_, it->second).count != out.mesh.vertexCount())
                    throw std::runtime_error("a morph target of '" + mesh.name +
                                             "' and its positions differ in number");
                for (const glm::vec3& d : elementsOf<3>(m_, it->second)) target.positionDeltas.push_back(linear * d);
            }
            // Targets and weights grow together, so the two lists always have the same length.
            out.morphTargets.push_back(std::move(target));
            out.weights.push_back(t < mesh.weights.size() ? static_cast<float>(mesh.weights[t]) : 0.0f);
        }
    }

    // Places a node and then its children, each under its parent's world matrix. A root has depth
    // 0 and 64 is the deepest allowed, which bounds the recursion.
    void addNode(int index, const glm::mat4& parent, int depth) {
        if (index < 0 || index >= static_cast<int>(m_.nodes.size()) || depth > 64)
            throw std::runtime_error("a node list names a node that is not there");
        // Nodes form trees: one placed twice would have two parents, or be its own ancestor, and a
        // few such nodes could multiply the placements past any memory.
        placed_.resize(m_.nodes.size());
        if (placed_[index]) throw std::runtime_error("node " + std::to_string(index) + " has more than one parent");
        // Marked before the children are visited, so a node that lists itself or an ancestor as a
        // child is caught on the second visit.
        placed_[index] = true;
        const tinygltf::Node& n = m_.nodes[index];
        const glm::mat4 world = parent * localMatrix(n);
        if (n.mesh >= 0) {
            if (n.mesh >= static_cast<int>(m_.meshes.size()))
                throw std::runtime_error("a node names a mesh that is not there");
            const tinygltf::Mesh& mesh = m_.meshes[n.mesh];
            // A mode of -1 is one left unset, for which glTF means triangles. Strips and fans are
            // passed over without a log line, as points and lines are. A mesh named by two nodes
            // is built twice, once for each transform.
            for (const tinygltf::Primitive& p : mesh.primitives)
                if (p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == -1)
                    out_.primitives.push_back(primitiveOf(mesh, p, world));
        }
        for (int child : n.children) addNode(child, world, depth + 1);
    }

    const tinygltf::Model& m_;
    Files& files_;
    std::string label_;
    Model out_;
    // From glTF index to index in out_.textures, with -1 for a known failure or for no texture.
    std::map<int, int> materialTextures_, textures_;
    // One flag per node, shared by all roots of the scene, so a node reached from two roots is
    // caught as well.
    std::vector<bool> placed_;
};

// tinygltf 2.7 checks a .glb's binary chunk against the file without the chunk's own 8-byte header,
// and would read past the end; such a file is refused here first.
bool binaryChunkFits(const uint8_t* data, size_t size) {
    // 20 bytes are the 12 of the file header and the 8 of the first chunk's header.
    if (size < 20) return true;  // tinygltf refuses it
    uint32_t jsonLength = 0, binLength = 0;
    std::memcpy(&jsonLength, data + 12, 4);
    // Summed in 64 bits, as a 32-bit length from the file could wrap the sum round.
    const uint64_t binStart = 20ull + jsonLength;
    // Nothing follows the JSON chunk, or its length already runs past the end; either way there is
    // no binary chunk to measure.
    if (binStart >= size) return true;
    if (binStart + 8 > size) return false;
    std::memcpy(&binLength, data + binStart, 4);
    // For a file of 100 bytes with 40 of JSON, the chunk starts at 60 and its data at 68, so a
    // length of 32 fits and 33 is refused.
    return binStart + 8 + binLength <= size;
}

// Keeps each refusal to one line of the log. Trailing breaks are dropped first so that they don't
// end up as spaces.
std::string oneLine(std::string why) {
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    for (char& c : why)
        if (c == '\n') c = ' ';
    return why;
}

}  // namespace

render::Mesh Primitive::blended(std::span<const float> w) const {
    // Starts from a copy of the rest mesh, so results don't build up from call to call. Targets
    // add together: a weight of 0.5 on a delta of (2, 0, 0) moves the vertex by 1 along x.
    render::Mesh out = mesh;
    for (size_t t = 0; t < morphTargets.size() && t < w.size(); ++t) {
        if (w[t] == 0) continue;
        const std::vector<glm::vec3>& d = morphTargets[t].positionDeltas;
        for (size_t i = 0; i < out.positions.size() && i < d.size(); ++i) out.positions[i] += w[t] * d[i];
    }
    out.recalculateBounds();
    return out;
}

std::optional<Model> parse(const uint8_t* data, size_t size, const std::string& folder, const std::string& label) {
    auto refuse = [&](const std::string& why) {
        Log::error(label + ": not a glTF model (" + why + ")");
        return std::nullopt;
    };
    if (size == 0) return refuse("the file is empty");
    // tinygltf takes the length as an unsigned int, and the casts below would cut a larger one
    // short.
    if (size > std::numeric_limits<unsigned int>::max()) return refuse("the file is too large");
    // Anything without this header is parsed as JSON text.
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    if (binary && !binaryChunkFits(data, size)) return refuse("its binary chunk runs past the end of the file");
    Files files;
    std::error_code ec;
    // The folder is empty when load gets a bare file name such as \"car.glb\"; the working folder
    // is then the model's own.
    files.folder = std::filesystem::weakly_canonical(std::filesystem::absolute(folder.empty() ? "." : folder), ec);
    if (ec) return refuse("its folder " + folder + " cannot be read");
    const std::string base = files.folder.string();
    tinygltf::Model m;
    files.model = &m;
    tinygltf::TinyGLTF loader;
    // Both sets of callbacks get the same Files and must be in place before loading starts.
    // `files` and `m` are locals of parse, so they last through the parsing and the Loader's run.
    loader.SetFsCallbacks({&fileExists, &expandFilePath, &readWholeFile, &writeWholeFile, &files});
    loader.SetImageLoader(&keepImageBytes, &files);
    std::string err, warn;
    try {
        const bool ok = binary
                            ? loader.LoadBinaryFromMemory(&m, &err, &warn, data, static_cast<unsigned int>(size), base)
                            : loader.LoadASCIIFromString(&m, &err, &warn, reinterpret_cast<const char*>(data),
                                                         static_cast<unsigned int>(size), base);
        if (!ok) {
            std::string why = oneLine(err.empty() ? warn : err);
            // A refused path that begins with the folder came from joining a uri to it, such as
            // /m/car/../x.bin for \"../x.bin\". Other refused paths come from tinygltf's own
            // search elsewhere and say nothing about the uri, so they don't add the note.
            for (const std::string& path : files.refused)
                if (path.rfind(base + "/", 0) == 0) {
                    why += "; files outside the model's folder are not read";
                    break;
                }
            return refuse(why);
        }
        // Inside the try, because Loader reports broken geometry by throwing; the handler below
        // makes it a refusal like the others.
        return Loader(m, files, label).run();
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
}

std::optional<Model> load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error(path + ": not a glTF model (the file cannot be read)");
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty file gets this far too and is refused by parse. The path serves as the label in the
    // log.
    return parse(bytes.data(), bytes.size(), std::filesystem::path(path).parent_path().string(), path);
}

std::vector<render::TextureHandle> addTextures(Model& model, render::RenderResources& resources) {
    std::vector<render::TextureHandle> handles;
    // One handle per texture in the same order, so baseColorTexture, an index into model.textures,
    // also fits `handles`.
    for (Texture& t : model.textures) handles.push_back(resources.addTexture(t.image, t.sampling));
    // Primitives with -1 are skipped and keep the main texture they had.
    for (Primitive& p : model.primitives)
        if (p.baseColorTexture >= 0 && p.baseColorTexture < static_cast<int>(handles.size()))
            p.material.mainTexture = handles[p.baseColorTexture];
    return handles;
}

}  // namespace eng::gltf
