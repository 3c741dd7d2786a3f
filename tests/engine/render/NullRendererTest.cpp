/*
 * Runs frames through the null renderer and the frame planner and checks what would be drawn,
 * without needing a window or a GPU. The fixture holds the resources, a renderer built on them and
 * a frame with one camera; a test adds draws to the frame, renders it and reads the counts from
 * stats(). Where the counts are too coarse, as for lighting, order or instance colours, the test
 * calls FramePlanner itself and looks into the ViewPlan it fills. GoogleTest builds a new fixture
 * for each test, but cases looped over inside one test share the frame, so they clear or replace
 * what the previous case left.
 */
#include "engine/render/Renderer.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>

using namespace eng::render;

namespace {

class NullRendering : public ::testing::Test {
protected:
    NullRendering() : renderer(res) {
        box = res.primitive(PrimitiveType::Box);
        sphere = res.primitive(PrimitiveType::Sphere);
        // The two materials differ in name and colour but not in shader or texture, so their draws
        // can share a batch.
        red = res.addMaterial(Material{.name = "red", .color = {1, 0, 0, 1}});
        blue = res.addMaterial(Material{.name = "blue", .color = {0, 0, 1, 1}});
        frame.cameras.push_back(camera());
    }
    // Looking along +Z from z = -20.
    static CameraView camera() {
        CameraView c;
        // glm::quat takes w first, so this is the identity rotation.
        c.view = worldToCameraMatrix({0, 0, -20}, glm::quat(1, 0, 0, 0));
        // With near 0.1 and far 100 seen from z = -20, the visible depth runs from z = -19.9 to z
        // = 80.
        c.projection = perspective(60, 16.0f / 9.0f, 0.1f, 100);
        return c;
    }
    void addDraw(MeshHandle mesh, MaterialHandle mat, glm::vec3 pos, uint8_t layer = 0) {
        frame.meshes.push_back({mesh, mat, glm::translate(glm::mat4(1), pos), glm::vec4(1), layer});
    }
    size_t tris(MeshHandle m) { return res.mesh(m)->triangleCount(); }

    // Must stay declared before renderer: members are initialised in declaration order, and the
    // constructor hands res to the renderer. Resources that a test adds later are seen by it too.
    RenderResources res;
    NullRenderer renderer;
    Frame frame;
    MeshHandle box, sphere;
    MaterialHandle red, blue;
};

}  // namespace

TEST_F(NullRendering, DrawsNothingOnAnEmptyFrame) {
    frame.cameras.clear();
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    EXPECT_EQ(renderer.stats().cameras, 0);
    EXPECT_TRUE(renderer.isNull());
    // A frame without cameras still counts as rendered.
    EXPECT_EQ(renderer.framesRendered(), 1u);
}

TEST_F(NullRendering, InstancesShareOneDrawCallPerMeshAndTexture) {
    // x and y run from -5 to 4, well inside the view at 20 units, so nothing is culled.
    for (int i = 0; i < 100; ++i) addDraw(box, i % 2 ? red : blue, {float(i % 10) - 5, float(i / 10) - 5, 0});
    for (int i = 0; i < 50; ++i) addDraw(sphere, red, {float(i % 10) - 5, float(i / 10), 2});
    renderer.render(frame);
    const RenderStats& s = renderer.stats();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.meshDraws, 150);
    EXPECT_EQ(s.meshBatches, 2);  // colours are per instance: materials of one shader and texture batch
    EXPECT_EQ(s.drawCalls, 2);
    // Counts the full sphere mesh, so at 22 units the spheres must still be above the frame's
    // default size for coarse meshes.
    EXPECT_EQ(s.triangles, 100 * tris(box) + 50 * tris(sphere));
    EXPECT_EQ(s.culled, 0);
}

TEST_F(NullRendering, TexturesShadersAndProjectedMaterialsSplitBatches) {
    TextureHandle tex = res.addTexture(Image(4, 4));
    MaterialHandle textured = res.addMaterial(Material{.mainTexture = tex});
    MaterialHandle unlit = res.addMaterial(Material{.shader = ShaderKind::Unlit});
    MaterialHandle mirrorA = res.addMaterial(Material{.shader = ShaderKind::Projected});
    MaterialHandle mirrorB = res.addMaterial(Material{.shader = ShaderKind::Projected});
    // A planar mirror's material carries its own matrix: one batch per material too.
    MaterialHandle planarA = res.addMaterial(Material{.shader = ShaderKind::Mirror});
    MaterialHandle planarB = res.addMaterial(Material{.shader = ShaderKind::Mirror});
    // Ten draws make seven batches: red twice, textured twice and planarA twice are joined, while
    // unlit, mirrorA, mirrorB and planarB stand alone. The repeats are not adjacent, so opaque
    // draws are grouped whatever order they were added in.
    for (MaterialHandle m : {red, textured, unlit, mirrorA, mirrorB, red, textured, planarA, planarB, planarA})
        addDraw(box, m, {0, 0, 0});
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().meshBatches, 7);
    EXPECT_EQ(renderer.stats().meshDraws, 10);
}

TEST_F(NullRendering, TheCullingMaskHidesLayers) {
    addDraw(box, red, {0, 0, 0}, 0);
    addDraw(box, red, {1, 0, 0}, 5);
    addDraw(box, red, {2, 0, 0}, 31);
    // One bit per layer: this clears bit 5, so layers 0 and 31 stay visible. The same frame is
    // then rendered again with other masks, which works because the counts start afresh with each
    // render.
    frame.cameras[0].cullingMask = ~(1u << 5);
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().meshDraws, 2);
    frame.cameras[0].cullingMask = 1u << 5;
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().meshDraws, 1);
    frame.cameras[0].cullingMask = 0;
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().meshDraws, 0);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
}

TEST_F(NullRendering, DrawsOutsideTheFrustumAreCulled) {
    addDraw(box, red, {0, 0, 0});
    addDraw(box, red, {0, 0, -40});  // behind the camera
    addDraw(box, red, {500, 0, 0});  // far to the side
    addDraw(box, red, {0, 0, 200});  // past the far plane
    // The camera is at z = -20, so the last box is 220 units away, against a far plane at 100.
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().meshDraws, 1);
    EXPECT_EQ(renderer.stats().culled, 3);
}

TEST_F(NullRendering, EachCameraCountsAndTargetsAreCounted) {
    addDraw(box, red, {0, 0, 0});
    RenderTextureHandle rt = res.addRenderTexture(256, 256);
    CameraView mirror = camera();
    mirror.target = rt;
    mirror.invertCulling = true;
    // Inserted in front, so the view into the texture comes before the screen's view in the list.
    frame.cameras.insert(frame.cameras.begin(), mirror);
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().cameras, 2);
    // One box seen by two cameras counts as two draws.
    EXPECT_EQ(renderer.stats().meshDraws, 2);
    EXPECT_EQ(renderer.stats().renderTargetSwitches, 1);
    // The frame still holds the camera with the removed handle; the renderer has to notice and
    // skip that view.
    res.removeRenderTexture(rt);
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().cameras, 1);  // a removed target draws nothing
}

// A view is left out only when a later one of the same target clears its colour over all of it:
// a camera riding along under a full-screen one costs nothing, an overlay or a split screen stays.
TEST_F(NullRendering, AViewCoveredByALaterFullColourClearIsNotDrawn) {
    // drawn is the number of the two views that remain: 1 when the later view hides the first, 2
    // when both show.
    struct Case {
        const char* name;
        ClearMode clear;
        ViewportRect viewport;
        bool toTarget;
        int drawn;
    };
    // Viewports are x, y, width and height as fractions of the target. {-0.1, -0.1, 1.2, 1.2} runs
    // from -0.1 to 1.1 and so covers 0 to 1, while {0.5, 0, 0.5, 1} leaves the left half
    // uncovered.
    const Case cases[] = {
        {"full-screen colour clear", ClearMode::Color, {0, 0, 1, 1}, false, 1},
        {"viewport past the screen's edges", ClearMode::Color, {-0.1f, -0.1f, 1.2f, 1.2f}, false, 1},
        {"depth-only clear (an overlay)", ClearMode::DepthOnly, {0, 0, 1, 1}, false, 2},
        {"no clear", ClearMode::Nothing, {0, 0, 1, 1}, false, 2},
        {"half the screen", ClearMode::Color, {0.5f, 0, 0.5f, 1}, false, 2},
        {"another target", ClearMode::Color, {0, 0, 1, 1}, true, 2},
    };
    addDraw(box, red, {0, 0, 0});
    const RenderTextureHandle rt = res.addRenderTexture(64, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraView later = camera();
        later.clear = c.clear;
        later.viewport = c.viewport;
        if (c.toTarget) later.target = rt;
        // Replaces the whole list, so the previous case's views are gone. The order matters: index
        // 0 is the view that may be covered by index 1.
        frame.cameras = {camera(), later};
        renderer.render(frame);
        EXPECT_EQ(renderer.stats().cameras, c.drawn);
        EXPECT_EQ(renderer.stats().meshDraws, c.drawn);
        EXPECT_EQ(hiddenByLaterView(frame, 0), c.drawn == 1);
        EXPECT_FALSE(hiddenByLaterView(frame, 1)) << "the last view always shows";
    }
}

TEST_F(NullRendering, TransparentDrawsAreBatchedOnlyWhenAdjacentBackToFront) {
    // The two glass boxes share mesh and material, but the sphere lies between them in depth.
    // Joining them would break the back-to-front order that blending needs.
    MaterialHandle glass = res.addMaterial(Material{.blend = BlendMode::Transparent, .color = {1, 1, 1, 0.5f}});
    addDraw(box, glass, {0, 0, 0});
    addDraw(sphere, glass, {0, 0, 1});
    addDraw(box, glass, {0, 0, 2});
    addDraw(box, red, {0, 0, 3});
    renderer.render(frame);
    // The opaque box, then sorted: box (z 2), sphere (z 1), box (z 0).
    EXPECT_EQ(renderer.stats().meshBatches, 4);
}

TEST_F(NullRendering, MissingMeshesAndMaterialsDoNotCrash) {
    MeshHandle gone = res.addMesh(meshgen::quad());
    // The handle was valid once, so this covers a stale handle rather than an empty one. Its draw
    // is left out of meshDraws.
    res.removeMesh(gone);
    addDraw(gone, red, {0, 0, 0});
    addDraw(box, MaterialHandle{}, {0, 0, 0});  // no material: the default white lit one
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().meshDraws, 1);
}

TEST_F(NullRendering, SpritesAreCountedPerCamera) {
    frame.sprites.push_back(SpriteDraw{.position = {0, 0, 0}});
    frame.sprites.push_back(SpriteDraw{.position = {1, 0, 0}});
    frame.sprites.push_back(SpriteDraw{.position = {1, 0, 0}, .layer = 3});
    // Bit 0 alone: the two sprites on the default layer 0 are drawn and the one on layer 3 is not.
    frame.cameras[0].cullingMask = 1;
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().sprites, 2);
    EXPECT_EQ(renderer.stats().spriteBatches, 1);
    EXPECT_EQ(renderer.stats().drawCalls, 1);
}

TEST_F(NullRendering, UiRectsAndTextAreCounted) {
    if (!std::filesystem::exists(RenderResources::kDefaultFontPath)) GTEST_SKIP() << "no DejaVu Sans";
    // UI needs no camera. Without one, drawCalls holds nothing but the UI's own calls.
    frame.cameras.clear();
    for (int i = 0; i < 3; ++i) frame.addUiRect(UiRect{.rect = {float(i) * 50, 0, 40, 40}});
    frame.addUiText(UiText{.text = "Hi there", .rect = {0, 100, 400, 50}});
    frame.addUiRect(UiRect{.rect = {0, 200, 40, 40}});
    renderer.render(frame);
    const RenderStats& s = renderer.stats();
    EXPECT_EQ(s.uiRects, 4);
    EXPECT_EQ(s.uiTexts, 1);
    EXPECT_EQ(s.uiGlyphs, 7);     // the space draws nothing
    EXPECT_EQ(s.uiDrawCalls, 2);  // rects, then the text and the rect after it from its atlas page
    EXPECT_EQ(s.drawCalls, 2);
}

TEST_F(NullRendering, PerPixelLightCountIsStored) {
    renderer.setPerPixelLightCount(4);
    EXPECT_EQ(renderer.perPixelLightCount(), 4);
    // Negative counts are clamped to zero.
    renderer.setPerPixelLightCount(-1);
    EXPECT_EQ(renderer.perPixelLightCount(), 0);
}

TEST_F(NullRendering, FarRoundPrimitivesDrawTheirCoarseMesh) {
    // Without a level argument the first coarse level is returned; 2 asks for the coarser one.
    MeshHandle coarse = res.coarseVersion(sphere), coarsest = res.coarseVersion(sphere, 2);
    ASSERT_TRUE(coarse);
    ASSERT_TRUE(coarsest);
    // Less than a third of the sphere's triangles, and then less than half of that, so the
    // coarsest has under a sixth.
    EXPECT_LT(tris(coarse) * 3, tris(sphere));
    EXPECT_LT(tris(coarsest) * 2, tris(coarse));
    EXPECT_FALSE(res.coarseVersion(box));  // flat shapes have no coarse version
    EXPECT_FALSE(res.coarseVersion(sphere, 3));
    // The two limits are sizes on screen in pixels; below a limit its level is used. With 24 and
    // 12, a size from 12 up to 24 draws the first level. A first limit of 0 turns off both levels,
    // even with the second at 12. At z = 80 the sphere's centre lies on the far plane, but its
    // near half is inside, so it is not culled.
    struct Case {
        float z;
        float coarseBelowPixels, coarsestBelowPixels;
        uint64_t triangles;
    } cases[] = {
        {-15, 24, 12, tris(sphere)},   // 5 units away: about 90 pixels across
        {15, 24, 12, tris(coarse)},    // 35 units away: about 30 across
        {80, 24, 12, tris(coarsest)},  // 100 units away: a few pixels
        {80, 24, 0, tris(coarse)},     // the coarsest level off
        {80, 0, 12, tris(sphere)},     // the setting off
    };
    for (const Case& c : cases) {
        frame.meshes.clear();
        frame.coarseBelowPixels = c.coarseBelowPixels;
        frame.coarsestBelowPixels = c.coarsestBelowPixels;
        addDraw(sphere, red, {0, 0, c.z});
        renderer.render(frame);
        EXPECT_EQ(renderer.stats().triangles, c.triangles) << "z " << c.z;
        // The coarse mesh replaces the full one; it is not drawn in addition.
        EXPECT_EQ(renderer.stats().meshDraws, 1);
    }
}

TEST_F(NullRendering, SmallOrFlatFacedOneSidedLitDrawsAreLitPerVertex) {
    MaterialHandle twoSided = res.addMaterial(Material{.doubleSided = true});
    MaterialHandle unlit = res.addMaterial(Material{.shader = ShaderKind::Unlit});
    struct Case {
        MeshHandle mesh;
        MaterialHandle material;
        float z;
        bool vertexLit;
    } cases[] = {
        {sphere, red, -15, false},                               // about 90 pixels across: per pixel
        {sphere, red, 80, true},                                 // a few pixels
        {box, red, -15, true},                                   // flat faces: exact per vertex at any size
        {box, twoSided, -15, false},                             // back faces need the per-pixel flip
        {sphere, twoSided, 80, false}, {box, unlit, 80, false},  // nothing to light
    };
    // RenderStats does not tell how a batch is lit, so the planner is called directly. One plan
    // serves all the cases: plan() replaces its contents, as the size check of 1 in each round
    // shows.
    FramePlanner planner;
    ViewPlan plan;
    for (const Case& c : cases) {
        frame.meshes.clear();
        addDraw(c.mesh, c.material, {0, 0, c.z});
        planner.plan(frame, frame.cameras[0], res, plan);
        ASSERT_EQ(plan.batches.size(), 1u);
        EXPECT_EQ(plan.batches[0].vertexLit, c.vertexLit) << "z " << c.z << " mesh " << c.mesh.index;
    }
    // Lit per vertex and per pixel, the same mesh makes two batches.
    frame.meshes.clear();
    addDraw(sphere, red, {0, 0, -15});
    addDraw(sphere, red, {0, 0, 80});
    // Keeps the far sphere on the full mesh. With a coarse mesh there would be two batches anyway,
    // and the test would say nothing about lighting.
    frame.coarseBelowPixels = 0;
    planner.plan(frame, frame.cameras[0], res, plan);
    EXPECT_EQ(plan.batches.size(), 2u);
}

TEST_F(NullRendering, OpaqueBatchesAndTheirInstancesRunFrontToBack) {
    for (float z : {30.0f, 0.0f, 20.0f}) addDraw(box, red, {0, 0, z});
    for (float z : {25.0f, -10.0f}) addDraw(sphere, red, {2, 0, z});
    // With both size limits at 0, distance changes neither the mesh nor the lighting, so the
    // spheres stay in one batch and distance affects nothing but the order.
    frame.coarseBelowPixels = 0;
    frame.vertexLitBelowPixels = 0;
    FramePlanner planner;
    ViewPlan plan;
    planner.plan(frame, frame.cameras[0], res, plan);
    ASSERT_EQ(plan.batches.size(), 2u);
    // The nearest sphere is at z = -10, 10 units from the camera; the nearest box is at z = 0, 20
    // units away.
    EXPECT_EQ(plan.batches[0].mesh, sphere) << "the batch with the nearest draw goes first";
    EXPECT_EQ(plan.batches[1].mesh, box);
    std::vector<float> sphereZ, boxZ;
    // Batches share one instance array: a batch owns instanceCount entries from firstInstance on.
    // Column 3 of a glm matrix is its translation, so model[3].z is the position given to
    // addDraw().
    for (uint32_t i = 0; i < plan.batches[0].instanceCount; ++i)
        sphereZ.push_back(plan.instances[plan.batches[0].firstInstance + i].model[3].z);
    for (uint32_t i = 0; i < plan.batches[1].instanceCount; ++i)
        boxZ.push_back(plan.instances[plan.batches[1].firstInstance + i].model[3].z);
    EXPECT_EQ(sphereZ, (std::vector<float>{-10, 25}));
    EXPECT_EQ(boxZ, (std::vector<float>{0, 20, 30}));
}

TEST_F(NullRendering, ADrawRectCullsWhatLiesOutsideItAndViewsUseTheirOwnMaterials) {
    addDraw(box, red, {-6, 0, 0});  // the left of the view
    addDraw(box, red, {6, 0, 0});   // the right
    // The right half of the view, as x, y, width and height. The box at x = -6 lies wholly in the
    // other half and counts as culled.
    frame.cameras[0].drawRect = {0.5f, 0, 0.5f, 1};
    renderer.render(frame);
    EXPECT_EQ(renderer.stats().meshDraws, 1);
    EXPECT_EQ(renderer.stats().culled, 1);

    // A view's own copy of a material decides how it draws there: transparent in the second view.
    frame.cameras[0].drawRect = {};
    frame.cameras.push_back(camera());
    // A copy, so lowering its alpha leaves the shared material opaque. Alpha below 1 is enough to
    // make a draw transparent here; blend is not touched.
    Material glassy = *res.material(red);
    glassy.color.a = 0.5f;
    frame.viewMaterials.push_back({red, glassy});
    // The frame keeps one list of view materials, and a camera names its own run in it by first
    // index and count. The first camera names none, so it keeps the shared material.
    frame.cameras[1].firstViewMaterial = 0;
    frame.cameras[1].viewMaterialCount = 1;
    FramePlanner planner;
    ViewPlan plan;
    planner.plan(frame, frame.cameras[0], res, plan);
    ASSERT_EQ(plan.batches.size(), 1u);
    EXPECT_FALSE(plan.batches[0].transparent);
    planner.plan(frame, frame.cameras[1], res, plan);
    ASSERT_FALSE(plan.batches.empty());
    EXPECT_TRUE(plan.batches[0].transparent);
    EXPECT_EQ(viewMaterial(frame, frame.cameras[1], red, res)->color.a, 0.5f);
    // Compares pointers: with no copy for this view, the lookup returns the shared material
    // itself. The same holds for blue, which the second camera's run does not contain.
    EXPECT_EQ(viewMaterial(frame, frame.cameras[0], red, res), res.material(red));
    EXPECT_EQ(viewMaterial(frame, frame.cameras[1], blue, res), res.material(blue));
}

// World-mapped surfaces batch apart from mesh-uv ones of the same texture; a far one, too small
// for its detail, draws its texture's mean colour untextured and batches with plain colours.
TEST_F(NullRendering, WorldMappedSurfacesBatchApartAndFarOnesDrawTheirMeanColour) {
    // A uniform grey of 0x80 = 128 in each colour channel, so the texture's mean is known exactly:
    // 128 / 255.
    Image half(4, 4, 0x808080ffu);
    TextureHandle grey = res.addTexture(half);
    MaterialHandle onMesh = res.addMaterial(Material{.color = {1, 1, 1, 1}, .mainTexture = grey});
    MaterialHandle inWorld =
        res.addMaterial(Material{.color = {1, 0.5f, 1, 1}, .mainTexture = grey, .worldMapped = true});
    addDraw(box, onMesh, {0, 0, -10});
    addDraw(box, inWorld, {1, 0, -10});
    addDraw(box, inWorld, {0, 0, 60});  // a few pixels across
    addDraw(box, red, {-1, 0, 60});
    FramePlanner planner;
    ViewPlan plan;
    planner.plan(frame, frame.cameras[0], res, plan);
    // The near mesh-uv box, the near world-mapped box, and one batch for the far box and the red
    // one, which both use the white texture.
    ASSERT_EQ(plan.batches.size(), 3u);
    int worldBatches = 0, plainDraws = 0;
    for (const DrawBatch& b : plan.batches) {
        // A bool adds 0 or 1, so this counts the batches.
        worldBatches += b.worldMapped;
        if (b.texture == res.whiteTexture()) {
            plainDraws += int(b.instanceCount);
            EXPECT_FALSE(b.worldMapped);
        }
    }
    EXPECT_EQ(worldBatches, 1);
    EXPECT_EQ(plainDraws, 2);
    bool sawMean = false;
    // The material's (1, 0.5, 1) times the mean 128 / 255 gives (128, 64, 128) / 255, about
    // (0.502, 0.251, 0.502). The colour travels with the instance, which is why this draw can join
    // a batch of plain ones.
    for (const InstanceData& inst : plan.instances)
        sawMean = sawMean ||
                  glm::all(glm::epsilonEqual(inst.color, glm::vec4(128 / 255.0f, 64 / 255.0f, 128 / 255.0f, 1), 1e-3f));
    EXPECT_TRUE(sawMean) << "the far draw's colour is its material's times the texture's mean";
}

// The sun's casters: opaque Lit and Projected draws whose material casts, one batch per mesh
// whatever their materials; no transparent, unlit or non-casting draws, no sprites.
TEST_F(NullRendering, ShadowCastersAreOpaqueLitDrawsBatchedByMeshAlone) {
    MaterialHandle glass = res.addMaterial(Material{.color = {1, 1, 1, 0.5f}});
    MaterialHandle unlit = res.addMaterial(Material{.shader = ShaderKind::Unlit});
    MaterialHandle noShadow = res.addMaterial(Material{.castShadows = false});
    MaterialHandle wood = res.addMaterial(Material{.mainTexture = res.proceduralTexture("wood"), .worldMapped = true});
    // Of the six boxes, red, blue and wood cast; with the sphere that makes 4 instances. Wood's
    // texture and world mapping do not split the box batch.
    for (MaterialHandle m : {red, blue, wood, glass, unlit, noShadow}) addDraw(box, m, {0, 0, 0});
    addDraw(sphere, red, {1, 0, 0});
    frame.sprites.push_back(SpriteDraw{});
    FramePlanner planner;
    ViewPlan plan;
    planner.planCasters(frame, frame.cameras[0], res, plan);
    ASSERT_EQ(plan.batches.size(), 2u);
    // Summed over both batches, so the check does not depend on which mesh comes first.
    EXPECT_EQ(plan.batches[0].instanceCount + plan.batches[1].instanceCount, 4u);
    EXPECT_TRUE(plan.spriteBatches.empty());
}
