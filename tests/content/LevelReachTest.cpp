#include "ContentTestSupport.h"

#include "engine/nav/NavMesh.h"

namespace {
using content_test::ContentTest;

// Every target that GameManager guides to (the level root's children after the start, as many
// as levels.json lists) can be walked to over the Game Play navigation mesh from the level's
// start; the car's targets too, for the road is part of the mesh.
TEST_F(ContentTest, EveryLevelsTargetsAreReachableOnTheNavigationMeshFromItsStart) {
    eng::DataNode levels = Assets::load("episode1/levels.json")["levels"];
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        build("Game Play", level);
        ASSERT_NE(GameManager::instance, nullptr);
        ASSERT_TRUE(nav->buildFromScene());
        const eng::NavMesh& mesh = *nav->mesh();
        eng::Object* root = GameManager::instance->levels->child(level);
        glm::vec3 start = root->child(0)->transform().position();
        glm::vec3 onMesh;
        ASSERT_TRUE(mesh.nearest(start, onMesh, 0.5f)) << "the start is off the mesh";
        int targets = static_cast<int>(levels[static_cast<size_t>(level)]["targets"].size());
        for (int i = 1; i <= targets; ++i) {
            eng::Object* target = root->child(i);
            glm::vec3 at = target->transform().position();
            SCOPED_TRACE(target->name());
            std::vector<glm::vec3> route = mesh.findPath(start, at);
            ASSERT_FALSE(route.empty()) << "no way from the start";
            // Her trigger reaches a target's box from its edge: the way must end by it.
            glm::vec2 end{route.back().x, route.back().z}, goal{at.x, at.z};
            EXPECT_LT(glm::distance(end, goal), 2.0f) << "the way ends short, at " << end.x << ", " << end.y;
        }
    }
}

}  // namespace
