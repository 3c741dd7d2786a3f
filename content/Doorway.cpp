#include "content/Doorway.h"

#include "content/PartKit.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/effects/openable_door.h"

#include <string>

namespace {
using eng::render::PrimitiveType;

constexpr float wallHalfThickness = 0.1f, wallHeight = 2.4f, leafThickness = 0.05f, leafHeight = 2.0f;
// Short of a half turn, so the swing always goes the same way round and the open leaf lies almost
// flat on the wall.
constexpr float foldedBack = 175;
}  // namespace

eng::Object* buildDoorway(const PartKit& kit, eng::Object& parent, const eng::DataNode& node) {
    node.allowOnly({"name", "at", "yaw", "width", "side"});
    glm::vec3 at = node["at"].asVec3();
    float width = node.floatOr("width", 2);
    if (width < 1 || width > 4) node["width"].fail("a width from 1 to 4 metres");
    float side = node.floatOr("side", 1) < 0 ? -1.f : 1.f;
    eng::Engine& engine = parent.engine();
    eng::Object* doorway = engine.createObject(node.stringOr("name", "Doorway"), &parent);
    doorway->transform().setLocalPosition(at);
    doorway->transform().setLocalEulerAngles({0, node.floatOr("yaw", 0), 0});

    const glm::vec4 frame{0.79f, 0.64f, 0.49f, 1}, leafColour{0.71f, 0.51f, 0.35f, 1}, knob{0.86f, 0.71f, 0.42f, 1};
    const float half = width / 2;
    // No lintel: the camera looks down over the walls from behind her, and a beam across the top
    // would hide her in every doorway.
    for (float x : {-half, half})
        kit.primitive(doorway, "Jamb", PrimitiveType::Box, frame, {x, wallHeight / 2, 0}, {0.1f, wallHeight, 0.26f});

    const float face = side * (wallHalfThickness + 0.03f), leafWidth = half - 0.07f;
    for (float hand : {-1.f, 1.f}) {
        // The hinge is the leaf's pivot; the leaf reaches from it toward the middle of the opening.
        eng::Object* hinge = engine.createObject(hand < 0 ? "DoorLeft" : "DoorRight", doorway);
        hinge->transform().setLocalPosition({hand * (half - 0.05f), 0, face});
        eng::Object* leaf = kit.primitive(hinge, "Leaf", PrimitiveType::Box, leafColour,
                                          {-hand * leafWidth / 2, 0.02f + leafHeight / 2, 0},
                                          {leafWidth, leafHeight, leafThickness}, {}, "wood");
        // A moving body: it stops the mother when shut, and the navigation mesh leaves it out.
        leaf->addComponent<eng::Rigidbody>()->setKinematic(true);
        leaf->addComponent<eng::BoxCollider>();

        for (float z : {-1.f, 1.f})
            kit.primitive(hinge, "Knob", PrimitiveType::Sphere, knob,
                          {-hand * (leafWidth - 0.1f), 1.0f, z * (leafThickness / 2 + 0.03f)}, glm::vec3(0.07f));
        // The hand is near anywhere in the doorway and within an arm's length either side of it, so
        // E at a task spot a little way into the room does not also swing the door. Centred on the
        // hinge, the box covers the same ground whether the leaf is shut or folded back.
        auto* reach = hinge->addComponent<eng::BoxCollider>();
        reach->setTrigger(true);
        reach->setSize({2.4f, 2.2f, 1.2f});
        reach->setCenter({0, 1.1f, 0});
        auto* door = hinge->addComponent<openable_door>();
        // Folding back through the side the leaves hang on: the left leaf turns one way, the right
        // the other.
        door->DoorOpenAngle = hand * side * foldedBack;
        door->DoorCloseAngle = 0;
        door->open = true;
        hinge->transform().setLocalEulerAngles({0, door->DoorOpenAngle, 0});
    }
    return doorway;
}
