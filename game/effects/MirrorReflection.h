#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Handles.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {
class Camera;
}

// A flat mirror: each time a camera is about to draw the mirror's object, a hidden reflection
// camera renders the scene seen in the mirror into a square texture, and the object's materials
// get that texture ("_ReflectionTex") and the matrix that maps the mirror's surface, in object
// space, onto it ("_ProjMatrix"). The mirror plane passes through the object's origin,
// perpendicular to its local up axis.
class MirrorReflection : public eng::Behaviour {
public:
    bool m_DisablePixelLights = true;        // per-pixel lights off while the reflection renders
    int m_TextureSize = 256;                 // pixels, width and height
    float m_ClipPlaneOffset = 0.07f;         // world units along the normal from the mirror's origin
    float custom_scale = 1;                  // replaced on every render by the mirror's world x scale
    uint32_t m_ReflectLayers = 0xFFFFFFFFu;  // layer 4 is never reflected, whatever this says
    float zFarPlane = 100;                   // far clipping distance of the reflection cameras

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    static void describe(eng::ClassInfo& c);

    // Reflection about the plane (a, b, c, d), a*x + b*y + c*z + d = 0 with a unit normal.
    static void CalculateReflectionMatrix(glm::mat4& reflectionMat, const glm::vec4& plane);
    // Moves the near plane of `projection` onto `clipPlane` (in camera space). Leaves it as it is
    // and returns false when the plane cannot be a near plane (it would divide by zero).
    static bool CalculateObliqueMatrix(glm::mat4& projection, const glm::vec4& clipPlane);
    static float sgn(float a) { return a > 0 ? 1.0f : a < 0 ? -1.0f : 0.0f; }
    // The plane through `pos` + m_ClipPlaneOffset along `normal`, in `cam`'s space.
    glm::vec4 CameraSpacePlane(const eng::Camera& cam, const glm::vec3& pos, const glm::vec3& normal,
                               float sideSign) const;

private:
    struct ReflectionCamera {
        eng::Ref<eng::Camera> drawing;
        eng::Ref<eng::Camera> reflection;
    };

    void OnWillRenderObject(eng::Camera& currentCamera);
    void CreateMirrorObjects(eng::Camera& currentCamera, eng::Camera*& reflectionCamera);
    void UpdateCameraModes(const eng::Camera& src, eng::Camera* dest) const;
    void FreeMirrorObjects();

    std::vector<ReflectionCamera> m_ReflectionCameras;
    eng::render::RenderTextureHandle m_ReflectionTexture{};
    int m_OldReflectionTextureSize = 0;
    static inline bool s_InsideRendering = false;  // any mirror is rendering its reflection
};
