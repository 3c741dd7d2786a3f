#pragma once
#include "engine/render/Handles.h"

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <string_view>

namespace eng::render {

// The built-in shaders.
//  Lit:        colour x main texture, lit by the directional light plus ambient.
//  Unlit:      colour x main texture.
//  Projected:  the lit base, mixed with a named texture sampled at a UV that a named matrix
//              projects from the world position (a mirror's reflection, a projector). The matrix
//              maps world space to texture space: uv = (M * p).xy / (M * p).w, so build it with
//              textureProjectionMatrix(projection, view). Outside [0,1] only the base shows.
//              The mix is the float "_ProjStrength" (default 1) times the sample's alpha.
//  Mirror:     colour x the named texture sampled at the named matrix applied to each vertex in
//              object space, unlit: uv = (M * v).xy / (M * v).w. A planar mirror hands it its
//              reflection and a matrix that includes the model matrix.
enum class ShaderKind : uint8_t { Lit, Unlit, Projected, Mirror };

// Opaque draws write depth and are batched; Transparent ones are sorted back to front and blended.
enum class BlendMode : uint8_t { Opaque, Transparent };

// A shared material: every draw that names it sees its current values (plain data, read each frame).
struct Material {
    std::string name{};
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    glm::vec4 color{1.0f};
    TextureHandle mainTexture{};  // none: white
    glm::vec2 mainTextureScale{1.0f};
    glm::vec2 mainTextureOffset{0.0f};
    // The main texture laid on in world space along each face's main axis, mainTextureScale
    // repeats a metre, whatever the size of the part (floors, walls, lawns); else the mesh's uvs.
    bool worldMapped = false;
    bool castShadows = true;  // opaque Lit and Projected draws darken the sun behind them

    // The property names the Projected and Mirror shaders read.
    std::string projectedTextureProperty = "_ReflectionTex";
    std::string projectionMatrixProperty = "_ProjMatrix";

    std::map<std::string, TextureHandle, std::less<>> textures{};
    std::map<std::string, glm::mat4, std::less<>> matrices{};
    std::map<std::string, float, std::less<>> floats{};

    void setTexture(std::string_view prop, TextureHandle t) { textures[std::string(prop)] = t; }
    void setMatrix(std::string_view prop, const glm::mat4& m) { matrices[std::string(prop)] = m; }
    void setFloat(std::string_view prop, float v) { floats[std::string(prop)] = v; }
    bool hasTexture(std::string_view prop) const { return textures.find(prop) != textures.end(); }
    TextureHandle texture(std::string_view prop) const {
        auto it = textures.find(prop);
        return it == textures.end() ? TextureHandle{} : it->second;
    }
    glm::mat4 matrix(std::string_view prop) const {
        auto it = matrices.find(prop);
        return it == matrices.end() ? glm::mat4(1.0f) : it->second;
    }
    float getFloat(std::string_view prop, float fallback = 0.0f) const {
        auto it = floats.find(prop);
        return it == floats.end() ? fallback : it->second;
    }
};

}  // namespace eng::render
