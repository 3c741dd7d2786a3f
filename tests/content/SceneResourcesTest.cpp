#include "content/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

namespace {

struct Live {
    size_t meshes, textures, materials;
};

Live live(eng::RenderSystem& r) {
    return {r.resources().meshSlots().size(), r.resources().textureSlots().size(), r.resources().materialCount()};
}

// After one round through the scenes the shared primitives, textures and colour materials exist;
// later rounds, each scene loaded again, find the live meshes, textures and materials flat.
TEST(SceneResources, SceneChangesLeaveTheLiveMeshesTexturesAndMaterialsFlat) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine engine;
    eng::RenderSystem renderer(engine);
    eng::PhysicsWorld world(engine);
    registerGameScenes(engine);
    const char* scenes[] = {"Main Menu", "Game Play", "GameEpisode2", "Customization", "LevelSelection"};
    auto round = [&] {
        for (const char* scene : scenes) {
            engine.loadScene(scene);
            for (int i = 0; i < 3; ++i) engine.step(1.0 / 60);
            EXPECT_EQ(engine.activeScene(), scene);
        }
        return live(renderer);
    };
    Live first = round();
    EXPECT_GT(first.materials, 0u) << "the scenes were built with graphics";
    for (int again = 0; again < 3; ++again) {
        Live now = round();
        EXPECT_EQ(now.meshes, first.meshes);
        EXPECT_EQ(now.textures, first.textures);
        EXPECT_EQ(now.materials, first.materials);
    }
}

}  // namespace
