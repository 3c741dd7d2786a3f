#include "engine/gltf/GltfLoader.h"

#include "engine/core/Log.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

#include <cstring>
#include <stdexcept>

namespace eng::gltf {
namespace {

// Each element of an accessor as `count` floats (or one index), checked against its buffer.
class Reader {
public:
    Reader(const tinygltf::Model& m, int accessor) {
        if (accessor < 0 || accessor >= static_cast<int>(m.accessors.size()))
            throw std::runtime_error("no accessor " + std::to_string(accessor));
        a_ = &m.accessors[accessor];
        if (a_->bufferView < 0 || a_->bufferView >= static_cast<int>(m.bufferViews.size()))
            throw std::runtime_error("accessor " + std::to_string(accessor) + " has no buffer view");
        const tinygltf::BufferView& v = m.bufferViews[a_->bufferView];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
            throw std::runtime_error("buffer view " + std::to_string(a_->bufferView) + " has no buffer");
        const std::vector<unsigned char>& data = m.buffers[v.buffer].data;
        const size_t component = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a_->componentType));
        const size_t components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a_->type));
        if (component == size_t(-1) || components == size_t(-1))
            throw std::runtime_error("accessor of an unknown type");
        element_ = component * components;
        stride_ = v.byteStride ? v.byteStride : element_;
        begin_ = v.byteOffset + a_->byteOffset;
        const size_t end = a_->count ? begin_ + stride_ * (a_->count - 1) + element_ : begin_;
        if (end > v.byteOffset + v.byteLength || end > data.size())
            throw std::runtime_error("accessor " + std::to_string(accessor) + " reads past its buffer");
        data_ = data.data();
    }
    size_t count() const { return a_->count; }

    template <int N>
    glm::vec<N, float> vec(size_t i) const {
        if (a_->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a_->type)) != N)
            throw std::runtime_error("an attribute of " + std::to_string(N) + " floats is not of floats");
        glm::vec<N, float> out;
        std::memcpy(glm::value_ptr(out), data_ + begin_ + stride_ * i, sizeof(out));
        return out;
    }
    uint32_t index(size_t i) const {
        const unsigned char* p = data_ + begin_ + stride_ * i;
        switch (a_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
            default: throw std::runtime_error("indices that are not unsigned integers");
        }
    }

private:
    const tinygltf::Accessor* a_ = nullptr;
    const unsigned char* data_ = nullptr;
    size_t element_ = 0, stride_ = 0, begin_ = 0;
};

glm::mat4 localMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::dmat4 m;
        std::memcpy(glm::value_ptr(m), n.matrix.data(), sizeof(m));  // column-major, as glm
        return glm::mat4(m);
    }
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

render::Material materialOf(const tinygltf::Model& m, int index) {
    render::Material out;
    if (index < 0 || index >= static_cast<int>(m.materials.size())) return out;
    const tinygltf::Material& src = m.materials[index];
    out.name = src.name;
    const std::vector<double>& c = src.pbrMetallicRoughness.baseColorFactor;
    if (c.size() == 4) out.color = glm::vec4(c[0], c[1], c[2], c[3]);
    out.blend = src.alphaMode == "BLEND" ? render::BlendMode::Transparent : render::BlendMode::Opaque;
    out.doubleSided = src.doubleSided;
    return out;
}

Primitive primitiveOf(const tinygltf::Model& m, const tinygltf::Mesh& mesh, const tinygltf::Primitive& p,
                      const glm::mat4& world) {
    Primitive out;
    out.name = mesh.name;
    out.material = materialOf(m, p.material);
    auto attribute = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) throw std::runtime_error("a primitive of '" + mesh.name + "' has no positions");
    Reader positions(m, attribute("POSITION"));
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    render::Mesh& me = out.mesh;
    for (size_t i = 0; i < positions.count(); ++i)
        me.positions.push_back(glm::vec3(world * glm::vec4(positions.vec<3>(i), 1)));
    if (int n = attribute("NORMAL"); n >= 0) {
        Reader normals(m, n);
        if (normals.count() != positions.count()) throw std::runtime_error("normals and positions differ in number");
        for (size_t i = 0; i < normals.count(); ++i)
            me.normals.push_back(glm::normalize(normalMatrix * normals.vec<3>(i)));
    }
    if (int t = attribute("TEXCOORD_0"); t >= 0) {
        Reader uvs(m, t);
        if (uvs.count() != positions.count()) throw std::runtime_error("uvs and positions differ in number");
        for (size_t i = 0; i < uvs.count(); ++i) {
            glm::vec2 uv = uvs.vec<2>(i);
            me.uvs.emplace_back(uv.x, 1 - uv.y);  // glTF's (0,0) is the top left of an image
        }
    } else {
        me.uvs.assign(positions.count(), glm::vec2(0));
    }
    if (p.indices >= 0) {
        Reader indices(m, p.indices);
        for (size_t i = 0; i < indices.count(); ++i) me.indices.push_back(indices.index(i));
    } else {
        for (size_t i = 0; i < positions.count(); ++i) me.indices.push_back(static_cast<uint32_t>(i));
    }
    // A mirroring transform turns the winding over; swap two corners to keep the fronts in front.
    if (glm::determinant(glm::mat3(world)) < 0)
        for (size_t i = 0; i + 2 < me.indices.size(); i += 3) std::swap(me.indices[i + 1], me.indices[i + 2]);
    if (me.normals.empty()) {
        me.normals.assign(positions.count(), glm::vec3(0));
        if (me.isValid()) me.recalculateNormals();
    }
    if (!me.isValid()) throw std::runtime_error("a primitive of '" + mesh.name + "' has indices out of range");
    me.recalculateBounds();
    me.recalculateFlatFaces();
    return out;
}

void addNode(const tinygltf::Model& m, int index, const glm::mat4& parent, Model& out, int depth) {
    if (index < 0 || index >= static_cast<int>(m.nodes.size()) || depth > 64)
        throw std::runtime_error("a node list names a node that is not there");
    const tinygltf::Node& n = m.nodes[index];
    const glm::mat4 world = parent * localMatrix(n);
    if (n.mesh >= 0) {
        if (n.mesh >= static_cast<int>(m.meshes.size()))
            throw std::runtime_error("a node names a mesh that is not there");
        const tinygltf::Mesh& mesh = m.meshes[n.mesh];
        for (const tinygltf::Primitive& p : mesh.primitives)
            if (p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == -1)
                out.primitives.push_back(primitiveOf(m, mesh, p, world));
    }
    for (int child : n.children) addNode(m, child, world, out, depth + 1);
}

}  // namespace

std::optional<Model> load(const std::string& path) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok =
        binary ? loader.LoadBinaryFromFile(&m, &err, &warn, path) : loader.LoadASCIIFromFile(&m, &err, &warn, path);
    if (!ok) {
        std::string why = err.empty() ? warn : err;
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        for (char& c : why)
            if (c == '\n') c = ' ';
        Log::error(path + ": not a glTF model (" + why + ")");
        return std::nullopt;
    }
    try {
        Model out;
        if (!m.scenes.empty()) {
            const size_t s =
                m.defaultScene >= 0 && m.defaultScene < static_cast<int>(m.scenes.size()) ? m.defaultScene : 0;
            for (int node : m.scenes[s].nodes) addNode(m, node, glm::mat4(1), out, 0);
        }
        return out;
    } catch (const std::exception& e) {
        Log::error(path + ": not a glTF model (" + e.what() + ")");
        return std::nullopt;
    }
}

}  // namespace eng::gltf
