#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;

namespace eng {

class PhysicsWorld;
class Rigidbody;

// A collision shape on an object. It takes part in the physics world while it is enabled and its
// object is active in the hierarchy. A trigger reports overlaps instead of colliding. On an object
// with a Rigidbody, a solid collider becomes part of that body; otherwise it follows its transform.
class Collider : public Component {
public:
    Collider();  // out of line: the Bullet members are incomplete here
    ~Collider() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);  // disabling a trigger sends exits for its overlaps at once
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    const glm::vec3& center() const { return center_; }  // local offset of the shape
    void setCenter(const glm::vec3& c);
    // The body this collider is part of, or null.
    Rigidbody* attachedRigidbody() const { return inBody_; }
    // The object of the body this collider moves with (its own body's or an ancestor's), or null.
    const Object* bodyObject() const { return owner_; }
    // Taking part in the physics world right now.
    bool registered() const { return world_ != nullptr; }

    // World-space triangles of the shape (round shapes give their bounding box): navigation input.
    virtual void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const = 0;

    void onActivityChanged(bool activeInHierarchy) override;
    void onRemoved() override;

protected:
    // Bullet shape in local units; the world applies the object's scale.
    virtual btCollisionShape* createShape() = 0;
    // Leaves the world at once, without callbacks; for destructors of shapes that own their data.
    void leaveWorld();
    // Re-registers after a shape parameter changed.
    void shapeChanged();
    // Appends the 12 triangles of a box given by its local centre and half extents.
    void appendBox(const glm::vec3& centre, const glm::vec3& half, std::vector<glm::vec3>& vertices,
                   std::vector<int>& indices) const;

private:
    friend class PhysicsWorld;
    void refresh();

    bool enabled_ = true;
    bool trigger_ = false;
    glm::vec3 center_{0};
    bool removed_ = false;

    // Kept by the physics world while registered.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> standalone_;  // null when part of a body
    Rigidbody* inBody_ = nullptr;
    const Object* owner_ = nullptr;
    int index_ = -1;  // in the world's list of standalone colliders
    glm::vec3 lastPosition_{0}, lastScale_{1};
    glm::quat lastRotation_{1, 0, 0, 0};
};

}  // namespace eng
