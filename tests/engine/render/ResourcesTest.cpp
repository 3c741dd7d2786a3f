/*
 * Exercises the render resource store through its handles: meshes, textures, render textures and
 * materials are added, looked up, changed and removed, and a lookup through a removed handle must
 * give null. Each resource test builds a store of its own, so no slot or cached handle carries
 * over to the next. The matrix tests need no store; they push single points through the projection
 * and view builders and check where those land in clip, camera or texture space.
 */
#include "engine/render/Frame.h"
#include "engine/render/Resources.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace eng::render;

TEST(Resources, PrimitivesAreSharedAndHandlesGoStaleOnRemoval) {
    RenderResources r;
    MeshHandle a = r.primitive(PrimitiveType::Box);
    EXPECT_EQ(a, r.primitive(PrimitiveType::Box));
    EXPECT_NE(a, r.primitive(PrimitiveType::Sphere));
    ASSERT_NE(r.mesh(a), nullptr);
    // Six faces of two triangles each.
    EXPECT_EQ(r.mesh(a)->triangleCount(), 12u);
    EXPECT_TRUE(r.removeMesh(a));
    EXPECT_EQ(r.mesh(a), nullptr);
    MeshHandle b = r.addMesh(meshgen::quad());  // reuses the slot
    EXPECT_EQ(b.index, a.index);
    EXPECT_EQ(r.mesh(a), nullptr);  // the old handle stays absent
    EXPECT_NE(r.mesh(b), nullptr);
    // The mesh removed above was the shared box, so asking for the primitive again has to build a
    // new one instead of returning the cached, now stale handle.
    EXPECT_NE(r.primitive(PrimitiveType::Box), a);
    EXPECT_EQ(r.mesh(MeshHandle{}), nullptr);
}

TEST(Resources, UpdatingAMeshBumpsItsRevision) {
    RenderResources r;
    MeshHandle h = r.addMesh(meshgen::quad());
    uint32_t rev = r.meshRevision(h);
    EXPECT_TRUE(r.updateMesh(h, meshgen::box({2, 2, 2})));
    EXPECT_GT(r.meshRevision(h), rev);
    // A box of size 2 about the origin runs from -1 to 1, so a maximum of 1 shows that the bounds
    // follow the new geometry.
    EXPECT_EQ(r.mesh(h)->bounds.max, glm::vec3(1));
    // A single position with no triangles is refused, and the handle that comes back tests as
    // false.
    Mesh broken;
    broken.positions = {{0, 0, 0}};
    EXPECT_FALSE(r.addMesh(broken));
}

TEST(Resources, TexturesLoadFromPngOncePerPath) {
    Image img(3, 2, 0x102030ffu);
    // The sides differ and only the last pixel is changed, so swapped dimensions or flipped rows
    // and columns would fail the pixel comparison below.
    img.at(2, 1)[0] = 200;
    // The process id in the name keeps test runs that go on side by side from writing over each
    // other's file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("fd_render_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(savePng(path, img));
    RenderResources r;
    TextureHandle t = r.loadTexture(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(r.loadTexture(path), t);
    const Texture* tex = r.texture(t);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->image.pixels, img.pixels);
    std::filesystem::remove(path);
    EXPECT_FALSE(r.loadTexture("/nonexistent.png"));
    EXPECT_TRUE(r.texture(r.whiteTexture()));
    EXPECT_FALSE(r.removeTexture(r.whiteTexture()));
    EXPECT_FALSE(r.updateTexture(r.whiteTexture(), Image(2, 2, 0xff0000ffu)));  // it means "none"
    // After the refused update the texture is still one opaque white pixel, four bytes of 255.
    EXPECT_EQ(r.texture(r.whiteTexture())->image.pixels, std::vector<uint8_t>(4, 255));
}

TEST(Resources, RenderTexturesHaveAColourTexture) {
    RenderResources r;
    RenderTextureHandle rt = r.addRenderTexture(128, 64);
    ASSERT_TRUE(rt);
    TextureHandle colour = r.colorTexture(rt);
    ASSERT_NE(r.texture(colour), nullptr);
    // The link runs both ways: the render texture gives its colour texture, and that texture names
    // the render texture it belongs to.
    EXPECT_EQ(r.texture(colour)->renderTarget, rt);
    EXPECT_FALSE(r.removeTexture(colour));  // it goes with its render texture
    EXPECT_TRUE(r.resizeRenderTexture(rt, 256, 256));
    EXPECT_EQ(r.renderTexture(rt)->width, 256);
    EXPECT_TRUE(r.removeRenderTexture(rt));
    EXPECT_EQ(r.texture(colour), nullptr);
    EXPECT_FALSE(r.addRenderTexture(0, 10));
}

TEST(Resources, MaterialsAreSharedAndHoldNamedProperties) {
    RenderResources r;
    MaterialHandle m = r.addMaterial();
    RenderTextureHandle rt = r.addRenderTexture(64, 64);
    // The pointer leads to the stored material and not to a copy, so the edits below are seen by
    // later lookups of the same handle.
    Material* mat = r.material(m);
    ASSERT_NE(mat, nullptr);
    mat->shader = ShaderKind::Projected;
    mat->setTexture("_ReflectionTex", r.colorTexture(rt));
    glm::mat4 proj = glm::scale(glm::mat4(1), glm::vec3(2));
    mat->setMatrix("_ProjMatrix", proj);
    mat->setFloat("_ProjStrength", 0.5f);
    const RenderResources& cr = r;
    EXPECT_EQ(cr.material(m)->texture("_ReflectionTex"), r.colorTexture(rt));
    EXPECT_EQ(cr.material(m)->matrix("_ProjMatrix"), proj);
    EXPECT_EQ(cr.material(m)->getFloat("_ProjStrength", 1), 0.5f);
    // A matrix that was never set reads as the identity. The float getter takes its fallback from
    // the caller instead, which is why 0.5 and not 1 proves that the stored value was found.
    EXPECT_EQ(cr.material(m)->matrix("_Missing"), glm::mat4(1));
    EXPECT_FALSE(cr.material(m)->hasTexture("_MainTex"));
    EXPECT_TRUE(r.removeMaterial(m));
    EXPECT_EQ(r.material(m), nullptr);
}

TEST(Matrices, PerspectiveAndOrthographicMatchTheClipConventions) {
    glm::mat4 p = perspective(60, 2.0f, 0.5f, 100);
    glm::vec4 nearPoint = p * glm::vec4(0, 0, -0.5f, 1);
    glm::vec4 farPoint = p * glm::vec4(0, 0, -100, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
    // Half of the 60 degree vertical field is 30 degrees, so at depth 10 the top edge lies at
    // tan(30) * 10, about 5.77, and must land on y = 1 after the divide by w.
    glm::vec4 top = p * glm::vec4(0, std::tan(glm::radians(30.0f)) * 10, -10, 1);
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-4f);
    glm::mat4 o = orthographic(5, 2.0f, 0.1f, 50);
    // A half height of 5 with an aspect of 2 gives a half width of 10, so this point is the top
    // right corner of the near plane. No divide is needed, as w stays 1 in an orthographic
    // projection.
    glm::vec4 corner = o * glm::vec4(10, 5, -0.1f, 1);
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.z, -1.0f, 1e-4f);
}

TEST(Matrices, WorldToCameraLooksAlongTheCamerasForward) {
    // Camera at the origin, unrotated: forward is +Z, right is +X.
    glm::mat4 v = worldToCameraMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
    glm::vec4 ahead = v * glm::vec4(1, 2, 5, 1);
    EXPECT_NEAR(ahead.z, -5, 1e-5f);  // in front: negative camera-space z
    EXPECT_NEAR(ahead.x, 1, 1e-5f);
    EXPECT_NEAR(ahead.y, 2, 1e-5f);
    // Turned 90 degrees about Y: forward becomes +X (left-handed), so +X is ahead.
    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    glm::mat4 v2 = worldToCameraMatrix({0, 0, 0}, turn);
    EXPECT_NEAR((v2 * glm::vec4(3, 0, 0, 1)).z, -3, 1e-4f);
    // Texture projection: the view's centre maps to (0.5, 0.5).
    glm::mat4 tp = textureProjectionMatrix(perspective(60, 1, 0.1f, 100), v);
    // A point straight ahead has clip x and y of 0; moving the range -1..1 to 0..1 puts it at 0.5.
    glm::vec4 c = tp * glm::vec4(0, 0, 10, 1);
    EXPECT_NEAR(c.x / c.w, 0.5f, 1e-5f);
    EXPECT_NEAR(c.y / c.w, 0.5f, 1e-5f);
}
