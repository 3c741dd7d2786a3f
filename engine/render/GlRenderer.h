#pragma once
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace eng::render {

// OpenGL 3.3 core (or OpenGL ES 3.0: the same code and shaders, with a `#version 300 es` header),
// through libepoxy. Needs a current context when constructed, rendering and destroyed.
// Mesh batches are instanced draws; render textures are framebuffer objects.
class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(RenderResources& resources);
    ~GlRenderer() override;

    bool isReady() const;  // the shaders compiled and linked
    bool isEs() const;     // running on an OpenGL ES context
    const std::string& glVersion() const;
    // Times the sun's shadow map was drawn whole: it is kept while the sun, its square and the
    // casters stay, and only patched (the partial redraws) where casters moved.
    int shadowMapRedraws() const;
    int shadowMapPartialRedraws() const;

    void render(const Frame& frame) override;
    const char* name() const override { return "gl"; }

    // The colour of a render texture (rows from the top); false if it was never drawn.
    bool readRenderTexture(RenderTextureHandle rt, Image& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::render
