#pragma once
#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Routine.h"

#include <string>

namespace eng {

class Collider;

// The callbacks a behaviour overrides; the engine detects which at addComponent and keeps one
// dense list per frame phase, so idle behaviours cost nothing.
enum Phase : unsigned {
    PhaseUpdate = 1u << 0,
    PhaseLateUpdate = 1u << 1,
    PhasePhysicsStep = 1u << 2,
    PhaseGui = 1u << 3,
};

// Game logic attached to an object. Lifecycle, in order: created (once, when its object is first
// active), enabled (each time it becomes enabled and active in hierarchy), started (once, before
// its first frame update), frame/late/physics updates, disabled, destroyed.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return running_; }
    const ClassInfo& classInfo() const { return *info_; }
    const std::string& className() const { return info_->name; }

    // Calls a named operation of this behaviour's class; an unknown name or a wrong argument is
    // an error line, never a crash. Returns whether it ran.
    bool call(const std::string& operation, const OpArg& arg = {});
    bool hasOperation(const std::string& operation) const;

    // Delayed calls by operation name, counted in game time; they die with the behaviour.
    void invoke(const std::string& operation, double delaySeconds);
    void invokeRepeating(const std::string& operation, double delaySeconds, double repeatSeconds);
    void cancelInvoke(const std::string& operation);
    void cancelInvoke();
    bool isInvoking(const std::string& operation) const;
    bool isInvoking() const;

    // Resumable routines; they stop when the object goes inactive or is destroyed, or on stop.
    RoutineHandle startRoutine(Routine routine);
    RoutineHandle startRoutine(const std::string& operation);  // a named operation returning Routine
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onStarted() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onGui() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}

private:
    friend class Engine;
    const ClassInfo* info_ = nullptr;
    unsigned phases_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool running_ = false;  // enabled and active in hierarchy
    bool startQueued_ = false;
};

// Which callbacks T overrides: an inherited member's pointer type names the base class.
template <class T>
constexpr unsigned phasesOf() {
    unsigned p = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), decltype(&Behaviour::onUpdate)>) p |= PhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), decltype(&Behaviour::onLateUpdate)>) p |= PhaseLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Behaviour::onPhysicsStep)>)
        p |= PhasePhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::onGui), decltype(&Behaviour::onGui)>) p |= PhaseGui;
    return p;
}

}  // namespace eng
