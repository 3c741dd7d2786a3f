#pragma once

namespace eng {

class Rigidbody;

// Something the physics world steps that rides on one of its bodies (the car's vehicle). The
// world drops it when that body leaves the world, and when the world ends.
class BodyAction {
public:
    virtual const Rigidbody* carrier() const = 0;
    // Leave the Bullet world and forget the body; no callbacks.
    virtual void dropFromWorld() = 0;

protected:
    ~BodyAction() = default;
};

}  // namespace eng
