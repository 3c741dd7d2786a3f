#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

// Holds a character's animation parameters and poses its parts every frame through its
// controller. Parameters keep their values while the controller is taken away; without one the
// parts hold still. A parameter's type is fixed by its first write; writing another type is an
// error line. Reading an unknown parameter gives false / 0.
class Animator : public Behaviour {
public:
    enum class ParamType { Bool, Int, Float, Trigger };

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Null takes the controller away; the same or another one can be put back later.
    void setController(std::shared_ptr<const AnimatorController> controller);
    bool applyRootMotion = false;  // walking poses carry the object forward themselves
    float speed = 1;               // playback rate

    void setBool(const std::string& name, bool value);
    void setInteger(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getBool(const std::string& name) const { return numberOf(name) != 0; }
    int getInteger(const std::string& name) const { return static_cast<int>(numberOf(name)); }
    float getFloat(const std::string& name) const { return numberOf(name); }
    bool isTriggerSet(const std::string& name) const;
    float numberOf(const std::string& name) const;  // any parameter as a number

    Pose pose() const { return pose_; }
    // Blends to the new pose over this many seconds.
    float crossFadeSeconds = 0.2f;
    // The part objects found when it started (null where the character has none).
    Object* part(PosePart p) const { return parts_[p].object.get(); }

    static void describe(ClassInfo& c);
    void onStarted() override;
    void onUpdate() override;

private:
    struct Param {
        ParamType type;
        float value;
    };
    struct Part {
        Ref<Object> object;
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 restPosition{0};
    };
    // Named operations (timeline signals and buttons) take their argument by value.
    void triggerOperation(std::string name) { setTrigger(name); }
    void resetTriggerOperation(std::string name) { resetTrigger(name); }
    bool write(const std::string& name, ParamType type, float value);
    void findParts();
    Object* findPart(const char* name) const;
    void choosePose();
    void applyFrame(float dt);

    std::shared_ptr<const AnimatorController> controller_;
    std::unordered_map<std::string, Param> params_;
    std::array<Part, PartCount> parts_;
    bool partsFound_ = false;
    Pose pose_ = Pose::Idle;
    Pose previous_ = Pose::Idle;
    float poseTime_ = 0, previousTime_ = 0, fade_ = 1;
    float holdLeft_ = 0;
};

}  // namespace eng
