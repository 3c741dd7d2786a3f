#include "content/CeilingFan.h"

#include "content/PartKit.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "game/effects/PlayCeilingFanAnimation.h"

eng::Object* buildCeilingFan(const PartKit& kit, eng::Object& parent, const glm::vec3& at, bool on) {
    using eng::render::PrimitiveType;
    eng::Object* fan = parent.engine().createObject("CeilingFan", &parent);
    fan->transform().setLocalPosition(at);
    const glm::vec4 wood{0.62f, 0.43f, 0.28f, 1}, brass{0.86f, 0.71f, 0.42f, 1};
    // A household fan: about 1.3 m across, hung a short rod below the ceiling, so from the play
    // camera it reads as a fan over the room rather than a lid on it.
    kit.primitive(fan, "Rod", PrimitiveType::Cylinder, brass, {0, 0.12f, 0}, {0.04f, 0.12f, 0.04f});
    eng::Object* rotor = parent.engine().createObject("Rotor", fan);
    kit.primitive(rotor, "Hub", PrimitiveType::Cylinder, brass, {0, 0, 0}, {0.24f, 0.04f, 0.24f});
    for (int i = 0; i < 4; ++i)
        kit.primitive(rotor, "Blade", PrimitiveType::Box, wood, {0, 0, 0}, {0.14f, 0.02f, 0.52f},
                      {0, 45.f + 90.f * float(i), 0})
            ->transform()
            .setLocalPosition(glm::quat(glm::radians(glm::vec3(0, 45.f + 90.f * float(i), 0))) *
                              glm::vec3(0, 0, 0.38f));
    auto* clips = rotor->addComponent<eng::ClipPlayer>();
    clips->addClip({PlayCeilingFanAnimation::clipName, 1, true, false, {{0, {0, 0, 0}, {}}, {1, {0, 360, 0}, {}}}});
    rotor->addComponent<PlayCeilingFanAnimation>()->TurnFanOn = on;
    return fan;
}
