/*
 * Renders a planar reflection just before a camera draws the mirror and hands the picture to the
 * mirror's materials. The hook set in onEnabled enters OnWillRenderObject, which obtains a texture
 * and a reflection camera, copies the drawing camera's settings, reflects its view and bends the
 * near plane onto the mirror before rendering. CreateMirrorObjects has to run first, since the
 * later steps use what it makes. Drawing cameras share the texture but have a reflection camera
 * each; FreeMirrorObjects releases both.
 */
#include "game/effects/MirrorReflection.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Skybox.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// The mirror material's shader reads the reflection under this name: it has the property when
// it was given one, or when its shader is one that samples it.
bool hasReflectionTexture(const eng::render::Material& m) {
    if (m.hasTexture("_ReflectionTex")) return true;
    bool projects = m.shader == eng::render::ShaderKind::Mirror || m.shader == eng::render::ShaderKind::Projected;
    return projects && m.projectedTextureProperty == "_ReflectionTex";
}

// The part of a view that a mesh covers, from its bounds' corners, widened by `margin` for the
// texture's filtering; all of it when a corner lies behind the camera.
eng::render::ViewportRect coveredRect(const glm::mat4& viewProj, const eng::render::Bounds& b, float margin) {
    glm::vec2 lo(1.0f), hi(-1.0f);
    for (int i = 0; i < 8; ++i) {
        glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
        glm::vec4 clip = viewProj * glm::vec4(corner, 1.0f);
        // Dividing by a w of zero or less would throw the corner to the wrong side of the view.
        if (clip.w <= 1e-4f) return {};
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    // From -1..1 to 0..1: corners spanning -0.5 to 0.5 with a margin of 0.01 give 0.24 to 0.76, a
    // width of 0.52.
    lo = glm::clamp(lo * 0.5f + 0.5f - margin, 0.0f, 1.0f);
    hi = glm::clamp(hi * 0.5f + 0.5f + margin, 0.0f, 1.0f);
    return {lo.x, lo.y, std::max(hi.x - lo.x, 0.0f), std::max(hi.y - lo.y, 0.0f)};
}

}  // namespace

void MirrorReflection::describe(eng::ClassInfo& c) { c.name = "MirrorReflection"; }

void MirrorReflection::onEnabled() {
    // onDisabled leaves this hook in place; OnWillRenderObject tests isActiveAndEnabled, so a
    // disabled mirror does not create again what was freed.
    if (auto* renderer = object().getComponent<eng::MeshRenderer>())
        renderer->setWillRenderObject(*this, [this](eng::Camera& camera) { OnWillRenderObject(camera); });
}

void MirrorReflection::onDisabled() { FreeMirrorObjects(); }

void MirrorReflection::onDestroyed() { FreeMirrorObjects(); }

// Runs on disable and on destruction; the cleared handle and emptied list leave a second call
// nothing to do. A reflection camera that is already gone yields null and is skipped.
void MirrorReflection::FreeMirrorObjects() {
    if (m_ReflectionTexture) {
        if (eng::RenderSystem* rs = engine().system<eng::RenderSystem>())
            rs->resources().removeRenderTexture(m_ReflectionTexture);
        m_ReflectionTexture = {};
    }
    for (const ReflectionCamera& rc : m_ReflectionCameras)
        if (eng::Camera* cam = rc.reflection.get()) engine().destroyImmediate(&cam->object());
    m_ReflectionCameras.clear();
}

void MirrorReflection::OnWillRenderObject(eng::Camera& cam) {
    eng::RenderSystem* rs = engine().system<eng::RenderSystem>();
    auto* renderer = object().getComponent<eng::MeshRenderer>();
    // The flag is static because a reflection camera may itself see a mirror, this one or another,
    // whose hook would start a nested render.
    if (!rs || !isActiveAndEnabled() || !renderer || !renderer->sharedMaterial() || !renderer->enabled() ||
        s_InsideRendering)
        return;
    s_InsideRendering = true;

    eng::Camera* reflectionCamera = nullptr;
    CreateMirrorObjects(cam, reflectionCamera);
    if (eng::Camera* mainCamera = eng::Camera::main(engine())) cam.farClipPlane = mainCamera->farClipPlane;

    const glm::vec3 pos = transform().position();
    const glm::vec3 normal = transform().up();
    UpdateCameraModes(cam, reflectionCamera);

    // The plane lies m_ClipPlaneOffset in front of the origin: an upward mirror at y 2 with offset
    // 0.07 gives d = -2.07. A camera at y 5 is then 2.93 in front, and its reflection stands at y
    // -0.86.
    const float d = -glm::dot(normal, pos) - m_ClipPlaneOffset;
    const glm::vec4 reflectionPlane(normal, d);
    glm::mat4 reflection(0.0f);
    CalculateReflectionMatrix(reflection, reflectionPlane);
    const glm::vec3 oldpos = cam.transform().position();
    const glm::vec3 newpos(reflection * glm::vec4(oldpos, 1.0f));

    // A camera on the mirror's back side (or inside the clipping offset) has no reflection to
    // see, and the oblique projection would turn inside out: the mirror keeps its last picture.
    const bool inFront = glm::dot(normal, oldpos) + d > 0;
    // Reads right to left: the world is reflected first, then seen by the drawing camera, so the
    // picture lines up with that camera's view of the mirror.
    const glm::mat4 view = cam.worldToCameraMatrix() * reflection;
    bool drawn = false;
    if (inFront && reflectionCamera) {
        reflectionCamera->setWorldToCameraMatrix(view);
        const glm::vec4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
        glm::mat4 projection = cam.projectionMatrix();
        if (CalculateObliqueMatrix(projection, clipPlane)) {
            reflectionCamera->setProjectionMatrix(projection);
            reflectionCamera->cullingMask = m_ReflectLayers & ~(1u << 4);
            reflectionCamera->targetTexture = m_ReflectionTexture;
            // The mirror samples its texture only where it lies on screen: the reflection draws
            // that part alone (its picture is the same, the rest stays the clear colour).
            reflectionCamera->drawRect = {};
            if (const eng::render::Mesh* mesh = rs->resources().mesh(renderer->mesh()))
                reflectionCamera->drawRect =
                    coveredRect(cam.projectionMatrix() * cam.worldToCameraMatrix() * transform().localToWorld(),
                                mesh->bounds, 2.0f / float(std::max(m_TextureSize, 1)));

            // The light count and the culling switch belong to the render system, not to the
            // reflection camera, so both are put back after the render.
            const int oldPixelLightCount = rs->perPixelLightCount();
            if (m_DisablePixelLights) rs->setPerPixelLightCount(0);
            // A reflected view reverses the winding of triangles, so front faces would otherwise
            // be culled as back faces.
            rs->setInvertCulling(true);
            const glm::vec3 euler = cam.transform().eulerAngles();
            reflectionCamera->transform().setPosition(newpos);
            reflectionCamera->transform().setEulerAngles({0, euler.y, euler.z});
            reflectionCamera->render();
            reflectionCamera->transform().setPosition(oldpos);
            rs->setInvertCulling(false);
            if (m_DisablePixelLights) rs->setPerPixelLightCount(oldPixelLightCount);
            drawn = true;
        }
    }

    if (drawn) {
        eng::render::RenderResources& res = rs->resources();
        const eng::render::TextureHandle colour = res.colorTexture(m_ReflectionTexture);
        for (eng::render::MaterialHandle h : renderer->sharedMaterials())
            if (eng::render::Material* m = res.material(h); m && hasReflectionTexture(*m))
                m->setTexture("_ReflectionTex", colour);

        const glm::vec3 s = transform().lossyScale();
        custom_scale = s.x;
        const glm::mat4 scaleOffset = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
        // Replaces the three axis scales with the x scale: for a scale of (2, 1, 4) the factors
        // are (1, 2, 0.5) and the result is 2 on each axis.
        const glm::mat4 model = transform().localToWorld() * glm::scale(glm::mat4(1.0f), glm::vec3(custom_scale) / s);
        const glm::mat4 projMatrix = scaleOffset * cam.projectionMatrix() * cam.worldToCameraMatrix() * model;
        // A mirror scaled to nothing along an axis has no surface to map; it keeps its last matrix.
        if (finite(projMatrix))
            for (eng::render::MaterialHandle h : renderer->sharedMaterials())
                if (eng::render::Material* m = res.material(h)) m->setMatrix("_ProjMatrix", projMatrix);
    }
    s_InsideRendering = false;
}

// Requires a render system, which the caller has already tested. Sets reflectionCamera to the one
// kept for currentCamera, creating it when there is none.
void MirrorReflection::CreateMirrorObjects(eng::Camera& currentCamera, eng::Camera*& reflectionCamera) {
    eng::render::RenderResources& res = engine().system<eng::RenderSystem>()->resources();
    const std::string id = std::to_string(object().instanceId());
    // Compares with the requested size, not the clamped one: a setting of 0 makes a 1 pixel
    // texture but is remembered as 0, so it is not rebuilt on each call.
    if (!m_ReflectionTexture || !res.renderTexture(m_ReflectionTexture) ||
        m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture) res.removeRenderTexture(m_ReflectionTexture);
        const int size = std::max(m_TextureSize, 1);
        m_ReflectionTexture = res.addRenderTexture(size, size, "__MirrorReflection" + id, 16);
        m_OldReflectionTextureSize = m_TextureSize;
    }

    const eng::Ref<eng::Camera> drawing(&currentCamera);
    auto it = std::find_if(m_ReflectionCameras.begin(), m_ReflectionCameras.end(),
                           [&](const ReflectionCamera& rc) { return rc.drawing == drawing; });
    if (it != m_ReflectionCameras.end() && it->reflection) {
        reflectionCamera = it->reflection.get();
        return;
    }
    eng::Object* go = engine().createObject("Mirror Refl Camera id" + id + " for " +
                                            std::to_string(currentCamera.object().instanceId()));
    go->transform().setPosition(transform().position());
    go->transform().setRotation(transform().rotation());
    reflectionCamera = go->addComponent<eng::Camera>();
    reflectionCamera->setEnabled(false);
    go->addComponent<eng::Skybox>();
    // An entry whose reflection camera was destroyed is refilled, which keeps one entry for each
    // drawing camera.
    if (it != m_ReflectionCameras.end())
        it->reflection = reflectionCamera;
    else
        m_ReflectionCameras.push_back({drawing, reflectionCamera});
}

// Copies afresh before each reflection, so changes to the drawing camera carry over. With a skybox
// clear, a source without a sky turns the copy's sky off instead of leaving an old material
// showing.
void MirrorReflection::UpdateCameraModes(const eng::Camera& src, eng::Camera* dest) const {
    if (!dest) return;
    dest->clearFlags = src.clearFlags;
    dest->backgroundColor = src.backgroundColor;
    if (src.clearFlags == eng::CameraClear::Skybox) {
        const auto* sky = src.object().getComponent<eng::Skybox>();
        auto* mysky = dest->object().getComponent<eng::Skybox>();
        if (mysky) {
            if (sky && sky->material) {
                mysky->enabled = true;
                mysky->material = sky->material;
            } else {
                mysky->enabled = false;
            }
        }
    }
    dest->farClipPlane = zFarPlane;
    dest->nearClipPlane = src.nearClipPlane;
    dest->orthographic = src.orthographic;
    dest->fieldOfView = src.fieldOfView;
    dest->setAspect(src.aspect());
    dest->orthographicSize = src.orthographicSize;
}

// Expands x' = x - 2 * (dot(n, x) + d) * n into a matrix, which holds only for a unit normal. For
// the plane (0, 1, 0, -2), m[1][1] is -1 and m[3][1] is 4, so a point at y 5 goes to y -1.
void MirrorReflection::CalculateReflectionMatrix(glm::mat4& m, const glm::vec4& p) {
    // glm is column-major: m[column][row].
    m = glm::mat4(0.0f);
    m[0][0] = 1 - 2 * p.x * p.x;
    m[1][0] = -2 * p.x * p.y;
    m[2][0] = -2 * p.x * p.z;
    m[3][0] = -2 * p.x * p.w;
    m[0][1] = -2 * p.y * p.x;
    m[1][1] = 1 - 2 * p.y * p.y;
    m[2][1] = -2 * p.y * p.z;
    m[3][1] = -2 * p.y * p.w;
    m[0][2] = -2 * p.z * p.x;
    m[1][2] = -2 * p.z * p.y;
    m[2][2] = 1 - 2 * p.z * p.z;
    m[3][2] = -2 * p.z * p.w;
    m[3][3] = 1;
}

// The normal is transformed with w 0, so the view's translation does not touch it. The last
// component makes the plane equation zero at the offset point.
glm::vec4 MirrorReflection::CameraSpacePlane(const eng::Camera& cam, const glm::vec3& pos, const glm::vec3& normal,
                                             float sideSign) const {
    const glm::vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const glm::mat4 m = cam.worldToCameraMatrix();
    const glm::vec3 cpos(m * glm::vec4(offsetPos, 1.0f));
    const glm::vec3 cnormal = glm::normalize(glm::vec3(m * glm::vec4(normal, 0.0f))) * sideSign;
    return {cnormal, -glm::dot(cpos, cnormal)};
}

bool MirrorReflection::CalculateObliqueMatrix(glm::mat4& projection, const glm::vec4& clipPlane) {
    // q is the corner of the far plane, in camera space, on the side the clip plane faces; the
    // scale below makes the new far plane pass through it.
    const glm::vec4 q = glm::inverse(projection) * glm::vec4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
    const float denominator = glm::dot(clipPlane, q);
    // Relative to the sizes: float rounding leaves a tiny remainder where the exact value is zero.
    if (!std::isfinite(denominator) || std::abs(denominator) <= 1e-6f * glm::length(clipPlane) * glm::length(q))
        return false;
    const glm::vec4 c = clipPlane * (2.0f / denominator);
    glm::mat4 bent = projection;
    // The third row becomes c minus the fourth, so z + w is zero for points on the clip plane,
    // which is the near limit. Working on a copy leaves projection untouched on failure.
    for (int j = 0; j < 4; ++j) bent[j][2] = c[j] - projection[j][3];
    if (!finite(bent)) return false;
    projection = bent;
    return true;
}
