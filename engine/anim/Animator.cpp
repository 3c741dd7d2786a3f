/*
 * Poses a rig of named parts from a controller's states. Setters write typed parameters; on each
 * update choosePose asks the controller for a state matching them, and applyFrame blends from the
 * pose before and writes the parts' transforms. The poses are offsets from the rest transforms
 * that findParts records, so it has to run before the first frame is applied.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {
const char* typeName(Animator::ParamType t) {
    switch (t) {
        case Animator::ParamType::Bool: return "bool";
        case Animator::ParamType::Int: return "int";
        case Animator::ParamType::Float: return "float";
        case Animator::ParamType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

void Animator::describe(ClassInfo& c) {
    c.name = "Animator";
    c.operations.add("setTrigger", &Animator::triggerOperation);
    c.operations.add("resetTrigger", &Animator::resetTriggerOperation);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Ends a hold of the old controller, so the new one can choose on the next update. Parameters
    // and the current pose carry over.
    holdLeft_ = 0;
}

// The first write fixes a parameter's type. After setInteger("n", 2), a setFloat("n", 1) is
// refused and the 2 stays.
bool Animator::write(const std::string& name, ParamType type, float value) {
    auto [it, fresh] = params_.try_emplace(name, Param{type, value});
    if (!fresh && it->second.type != type) {
        Log::error("animator on '" + object().name() + "': parameter '" + name + "' is a " + typeName(it->second.type) +
                   ", not a " + typeName(type) + "; left unchanged");
        return false;
    }
    it->second.value = value;
    return true;
}

void Animator::setBool(const std::string& name, bool value) { write(name, ParamType::Bool, value ? 1.0f : 0.0f); }
void Animator::setInteger(const std::string& name, int value) {
    write(name, ParamType::Int, static_cast<float>(value));
}
void Animator::setFloat(const std::string& name, float value) { write(name, ParamType::Float, value); }
void Animator::setTrigger(const std::string& name) { write(name, ParamType::Trigger, 1); }
void Animator::resetTrigger(const std::string& name) { write(name, ParamType::Trigger, 0); }

// False as well for an unknown name or a parameter of another type; asking creates nothing.
bool Animator::isTriggerSet(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.type == ParamType::Trigger && it->second.value != 0;
}

float Animator::numberOf(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.0f : it->second.value;
}

// The nearest descendant of that name, breadth first: a rig may sit under a model's root or nest
// its arms and head in its body. Whatever has an Animator of its own poses itself.
Object* Animator::findPart(const char* name) const {
    std::vector<Object*> level{&object()};
    while (!level.empty()) {
        std::vector<Object*> next;
        for (Object* o : level)
            for (int i = 0; i < o->childCount(); ++i) {
                Object* c = o->child(i);
                if (c->getComponent<Animator>()) continue;
                if (c->name() == name) return c;
                next.push_back(c);
            }
        level = std::move(next);
    }
    return nullptr;
}

void Animator::findParts() {
    for (int p = 0; p < PartCount; ++p) {
        Object* o = findPart(partName(static_cast<PosePart>(p)));
        // A part that is not found stays null, and applyFrame passes over it.
        parts_[p].object = o;
        if (!o) continue;
        parts_[p].restRotation = o->transform().localRotation();
        parts_[p].restPosition = o->transform().localPosition();
    }
    partsFound_ = true;
}

void Animator::onStarted() {
    if (!partsFound_) findParts();
}

void Animator::choosePose() {
    // Triggers set during a hold are not spent; they wait in the parameters until it ends.
    if (holdLeft_ > 0) return;
    const AnimatorController::State* s = controller_->select(*this);
    Pose next = s ? s->pose : controller_->defaultPose();
    if (s) {
        // A trigger is spent by the state it leads into.
        for (const AnimCondition& c : s->when)
            if (c.test == AnimCondition::Test::Triggered) resetTrigger(c.parameter);
        // Set before the equal-pose return below, so re-entering the same pose still spends its
        // triggers and starts the hold anew.
        holdLeft_ = s->holdSeconds;
    }
    if (next == pose_) return;
    previous_ = pose_;
    previousTime_ = poseTime_;
    pose_ = next;
    poseTime_ = 0;
    // Without a cross-fade this starts at 1, which skips the blend and with it the division by
    // crossFadeSeconds.
    fade_ = crossFadeSeconds > 0 ? 0 : 1;
}

void Animator::applyFrame(float dt) {
    PoseFrame now = evaluatePose(pose_, poseTime_);
    if (fade_ < 1) {
        PoseFrame before = evaluatePose(previous_, previousTime_);
        for (int p = 0; p < PartCount; ++p) {
            now[p].degrees = glm::mix(before[p].degrees, now[p].degrees, fade_);
            now[p].offset = glm::mix(before[p].offset, now[p].offset, fade_);
        }
        // Advanced after the mix, so the first frame still shows the old pose: a 0.2 s fade at
        // 0.05 s steps uses the weights 0, 0.25, 0.5 and 0.75.
        fade_ = std::min(1.0f, fade_ + dt / crossFadeSeconds);
    }
    for (int p = 0; p < PartCount; ++p) {
        Object* o = parts_[p].object.get();
        if (!o) continue;
        // Built from the rest transform and not the current one, or the pose would pile up frame
        // by frame.
        o->transform().setLocalRotation(parts_[p].restRotation * glm::quat(glm::radians(now[p].degrees)));
        o->transform().setLocalPosition(parts_[p].restPosition + now[p].offset);
    }
    if (applyRootMotion) transform().translate({0, 0, rootSpeed(pose_) * dt});
}

void Animator::onUpdate() {
    if (!controller_) return;
    if (!partsFound_) findParts();
    // `speed` scales holds, fades and root motion along with the pose time.
    float dt = static_cast<float>(engine().time().deltaTime) * speed;
    // Counted down before choosing, so a hold that runs out in this frame lets the next state in
    // at once.
    holdLeft_ = std::max(0.0f, holdLeft_ - dt);
    choosePose();
    poseTime_ += dt;
    previousTime_ += dt;
    applyFrame(dt);
}

}  // namespace eng
