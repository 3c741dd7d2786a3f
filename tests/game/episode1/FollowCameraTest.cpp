/*
 * Checks a camera that trails the mother, comes in when a solid wall stands behind her and eases
 * back out when the wall goes. Each test builds a scene, may place a wall relative to her facing,
 * runs the simulation and then reads the camera's local position and `reach()`, where 1 means the
 * full offset.
 */
#include "game/episode1/FollowCamera.h"

#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <string>

namespace {

// The mother (her own body and capsule) standing at the origin facing `yaw` degrees, with the
// on-foot camera as her child.
struct CameraScene : PhysicsScene {
    eng::Object* mother = nullptr;
    FollowCamera* follow = nullptr;

    explicit CameraScene(float yaw) {
        floor();
        mother = engine.createObject("Player");
        mother->transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        mother->addComponent<eng::Rigidbody>()->setKinematic(true);
        auto* capsule = mother->addComponent<eng::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.7f);
        // Half the capsule's height, so its bottom rests at her origin on the floor.
        capsule->setCenter({0, 0.85f, 0});
        eng::Object* cam = engine.createObject("PlayerCam");
        cam->setParent(mother, false);
        follow = cam->addComponent<FollowCamera>();
    }
    // A house wall 2.4 tall across her back, `behind` metres behind her.
    eng::Object* wallBehind(float behind, bool trigger = false) {
        // Centred at 1.2, the 2.4 tall box spans from the floor to 2.4. It shares her rotation, so
        // its near face is always `behind` - 0.1 from her.
        glm::vec3 at = mother->transform().transformPoint({0, 1.2f, -behind});
        eng::Object* w = box("Wall", at, {20, 2.4f, 0.2f}, trigger);
        w->transform().setRotation(mother->transform().rotation());
        return w;
    }
    glm::vec3 cameraLocal() const { return follow->transform().localPosition(); }
    // The ray ends at the camera, so a wall beyond it does not count as blocking.
    bool seesHer() const {
        glm::vec3 from = mother->transform().transformPoint(follow->pivot);
        glm::vec3 to = follow->transform().position();
        return !world.raycast(from, to - from, glm::length(to - from), nullptr, eng::Layers::defaultRaycastLayers,
                              false, mother);
    }
};

TEST(FollowCamera, ComesInOverAWallBehindHerAndStaysOutWithoutOne) {
    struct Case {
        std::string name;
        std::optional<float> wall;  // metres behind her
        bool trigger;
        float yaw;
        bool pulledIn;
    };
    const Case cases[] = {
        {"open floor", std::nullopt, false, 0, false},
        {"open floor, turned", std::nullopt, false, 90, false},
        {"wall right behind her", 1.0f, false, 0, true},
        {"wall behind her legs' line of sight", 2.4f, false, 0, true},
        {"wall behind her, turned", 1.0f, false, 135, true},
        {"wall beyond the camera", 7.0f, false, 0, false},
        {"trigger volume behind her", 1.0f, true, 0, false},
    };
    const FollowCamera defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraScene s(c.yaw);
        if (c.wall) s.wallBehind(*c.wall, c.trigger);
        // Long enough for the easing to settle, since the checks below want resting values.
        s.seconds(2);
        glm::vec3 local = s.cameraLocal();
        EXPECT_NEAR(local.y, defaults.offset.y, 1e-4f) << "it keeps its height over her";
        EXPECT_TRUE(s.seesHer());
        if (c.pulledIn) {
            EXPECT_LT(s.follow->reach(), 1);
            // Either in front of the wall's near face or high enough that the line down to her
            // clears its top there.
            float nearFace = *c.wall - 0.1f;
            glm::vec3 pivot = s.follow->pivot;
            if (-local.z > nearFace) {
                // Height of the sight line where it crosses the near face, by similar triangles
                // from the pivot. With the wall at 1 the face is at 0.9, so a camera 1.8 back has
                // half its rise there.
                float height = pivot.y + (local.y - pivot.y) * nearFace / -local.z;
                EXPECT_GT(height, 2.4f) << "over the wall";
            }
        } else {
            EXPECT_NEAR(s.follow->reach(), 1, 1e-3f);
            EXPECT_NEAR(glm::distance(local, defaults.offset), 0, 1e-3f) << "at its full offset";
        }
        // The target turns with her, so it is taken to world space first. A dot product of 0.999
        // allows about 2.5 degrees.
        glm::vec3 toLook =
            glm::normalize(s.mother->transform().transformPoint(defaults.lookAt) - s.follow->transform().position());
        EXPECT_GT(glm::dot(s.follow->transform().forward(), toLook), 0.999f) << "looking at the point ahead of her";
    }
}

TEST(FollowCamera, EasesBackOutOnceTheWallIsGone) {
    CameraScene s(0);
    eng::Object* wall = s.wallBehind(1.0f);
    s.seconds(2);
    float in = s.follow->reach();
    // Starting below 0.6 leaves room under the 0.9 limit, so a jump straight to full reach would
    // show after two frames.
    ASSERT_LT(in, 0.6f);
    s.engine.destroy(wall);
    s.frames(2);
    EXPECT_GT(s.follow->reach(), in);
    EXPECT_LT(s.follow->reach(), 0.9f) << "smoothly, not in one jump";
    s.seconds(4);
    EXPECT_NEAR(s.follow->reach(), 1, 1e-3f);
}

}  // namespace
