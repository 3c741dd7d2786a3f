#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

class btRigidBody;
class btCompoundShape;

namespace eng {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, over the step
    Acceleration,    // metres per second squared, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once
};

// A simulated body made of the solid colliders on its object. Dynamic bodies write their pose back
// to the transform after each step; kinematic ones follow the transform. Moving the transform of a
// dynamic body by hand teleports it.
class Rigidbody : public Component {
public:
    Rigidbody();  // out of line: the Bullet members are incomplete here
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kg);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);        // keeps upright characters from tipping over
    void setDrag(float linear, float angular);  // fraction of velocity lost per second, 0..1

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const glm::vec3& w);
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();
    bool registered() const { return world_ != nullptr; }

    void onActivityChanged(bool activeInHierarchy) override;
    void onRemoved() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsInternals;
    void refresh();
    void applySettings();

    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    float linearDrag_ = 0, angularDrag_ = 0.05f;
    glm::vec3 velocity_{0}, angularVelocity_{0};  // kept while not registered
    bool removed_ = false;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    int index_ = -1;
    glm::vec3 lastPosition_{0};
    glm::quat lastRotation_{1, 0, 0, 0};
};

}  // namespace eng
