#pragma once
#include "engine/core/Ref.h"

namespace eng {

class Object;
class Transform;
class Engine;
class Services;

// Anything attached to an object. Owned by the Engine; reach it through a Ref when not owned.
class Component {
public:
    virtual ~Component() = default;
    Object& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    Services& services() const;  // the engine's services: store, device, HTTP, URLs, trace, settings
    Handle handle() const { return handle_; }
    bool destroyed() const { return destroyed_; }

    // Called by the engine when its object's activity in the hierarchy changes (non-behaviours).
    virtual void onActivityChanged(bool /*activeInHierarchy*/) {}
    // Called once when the component goes away, before it is freed.
    virtual void onRemoved() {}

private:
    friend class Engine;
    friend class Object;
    Object* object_ = nullptr;
    Engine* engine_ = nullptr;  // kept apart from the object: a freed component may outlive it
    Handle handle_;
    bool destroyed_ = false;
};

}  // namespace eng
