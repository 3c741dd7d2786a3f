#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// Walks its object over the navigation mesh toward a destination, avoiding other agents. Moves the
// object every frame; turns it to face where it walks. Stops within `stoppingDistance` of the
// destination and starts again when the destination moves away.
class NavMeshAgent : public Behaviour {
public:
    ~NavMeshAgent() override;
    float speed() const { return speed_; }
    void setSpeed(float metresPerSecond);  // 0 stands still
    float stoppingDistance = 0;
    float acceleration = 8;    // m/s^2
    float angularSpeed = 360;  // degrees per second of turning toward the walk direction
    float radius = 0.3f;
    float height = 1.8f;
    bool updateRotation = true;

    // False (logged) when no walkable point is near the destination.
    bool setDestination(const glm::vec3& target);
    const glm::vec3& destination() const { return destination_; }
    void resetPath();  // forgets the destination and stops
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    // Moves the agent (and its object) to a point at once.
    bool warp(const glm::vec3& position);

    bool hasPath() const;             // has a destination and a path to it
    bool pathPending() const;         // the path is still being planned
    float remainingDistance() const;  // along the path; 0 when there is none
    glm::vec3 velocity() const;
    bool onNavMesh() const { return index_ >= 0; }

    static void describe(ClassInfo& c);
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class Navigation;
    void follow();  // after the crowd moved: the object to the agent, turned toward the walk
    void join();
    void pushParams();
    void requestTarget();

    float speed_ = 3.5f;
    glm::vec3 destination_{0};
    glm::vec3 requested_{0};
    bool hasDestination_ = false;
    bool moving_ = false;  // a move request is live in the crowd
    bool stopped_ = false;
    int index_ = -1;  // in the crowd
    glm::vec3 lastPosition_{0};
};

}  // namespace eng
