#include "engine/nav/Navigation.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace eng {
namespace {
constexpr int maxAgents = 64;

uint64_t fnv(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
}  // namespace

Navigation::Navigation(Engine& engine, NavBuildSettings settings) : engine_(engine), settings_(settings) {
    assert(!engine.system<Navigation>() && "one navigation at a time");
    engine.setSystem(this);
    crowd_ = dtAllocCrowd();
    engine_.addSystem(FramePhase::Navigation, systemOrder::navigation, "navigation", this, [this] { update(); });
    // The old scene's mesh goes with it: a caller that builds when there is no mesh (the
    // autopilot, in a scene without agents) must not find its walls in the next scene.
    engine_.addSceneUnloadListener(this, [this] {
        stale_ = true;
        adoptMesh(nullptr);
    });
}

Navigation::~Navigation() {
    engine_.removeSystems(this);
    // Agents freed by the engine's teardown have gone without callbacks; live ones just forget us.
    if (Engine::exists())
        for (NavMeshAgent* a : agents_) a->index_ = -1;
    dtFreeCrowd(crowd_);
    engine_.setSystem<Navigation>(nullptr);
}

bool Navigation::buildFromScene() {
    stale_ = false;
    vertices_.clear();
    indices_.clear();
    if (PhysicsWorld* physics = engine_.system<PhysicsWorld>())
        for (const Collider* c : physics->colliders())
            if (!c->isTrigger() && !c->bodyObject()) c->appendTriangles(vertices_, indices_);
    // The same floors with the same settings give the same mesh: key the cache by the geometry.
    uint64_t key = 1469598103934665603ull;
    key = fnv(key, vertices_.data(), vertices_.size() * sizeof(glm::vec3));
    key = fnv(key, indices_.data(), indices_.size() * sizeof(int));
    key = fnv(key, &settings_, sizeof(settings_));
    if (auto it = cache_.find(key); it != cache_.end()) {
        adoptMesh(it->second);
        return true;
    }
    auto mesh = NavMesh::build(vertices_, indices_, settings_);
    if (!mesh) {
        adoptMesh(nullptr);
        return false;
    }
    cache_[key] = mesh;
    adoptMesh(std::move(mesh));
    return true;
}

void Navigation::adoptMesh(std::shared_ptr<NavMesh> mesh) {
    if (mesh == mesh_ && mesh_) return;
    for (NavMeshAgent* a : agents_)
        if (a->index_ >= 0) {
            crowd_->removeAgent(a->index_);
            a->index_ = -1;
        }
    mesh_ = std::move(mesh);
    if (!mesh_) return;
    crowd_->init(maxAgents, 1.0f, mesh_->mesh_);
    crowd_->getEditableFilter(0)->setIncludeFlags(0xffff);
    for (NavMeshAgent* a : agents_) a->join();
}

bool Navigation::nearest(const glm::vec3& p, glm::vec3& out, float reach) const {
    return mesh_ && mesh_->nearest(p, out, reach);
}

void Navigation::update() {
    // A scene without agents builds nothing.
    if (agents_.empty()) return;
    if (stale_) buildFromScene();
    if (!mesh_) return;
    float dt = static_cast<float>(engine_.time().deltaTime);
    if (dt > 0) crowd_->update(dt, nullptr);
    // Index loop: following may warp an agent, which never adds or removes one.
    for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->follow();
}

void Navigation::add(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
    if (mesh_ && agent.index_ < 0) agent.join();
}

void Navigation::remove(NavMeshAgent& agent) {
    if (agent.index_ >= 0) crowd_->removeAgent(agent.index_);
    agent.index_ = -1;
    std::erase(agents_, &agent);
}

}  // namespace eng
