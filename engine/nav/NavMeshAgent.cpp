/*
 * Ties an object to one agent slot in the crowd that Navigation owns. Navigation calls join when
 * it has a mesh, and follow after the crowd has moved, which copies the agent's position onto the
 * object. index_ is -1 while there is no slot, but the destination is kept regardless, so a new
 * slot can ask for the same path again. moving_ has to change together with the crowd's move
 * request, since the path queries and the stop and restart logic in follow rely on it.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// A destination that moves less than this is not planned again (followers set one every frame).
constexpr float replanDistance = 0.25f;

// Height is ignored, so a target 1.8 m straight above the agent is at distance 0.
float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // The engine's teardown frees behaviours without disabling them first.
    if (Navigation* nav = engine().system<Navigation>()) nav->remove(*this);
}

void NavMeshAgent::describe(ClassInfo& c) {
    c.name = "NavMeshAgent";
    c.operations.add("setSpeed", &NavMeshAgent::setSpeed);
    c.operations.add("setStopped", &NavMeshAgent::setStopped);
    c.operations.add("resetPath", &NavMeshAgent::resetPath);
}

void NavMeshAgent::onEnabled() {
    // With no mesh yet, add only lists the agent; it joins the crowd when Navigation adopts one.
    if (Navigation* nav = engine().system<Navigation>())
        nav->add(*this);
    else
        Log::error("navigation agent on '" + object().name() + "' has no Navigation to walk on");
}

void NavMeshAgent::onDisabled() {
    // The destination is kept, so enabling the agent again resumes the walk through join.
    if (Navigation* nav = engine().system<Navigation>()) nav->remove(*this);
    moving_ = false;
}

void NavMeshAgent::join() {
    Navigation* nav = engine().system<Navigation>();
    glm::vec3 p;
    if (!nav->nearest(transform().position(), p)) {
        Log::warning("navigation agent on '" + object().name() + "' is not near the navigation mesh; it stands still");
        return;
    }
    dtCrowdAgentParams params{};
    // The slot is taken with zeroed parameters because pushParams needs index_ to send the real
    // ones.
    index_ = nav->crowd()->addAgent(&p.x, &params);
    if (index_ < 0) {
        Log::error("navigation agent on '" + object().name() + "' does not fit in the crowd (64 agents at most)");
        return;
    }
    pushParams();
    transform().setPosition(p);
    // Read back after the snap, so follow does not take this move for one made by something else.
    lastPosition_ = transform().position();
    moving_ = false;
    if (hasDestination_ && !stopped_) requestTarget();
}

// Copies the public fields into the crowd. A changed radius, height or acceleration takes effect
// only at the next join or setSpeed.
void NavMeshAgent::pushParams() {
    if (index_ < 0) return;
    dtCrowdAgentParams params{};
    params.radius = radius;
    params.height = height;
    params.maxAcceleration = acceleration;
    params.maxSpeed = speed_;
    // The default radius of 0.3 gives 3.6 m here and 9 m for path optimization.
    params.collisionQueryRange = radius * 12;
    params.pathOptimizationRange = radius * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 3;
    engine().system<Navigation>()->crowd()->updateAgentParameters(index_, &params);
}

void NavMeshAgent::setSpeed(float metresPerSecond) {
    speed_ = std::max(0.0f, metresPerSecond);
    pushParams();
}

// Needs a valid index_, which callers check first. When no polygon is found near the destination,
// moving_ and requested_ stay as they were.
void NavMeshAgent::requestTarget() {
    dtCrowd* crowd = engine().system<Navigation>()->crowd();
    dtPolyRef ref = 0;
    float p[3];
    crowd->getNavMeshQuery()->findNearestPoly(&destination_.x, crowd->getQueryHalfExtents(), crowd->getFilter(0), &ref,
                                              p);
    if (!ref) return;
    crowd->requestMoveTarget(index_, ref, p);
    requested_ = destination_;
    moving_ = true;
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    Navigation* nav = engine().system<Navigation>();
    glm::vec3 snapped;
    if (nav && nav->mesh() && !nav->nearest(target, snapped, 4)) {
        Log::warning("navigation agent on '" + object().name() + "' got a destination off the navigation mesh");
        return false;
    }
    // Measured from the last requested point, not the last one set, so slow drift adds up: steps
    // of 0.1 m trigger a new plan on the third, at 0.3 m.
    bool fresh = !hasDestination_ || glm::distance(target, requested_) > replanDistance;
    destination_ = target;
    hasDestination_ = true;
    // An agent that has no slot or is stopped only stores the target; join or setStopped(false)
    // requests it later.
    if (index_ >= 0 && !stopped_ && (fresh || !moving_) &&
        flatDistance(transform().position(), target) > stoppingDistance)
        requestTarget();
    return true;
}

void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    if (index_ >= 0) engine().system<Navigation>()->crowd()->resetMoveTarget(index_);
    moving_ = false;
}

void NavMeshAgent::setStopped(bool stopped) {
    stopped_ = stopped;
    if (index_ < 0) return;
    if (stopped) {
        engine().system<Navigation>()->crowd()->resetMoveTarget(index_);
        moving_ = false;
    } else if (hasDestination_) {
        requestTarget();
    }
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    Navigation* nav = engine().system<Navigation>();
    transform().setPosition(position);
    if (!nav || !nav->mesh()) return false;
    // The old slot is given up and join takes a new one, snapped from the position just set. Off
    // the mesh the agent is left without a slot.
    if (index_ >= 0) nav->crowd()->removeAgent(index_);
    index_ = -1;
    join();
    return index_ >= 0;
}

bool NavMeshAgent::pathPending() const {
    if (index_ < 0 || !moving_) return false;
    unsigned char s = engine().system<Navigation>()->crowd()->getAgent(index_)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    if (index_ < 0 || !moving_) return false;
    const dtCrowdAgent* ag = engine().system<Navigation>()->crowd()->getAgent(index_);
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    // Without a finished path this is the straight distance over the ground, not the walking
    // distance.
    if (!hasPath()) return flatDistance(lastPosition_, destination_);
    dtCrowd* crowd = engine().system<Navigation>()->crowd();
    const dtCrowdAgent* ag = crowd->getAgent(index_);
    constexpr int maxCorners = 32;
    float corners[maxCorners * 3];
    int n = 0;
    // At most 32 corners are returned, so a path with more is measured only up to the last of
    // them.
    crowd->getNavMeshQuery()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                               ag->corridor.getPathCount(), corners, nullptr, nullptr, &n, maxCorners);
    float total = 0;
    glm::vec3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
    for (int i = 0; i < n; ++i) {
        glm::vec3 to(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        total += glm::distance(from, to);
        from = to;
    }
    return total;
}

glm::vec3 NavMeshAgent::velocity() const {
    if (index_ < 0) return glm::vec3(0);
    const float* v = engine().system<Navigation>()->crowd()->getAgent(index_)->vel;
    return {v[0], v[1], v[2]};
}

void NavMeshAgent::follow() {
    Navigation* nav = engine().system<Navigation>();
    if (index_ < 0) return;
    // Something else moved the object (a level start, a cutscene): carry on from there.
    if (glm::distance(transform().position(), lastPosition_) > 0.01f && !warp(transform().position())) return;

    // Fetched after the possible warp above, which changes index_.
    dtCrowd* crowd = nav->crowd();
    const dtCrowdAgent* ag = crowd->getAgent(index_);
    glm::vec3 p(ag->npos[0], ag->npos[1], ag->npos[2]);
    transform().setPosition(p);
    lastPosition_ = transform().position();

    // Dropping the vertical part keeps the object upright on slopes.
    glm::vec3 v(ag->vel[0], 0, ag->vel[2]);
    float dt = static_cast<float>(engine().time().deltaTime);
    if (updateRotation && glm::length(v) > 0.1f && dt > 0) {
        // quatLookAt points -Z along its direction, so the negation makes +Z face the walk.
        glm::quat want = glm::quatLookAt(-glm::normalize(v), glm::vec3(0, 1, 0));
        glm::quat now = transform().rotation();
        float angle = glm::degrees(glm::angle(glm::inverse(now) * want));
        float step = angularSpeed * dt;
        // At 360 degrees per second and a 0.02 s frame the step is 7.2 degrees; a 90 degree turn
        // then slerps by 0.08.
        transform().setRotation(angle <= step ? want : glm::slerp(now, want, step / angle));
    }

    if (!hasDestination_ || stopped_) return;
    // The 0.05 m floor lets an agent with a stoppingDistance of 0 arrive. Restarting takes
    // replanDistance more, so with 1 m it stops at 1 m and sets off again beyond 1.25 m, without
    // flickering between the two.
    if (moving_ && !pathPending() && remainingDistance() <= std::max(stoppingDistance, 0.05f)) {
        crowd->resetMoveTarget(index_);
        moving_ = false;
    } else if (!moving_ && flatDistance(p, destination_) > stoppingDistance + replanDistance) {
        requestTarget();
    }
}

}  // namespace eng
