/*
 * Owns the objects and components of a running game and drives them through one frame at a time.
 * Handles name slots in two tables, and a slot's generation changes when its content goes, so old
 * handles resolve to null. Activity changes lead to the created, enabled and disabled callbacks,
 * while starts, updates, timers, routines and destroys wait for their phase in step. Because
 * callbacks may create or destroy things at any point, loops here work on copied handles,
 * swapped-out lists or indices, and dead components stay in memory until compactPhaseLists has
 * dropped the raw pointers to them.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace eng {
namespace {
// Lets resolveObject and resolveComponent work from a bare handle. It is set for the engine's
// lifetime and null outside it, when both resolve to null.
Engine* currentEngine = nullptr;
constexpr double timeEpsilon = 1e-9;
// Serials are never reused in the process, so a handle outliving its engine matches no later one.
std::atomic<uint32_t> lastEngineSerial{0};
}  // namespace

Object* resolveObject(Handle h) { return currentEngine ? currentEngine->object(h) : nullptr; }
Component* resolveComponent(Handle h) { return currentEngine ? currentEngine->component(h) : nullptr; }

Engine::Engine(Services& services) : services_(services), serial_(++lastEngineSerial) {
    assert(!currentEngine && "one engine at a time");
    currentEngine = this;
}

Engine::~Engine() {
    // Tear down without callbacks into a half-destroyed engine: routines first, then objects.
    for (auto& s : routines_)
        if (s->coroutine) {
            // The status changes before the frame is destroyed, so a RoutineHandle that outlives
            // the engine reads Stopped rather than Running.
            s->status = RoutineState::Status::Stopped;
            s->coroutine.destroy();
            s->coroutine = {};
        }
    routines_.clear();
    routinesByOwner_.clear();
    // A static field's value may touch another one as it goes (a banner forgetting its view).
    while (!statics_.empty()) {
        // The values are moved to a local first, so one that reaches for the statics while it dies
        // finds an empty container instead of one being destroyed. Anything it adds there is taken
        // by the next round.
        auto dying = std::move(statics_);
        statics_.clear();
    }
    // Cleared after the statics have gone but before the members are destroyed, so handles
    // resolved from object or component destructors give null.
    currentEngine = nullptr;
}

Engine& Engine::current() {
    assert(currentEngine);
    return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

// Three checks guard a handle: the right engine, an index inside the table, and the slot's present
// generation. An object already flagged as destroyed still resolves until destroyNow empties its
// slot, which lets callbacks during teardown reach it.
Object* Engine::object(Handle h) const {
    if (h.engine != serial_ || h.index >= objectSlots_.size()) return nullptr;
    const ObjectSlot& s = objectSlots_[h.index];
    return s.generation == h.generation ? s.object.get() : nullptr;
}

Component* Engine::component(Handle h) const {
    if (h.engine != serial_ || h.index >= componentSlots_.size()) return nullptr;
    const ComponentSlot& s = componentSlots_[h.index];
    if (s.generation != h.generation || !s.component || s.component->destroyed_) return nullptr;
    return s.component.get();
}

// Freed slots are used again before the table grows. The generation was raised when the slot was
// freed: if slot 4 held generation 2, its next object gets generation 3 and old handles to 4 stop
// matching. A child takes over its parent's activity and a root starts active; there are no
// components yet to tell.
Object* Engine::createObject(const std::string& name, Object* parent) {
    uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<uint32_t>(objectSlots_.size());
        objectSlots_.emplace_back();
    }
    ObjectSlot& slot = objectSlots_[index];
    Handle h{index, slot.generation, serial_};
    slot.object = std::make_unique<Object>(*this, h, nextInstanceId_++, name);
    Object* o = slot.object.get();
    ++liveObjects_;
    if (parent) {
        parent->children_.push_back(h);
        o->parent_ = parent->handle_;
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(h);
        o->activeInHierarchy_ = true;
    }
    return o;
}

// Takes ownership of the component and files it under a handle; b is null when it is not a
// behaviour. The phase lists and the object keep raw pointers, which stay valid as the slot table
// grows because the component itself lives on the heap.
void Engine::attach(Object& o, std::unique_ptr<Component> owned, Behaviour* b, unsigned phases) {
    owned->engine_ = this;
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<uint32_t>(componentSlots_.size());
        componentSlots_.emplace_back();
    }
    ComponentSlot& slot = componentSlots_[index];
    Component* c = owned.get();
    c->object_ = &o;
    c->handle_ = {index, slot.generation, serial_};
    slot.component = std::move(owned);
    o.components_.push_back(c);

    if (b) {
        b->phases_ = phases;
        // Callbacks within a phase run in the order behaviours were attached, since each list is
        // only appended to and compaction keeps the order.
        if (phases & PhaseUpdate) updates_.push_back(b);
        if (phases & PhaseLateUpdate) lateUpdates_.push_back(b);
        if (phases & PhasePhysicsStep) physicsSteps_.push_back(b);
        if (phases & PhaseGui) guis_.push_back(b);
    }
    // On an inactive object no callback is due yet; refreshActivity sends it when the object
    // becomes active. During a build it is queued, so the callback does not meet a half-built
    // hierarchy.
    if (!o.activeInHierarchy_) return;
    if (buildDepth_ > 0)
        deferredActivity_.push_back(c->handle_);
    else
        componentActivity(*c);
}

void Engine::componentActivity(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c))
        behaviourActivity(*b);
    else
        c.onActivityChanged(c.object_->activeInHierarchy_);
}

// Brings the behaviour in line with its enabled flag and its object's activity, and does nothing
// when they already agree. That makes repeated calls harmless, such as when a handle was deferred
// twice.
void Engine::behaviourActivity(Behaviour& b) {
    Handle self = b.handle();
    auto alive = [&] { return component(self) != nullptr; };
    auto shouldRun = [&] { return b.enabled_ && b.object_->activeInHierarchy_; };
    // Created comes with the object's first activity, whether or not the behaviour is enabled.
    if (!b.created_ && b.object_->activeInHierarchy_) {
        b.created_ = true;
        b.onCreated();
        // onCreated may have destroyed the behaviour or switched it off, so its life is checked
        // here and shouldRun is worked out again below.
        if (!alive()) return;
    }
    if (shouldRun() && !b.running_) {
        // Set before onEnabled, so a nested activity change made inside that callback does not
        // enable the behaviour a second time.
        b.running_ = true;
        // The start is queued once. A behaviour switched off and on again before the Starts phase
        // is still in the queue and must not be added twice.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            pendingStarts_.push_back(&b);
        }
        b.onEnabled();
    } else if (!shouldRun() && b.running_) {
        b.running_ = false;
        b.onDisabled();
    }
}

void Engine::endBuild() {
    // Nested scopes only count down; the outermost one releases the queued callbacks.
    if (--buildDepth_ > 0) return;
    // Callbacks may open scopes of their own; take the list first.
    std::vector<Handle> pending;
    pending.swap(deferredActivity_);
    // Each handle is resolved again because an earlier callback may have destroyed or deactivated
    // a later entry. One that is now inactive is skipped and gets its callback when it is next
    // activated.
    for (Handle h : pending)
        if (Component* c = component(h); c && c->object_->activeInHierarchy_) componentActivity(*c);
}

void Engine::setObjectActive(Object& o, bool active) {
    if (o.destroyed_ || o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    refreshActivity(o);
}

void Engine::refreshActivity(Object& root) {
    // First settle the flags of the whole subtree, then send callbacks parent first, so every
    // callback sees the final activity of the hierarchy.
    std::vector<Handle> changed;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // An object is active when it is switched on, its parent is active and it is not being
        // destroyed. Parents are settled before their children are popped, so the parent's flag
        // read here is the new one.
        Object* p = o->parent();
        bool now = o->activeSelf_ && (p ? p->activeInHierarchy_ : true) && !o->destroyed_;
        // If an object's own result did not change, nothing below it can change through this path,
        // so its subtree is skipped.
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        changed.push_back(o->handle_);
        // Pushed in reverse so that the stack yields the children in their own order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            if (Object* c = object(*it)) stack.push_back(c);
    }
    for (Handle h : changed) {
        Object* o = object(h);
        if (!o) continue;
        std::vector<Handle> comps;
        // Handles are copied because callbacks may add or remove components while this loop runs.
        for (Component* c : o->components_) comps.push_back(c->handle_);
        for (Handle ch : comps) {
            Component* c = component(ch);
            if (!c) continue;
            auto* b = dynamic_cast<Behaviour*>(c);
            // Routines end when the object goes inactive, ahead of onDisabled. Disabling just the
            // behaviour does not pass through here, so its routines carry on.
            if (b && !o->activeInHierarchy_) stopRoutinesOf(*b);
            // Only activation waits for the end of a build; deactivation is reported at once.
            if (buildDepth_ > 0 && o->activeInHierarchy_)
                deferredActivity_.push_back(ch);
            else
                componentActivity(*c);
        }
    }
}

void Engine::setBehaviourEnabled(Behaviour& b, bool enabled) {
    if (b.destroyed_ || b.enabled_ == enabled) return;
    b.enabled_ = enabled;
    if (buildDepth_ > 0 && enabled)
        deferredActivity_.push_back(b.handle());
    else
        behaviourActivity(b);
}

void Engine::destroy(Object* o, double delaySeconds) {
    if (!o || o->destroyed_) return;
    // The wait is in game time, so it stands still at time scale 0. With time at 10, a delay of
    // 0.5 falls due at 10.5, and a zero or negative delay at 10, ready for the next Destroys
    // phase. Queuing an object twice does no harm: the second handle no longer resolves.
    destroys_.push_back({o->handle_, {}, time_.time + std::max(0.0, delaySeconds)});
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    destroys_.push_back({{}, c->handle_, time_.time});
}

void Engine::destroyImmediate(Object* o) {
    if (o && !o->destroyed_) destroyNow(*o);
}

void Engine::destroyNow(Object& root) {
    // Disabled callbacks for the whole subtree first, then destroyed callbacks, then free.
    std::vector<Object*> subtree;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->destroyed_) continue;
        subtree.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            if (Object* c = object(*it)) stack.push_back(c);
    }
    // The whole subtree is flagged before any callback runs. This makes refreshActivity treat it
    // as inactive, and it makes destroy and setObjectActive ignore these objects if a callback
    // calls them.
    for (Object* o : subtree) o->destroyed_ = true;
    std::vector<Handle> handles;
    for (Object* o : subtree) handles.push_back(o->handle_);
    // Sends the disabled callbacks while the objects and components of the subtree still exist, so
    // a callback may look at its neighbours.
    refreshActivity(root);
    for (Handle h : handles)
        if (Object* o = object(h))
            for (Component* c : std::vector<Component*>(o->components_)) destroyComponentNow(*c);

    Handle rootHandle = root.handle_;
    // Only the root has to be unlinked, as the lists of its descendants go with them. This must
    // come before the loop below, which frees root and would leave the reference dangling.
    auto& list = root.parent() ? root.parent()->children_ : roots_;
    std::erase(list, rootHandle);
    for (Handle h : handles) {
        ObjectSlot& slot = objectSlots_[h.index];
        if (slot.generation != h.generation) continue;
        slot.object.reset();
        // Raising the generation is what invalidates outstanding handles; it has to happen before
        // the index is offered for reuse.
        ++slot.generation;
        freeObjects_.push_back(h.index);
        --liveObjects_;
    }
}

// Takes down one component: routines stop, then come the disabled, destroyed and removed
// callbacks, then the slot is released. The destroyed flag is set after the callbacks, so the
// component's own handle still resolves inside them.
void Engine::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        stopRoutinesOf(*b);
        if (b->running_) {
            b->running_ = false;
            b->onDisabled();
        }
        // A behaviour whose object was never active had no onCreated, so it gets no onDestroyed
        // either.
        if (b->created_) b->onDestroyed();
        // Comes after the callbacks, so a delayed call queued from onDisabled or onDestroyed is
        // cancelled too.
        cancelInvokes(*b, nullptr);
        routinesByOwner_.erase(b);
        phaseListsDirty_ = true;
    } else if (c.object_->activeInHierarchy_ && !c.object_->destroyed_) {
        // Reached when the component alone is removed from an active object. When the whole object
        // goes, refreshActivity has already reported the change.
        c.onActivityChanged(false);
    }
    c.onRemoved();
    c.destroyed_ = true;
    std::erase(c.object_->components_, &c);
    ComponentSlot& slot = componentSlots_[c.handle_.index];
    // Memory is kept for now, because the phase lists may still hold this pointer and the
    // component may be the one whose callback is running. compactPhaseLists frees it.
    graveyard_.push_back(std::move(slot.component));
    ++slot.generation;
    freeComponents_.push_back(c.handle_.index);
}

void Engine::keepAcrossLoads(Object* o) {
    if (!o) return;
    // activateScene looks for the kept flag on roots only, so a child must first leave its parent
    // or it would go down with it.
    if (o->parent()) o->setParent(nullptr, true);
    o->kept_ = true;
}

// Searches depth first and returns the first match, so a root and its descendants come before the
// next root. Inactive objects are skipped with everything below them; no match gives null.
Object* Engine::find(const std::string& name) const {
    std::vector<Object*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if (Object* o = object(*it)) stack.push_back(o);
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_) continue;
        if (o->name_ == name) return o;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            if (Object* c = object(*it)) stack.push_back(c);
    }
    return nullptr;
}

void Engine::registerTemplate(const std::string& name, Template factory) { templates_[name] = std::move(factory); }

Object* Engine::instantiate(const std::string& name, const glm::vec3& position, const glm::quat& rotation,
                            Object* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        Log::error("no object template named '" + name + "'; nothing instantiated");
        return nullptr;
    }
    // The scope holds back created and enabled callbacks until the parent, position and rotation
    // below are set. Without it they would run while the template function is still assembling the
    // object.
    BuildScope scope(*this);
    Object* o = it->second(*this);
    if (!o) return nullptr;
    if (parent) o->setParent(parent, false);
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    return o;
}

void Engine::setTimeScale(double scale) {
    if (scale < 0) {
        Log::error("time scale " + std::to_string(scale) + " is negative; set to 0");
        scale = 0;
    }
    // Setting the same scale again emits no trace event. A negative value was turned into 0 above,
    // so it counts as unchanged when time is already stopped.
    if (scale == time_.timeScale) return;
    time_.timeScale = scale;
    services_.trace().emit("time_scale", {{"value", scale}});
}

void Engine::setAudioVolume(float v) { audioVolume_ = std::clamp(v, 0.0f, 1.0f); }

const char* phaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::HttpPoll: return "http poll";
        case FramePhase::SceneChange: return "scene change";
        case FramePhase::Starts: return "starts";
        case FramePhase::Physics: return "physics";
        case FramePhase::UiInput: return "UI input";
        case FramePhase::Navigation: return "navigation";
        case FramePhase::Updates: return "updates";
        case FramePhase::Routines: return "delayed calls and routines";
        case FramePhase::LateUpdates: return "late updates";
        case FramePhase::Ui: return "UI";
        case FramePhase::Render: return "render";
        case FramePhase::Gui: return "GUI pass";
        case FramePhase::Destroys: return "destroys";
        case FramePhase::Count: break;
    }
    return "between frames";
}

void Engine::addSystem(FramePhase phase, int order, std::string name, const void* owner, std::function<void()> run) {
    if (phase == FramePhase::Count || !run) {
        Log::error("frame system '" + name + "' has no phase or nothing to run; not added");
        return;
    }
    SystemJob job{order, std::move(name), owner, std::move(run)};
    // A system added to the running phase waits in a side list, because inserting could shift the
    // entries under the index loop in runSystems and move the function being called. One added for
    // a later phase goes in directly and runs in the same frame.
    if (phase == phase_)
        addedWhileRunning_.emplace_back(phase, std::move(job));
    else
        insertSystem(phase, std::move(job));
}

void Engine::insertSystem(FramePhase phase, SystemJob job) {
    // A clash of orders is reported but the job is still added. For example, two jobs at order 5
    // named "a" and "b" run as a, then b.
    auto& list = systems_[size_t(phase)];
    for (const SystemJob& other : list)
        if (!other.removed && other.order == job.order)
            Log::error("frame systems '" + other.name + "' and '" + job.name + "' both take order " +
                       std::to_string(job.order) + " in the " + phaseName(phase) +
                       " phase; they run by name. Give each its own order in systemOrder");
    // By order, ties by name: never by which was added first.
    auto at = std::upper_bound(list.begin(), list.end(), job, [](const SystemJob& a, const SystemJob& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    list.insert(at, std::move(job));
}

void Engine::addSceneUnloadListener(const void* owner, std::function<void()> run) {
    sceneUnloadListeners_.emplace_back(owner, std::move(run));
}

void Engine::setSceneChangeGate(const void* owner, std::function<bool()> ready) {
    // There is one gate: a new one replaces the last, whoever owned it.
    sceneChangeGate_ = {owner, std::move(ready)};
}

void Engine::removeSystems(const void* owner) {
    for (size_t p = 0; p < systems_.size(); ++p) {
        // In the running phase, entries are only flagged, since erasing would shift the list and
        // could destroy the function that is making this call. settleSystems sweeps them at the
        // end of the phase; other phases can be erased from directly.
        if (FramePhase(p) == phase_) {
            for (SystemJob& job : systems_[p])
                if (job.owner == owner) job.removed = systemsRemoved_ = true;
        } else {
            std::erase_if(systems_[p], [&](const SystemJob& job) { return job.owner == owner; });
        }
    }
    // Covers a system that was added and taken away again within the same phase.
    std::erase_if(addedWhileRunning_, [&](const auto& entry) { return entry.second.owner == owner; });
    std::erase_if(sceneUnloadListeners_, [&](const auto& entry) { return entry.first == owner; });
    if (sceneChangeGate_.first == owner) sceneChangeGate_ = {};
}

// Negative orders run before the engine's own work and zero or higher after it, so step calls this
// twice with the flag turned round.
void Engine::runSystems(FramePhase phase, bool beforeEngineWork) {
    auto& list = systems_[size_t(phase)];
    // Index loop: the list keeps its size while its phase runs (additions wait, removals flag).
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].removed && (list[i].order < 0) == beforeEngineWork) list[i].run();
}

void Engine::settleSystems(FramePhase phase) {
    // Flagged jobs are erased before the waiting ones go in, so a system replaced during its own
    // phase does not clash with its old entry.
    if (systemsRemoved_) {
        std::erase_if(systems_[size_t(phase)], [](const SystemJob& job) { return job.removed; });
        systemsRemoved_ = false;
    }
    if (addedWhileRunning_.empty()) return;
    auto added = std::move(addedWhileRunning_);
    addedWhileRunning_.clear();
    for (auto& [p, job] : added) insertSystem(p, std::move(job));
}

void Engine::addInvoke(Behaviour& b, const std::string& op, double delay, double repeat) {
    // Names are checked when the call is queued, so a misspelt one is reported at its source
    // rather than when it falls due.
    if (!b.hasOperation(op)) {
        Log::error(b.className() + " on '" + b.object().name() + "' has no operation named '" + op + "' to call later");
        return;
    }
    delayed_.push_back({b.handle(), op, time_.time + std::max(0.0, delay), repeat});
}

void Engine::cancelInvokes(Behaviour& b, const std::string* op) {
    // Calls are only marked here: this may run from inside runDelayedCalls, whose indices would go
    // wrong if entries were erased.
    for (auto& d : delayed_)
        if (d.behaviour == b.handle() && (!op || d.operation == *op)) d.cancelled = true;
}

bool Engine::isInvoking(const Behaviour& b, const std::string* op) const {
    for (const auto& d : delayed_)
        if (!d.cancelled && d.behaviour == b.handle() && (!op || d.operation == *op)) return true;
    return false;
}

// Runs the routine up to its first suspension before returning, so it may already be done when the
// caller gets the handle. An invalid routine, or an inactive object, gives an empty handle.
RoutineHandle Engine::startRoutine(Behaviour& b, Routine routine) {
    if (!routine.valid()) return {};
    if (!b.object().activeInHierarchy() || b.destroyed()) {
        Log::error("a routine of " + b.className() + " on '" + b.object().name() +
                   "' cannot start: the object is inactive");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->coroutine = routine.release();
    // The promise holds a plain pointer to the state. The shared entries in routines_ keep that
    // state alive while the coroutine exists.
    state->coroutine.promise().state = state.get();
    state->owner = b.handle();
    routines_.push_back(state);
    routinesByOwner_[&b].push_back(state);
    // Comes after both lists hold the routine, so code inside it that stops the owner's routines
    // finds this one too.
    resume(*state);
    return RoutineHandle(state);
}

void Engine::resume(RoutineState& s) {
    // While this is set, a routine that stops itself only changes its status. Destroying a
    // coroutine's frame while it executes is undefined behaviour, so stopRoutine leaves that to
    // the end of this method.
    s.resuming = true;
    // The old wait is cleared before resuming, because the next co_await may set a new one during
    // the call.
    s.wait = RoutineState::Wait::None;
    s.async.reset();
    s.condition = nullptr;
    s.coroutine.resume();
    s.resuming = false;
    // A routine stopped during its own run keeps Stopped even if it also reached its end.
    if (s.coroutine.done() && s.status == RoutineState::Status::Running) s.status = RoutineState::Status::Done;
    if (s.status != RoutineState::Status::Running) {
        s.coroutine.destroy();
        s.coroutine = {};
    }
}

void Engine::stopRoutine(const RoutineHandle& h) {
    RoutineState* s = h.state().get();
    if (!s || s->status != RoutineState::Status::Running) return;
    s->status = RoutineState::Status::Stopped;
    if (!s->resuming && s->coroutine) {
        s->coroutine.destroy();
        s->coroutine = {};
    }
}

void Engine::stopRoutines(Behaviour& b) { stopRoutinesOf(b); }

void Engine::stopRoutinesOf(Behaviour& b) {
    auto it = routinesByOwner_.find(&b);
    if (it == routinesByOwner_.end()) return;
    // The list is taken out of the map first: destroying a coroutine runs the destructors of its
    // locals, and those may call back into the engine.
    auto list = std::move(it->second);
    routinesByOwner_.erase(it);
    for (auto& s : list) stopRoutine(RoutineHandle(s));
}

void Engine::loadScene(const std::string& name) {
    if (!catalogue_.find(name)) {
        Log::error("no scene named '" + name + "' in the build; staying in '" + activeScene_ + "'");
        return;
    }
    // Only notes the name; the switch happens in a SceneChange phase, so the caller's scene stays
    // intact until then. A later call before that phase replaces this one.
    pendingScene_ = name;
}

std::shared_ptr<SceneLoadOperation> Engine::loadSceneAsync(const std::string& name) {
    if (!catalogue_.find(name)) {
        Log::error("no scene named '" + name + "' in the build; staying in '" + activeScene_ + "'");
        return nullptr;
    }
    pendingAsync_ = std::make_shared<SceneLoadOperation>();
    pendingAsync_->scene = name;
    return pendingAsync_;
}

void Engine::reloadScene() {
    if (!activeScene_.empty()) loadScene(activeScene_);
}

void Engine::loadFirstScene() {
    if (const auto* e = catalogue_.byIndex(0))
        pendingScene_ = e->name;
    else
        Log::error("the build has no scene at index 0");
}

void Engine::onSceneChanged(std::function<void(const std::string&)> listener) {
    sceneListeners_.push_back(std::move(listener));
}

void Engine::applyPendingScene() {
    sceneHeld_ = false;
    auto gateOpen = [this] {
        // The gate is asked once a scene is ready to switch, and asked again in later frames while
        // it says no. The held flag makes step stop game time in the next frame; with no gate set
        // the change goes straight through.
        sceneHeld_ = sceneChangeGate_.second && !sceneChangeGate_.second();
        return !sceneHeld_;
    };
    if (!pendingScene_.empty()) {
        if (!gateOpen()) return;
        // Taken and cleared before activation, so a loadScene made while the new scene is built
        // stays queued for a later frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        // A direct load overrides a background one: that operation is marked done, so nothing
        // waits on it for good, and its scene is not activated.
        if (pendingAsync_) {
            pendingAsync_->done_ = true;
            pendingAsync_.reset();
        }
        activateScene(name);
        return;
    }
    if (!pendingAsync_) return;
    // The loader reports at most 0.9 until the scene is activated, over several frames.
    if (pendingAsync_->progress_ < 0.9f - 1e-6f) {
        // Starting from 0, progress reads 0.225, 0.45, 0.675 and 0.9 over four frames, and the
        // fifth may activate. The small margin in the test keeps float rounding from costing
        // another frame.
        pendingAsync_->progress_ = std::min(0.9f, pendingAsync_->progress_ + 0.225f);
        return;
    }
    if (!gateOpen()) return;
    auto op = std::move(pendingAsync_);
    pendingAsync_.reset();
    activateScene(op->scene);
    // Marked finished after the scene is built, so whoever waits on the operation finds the new
    // scene in place.
    op->progress_ = 1;
    op->done_ = true;
}

// Replaces the scene in one go: unload listeners, teardown of roots that are not kept, build, then
// scene listeners. Kept roots live on with their subtrees.
void Engine::activateScene(const std::string& name) {
    const auto* entry = catalogue_.find(name);
    if (!entry) return;
    // A copy: a listener may take itself away.
    for (const auto& listener : std::vector(sceneUnloadListeners_)) listener.second();
    // Handles are collected first, since destroyNow edits roots_ and its callbacks may destroy
    // other roots on the list.
    std::vector<Handle> doomed;
    for (Handle h : roots_)
        if (Object* o = object(h); o && !o->kept_) doomed.push_back(h);
    for (Handle h : doomed)
        if (Object* o = object(h)) destroyNow(*o);
    // Queued destroys whose target went with the old scene are dropped; those for kept objects
    // remain.
    std::erase_if(destroys_, [&](const PendingDestroy& d) { return !object(d.object) && !component(d.component); });
    compactPhaseLists();

    // Set before the build, so callbacks that ask for the active scene get the new name.
    activeScene_ = entry->name;
    activeSceneIndex_ = entry->buildIndex;
    services_.trace().emit("scene_loaded", {{"name", entry->name}, {"index", entry->buildIndex}});
    {
        // The scope closes before the scene listeners run, so by then the new objects have had
        // their created and enabled callbacks. Their onStarted follows in the Starts phase of the
        // same frame.
        BuildScope scope(*this);
        entry->build(*this);
    }
    for (auto& l : sceneListeners_) l(entry->name);
}

void Engine::runPendingStarts() {
    // Repeats until the queue is empty, so behaviours that come to life inside an onStarted also
    // start in this frame.
    while (!pendingStarts_.empty()) {
        std::vector<Behaviour*> batch;
        batch.swap(pendingStarts_);
        for (Behaviour* b : batch) {
            if (b->destroyed_) continue;
            // Lowered before the running check; otherwise a behaviour that is disabled right now
            // could not be queued again when it is enabled.
            b->startQueued_ = false;
            if (b->started_) continue;
            if (!b->running_) continue;  // queued again when it is next enabled
            b->started_ = true;
            b->onStarted();
        }
    }
}

void Engine::runPhase(std::vector<Behaviour*>& list, void (Behaviour::*callback)()) {
    // Index loop: callbacks may add behaviours (appended) or destroy them (flagged, compacted later).
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        // A behaviour added in the middle of a phase is reached by this loop but skipped, because
        // it has not had onStarted; its updates begin after the next Starts phase.
        if (b->running_ && b->started_) (b->*callback)();
    }
}

void Engine::runDelayedCalls() {
    // The count is fixed here, so a call queued by another call waits for the next frame even if
    // it has no delay. Without this, an operation that queues itself at zero delay would loop
    // forever.
    const size_t n = delayed_.size();
    for (size_t i = 0; i < n; ++i) {
        if (delayed_[i].cancelled || !Time::reached(time_.time, delayed_[i].due)) continue;
        auto* b = dynamic_cast<Behaviour*>(component(delayed_[i].behaviour));
        // The owner only has to exist: a delayed call still goes to a behaviour that is disabled
        // or on an inactive object.
        if (!b) {
            delayed_[i].cancelled = true;
            continue;
        }
        std::string op = delayed_[i].operation;
        // The next time counts from the due time, not from now, so the rhythm does not drift: due
        // at 1.0 and repeating every 0.5, a call run at 1.2 is next due at 1.5. A repeat of 0 is
        // raised to a small step so the due time moves on. After a long frame, missed repeats are
        // made up one per frame.
        if (delayed_[i].repeat >= 0)
            delayed_[i].due += std::max(delayed_[i].repeat, Time::fixedDeltaTime / 20);
        else
            delayed_[i].cancelled = true;
        b->call(op);  // may append to delayed_: index again afterwards, never hold a reference
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.cancelled; });
}

void Engine::runRoutines() {
    const long frame = time_.frameCount;
    const double t = time_.time;
    // Routines started during this loop have already run to their first wait, so they are left for
    // the next frame.
    const size_t n = routines_.size();
    bool finished = false;
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();  // kept alive by routines_ until the sweep below
        if (s->status == RoutineState::Status::Running && !s->resuming && s->ready(frame, t)) resume(*s);
        finished |= s->status != RoutineState::Status::Running;
    }
    if (!finished) return;
    // Finished entries leave the owners' lists before routines_ is swept, since the sweep drops
    // the entries that lead to those owners. An owner that is gone had its list erased in
    // destroyComponentNow.
    for (auto& s : routines_) {
        if (s->status == RoutineState::Status::Running) continue;
        auto* b = dynamic_cast<Behaviour*>(component(s->owner));
        if (!b) continue;
        if (auto it = routinesByOwner_.find(b); it != routinesByOwner_.end())
            std::erase_if(it->second, [](const auto& r) { return r->status != RoutineState::Status::Running; });
    }
    std::erase_if(routines_, [](const auto& s) { return s->status != RoutineState::Status::Running; });
}

void Engine::runDestroys() {
    // Destroyed callbacks may destroy more; keep going until nothing due is left.
    for (bool again = true; again;) {
        again = false;
        std::vector<PendingDestroy> due;
        // Due entries are moved out before anything is destroyed, because the callbacks may add to
        // destroys_ in the meantime.
        std::erase_if(destroys_, [&](const PendingDestroy& d) {
            if (!Time::reached(time_.time, d.due)) return false;
            due.push_back(d);
            return true;
        });
        for (const auto& d : due) {
            if (Object* o = object(d.object)) {
                destroyNow(*o);
                // Another round follows only if something was really destroyed. Duplicates resolve
                // to null and do not keep the loop going.
                again = true;
            } else if (Component* c = component(d.component)) {
                destroyComponentNow(*c);
                again = true;
            }
        }
    }
}

// Frees dead components once no list points at them. It runs at the end of the frame and on a
// scene change, outside the phase loops; clearing the graveyard before the lists were swept would
// leave dangling pointers in them.
void Engine::compactPhaseLists() {
    if (!phaseListsDirty_) {
        graveyard_.clear();
        return;
    }
    auto gone = [](Behaviour* b) { return b->destroyed_; };
    std::erase_if(updates_, gone);
    std::erase_if(lateUpdates_, gone);
    std::erase_if(physicsSteps_, gone);
    std::erase_if(guis_, gone);
    std::erase_if(pendingStarts_, gone);
    phaseListsDirty_ = false;
    graveyard_.clear();
}

void Engine::step(double realSeconds) {
    // The first frame has no previous frame to measure from.
    if (time_.frameCount > 0) {
        // A negative duration counts as 0 and a long stall is cut to the maximum, so one slow
        // frame cannot trigger a long run of physics steps.
        time_.unscaledDeltaTime = std::clamp(realSeconds, 0.0, Time::maxFrameSeconds);
        // While a scene change is held, game time stops but unscaled time goes on. The flag was
        // set in the previous frame's SceneChange phase.
        time_.deltaTime = sceneHeld_ ? 0 : time_.unscaledDeltaTime * time_.timeScale;
    } else {
        time_.unscaledDeltaTime = time_.deltaTime = 0;
    }
    ++time_.frameCount;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    services_.trace().setClock(time_.frameCount, time_.time);

    // Every phase: the systems ordered before the engine's own work, the work, the systems after.
    // Each phase's reason to be where it is: engine/core/README.md.
    auto phase = [&](FramePhase p, auto&& work) {
        // Set before the systems run: addSystem and removeSystems compare against it to decide
        // whether they must wait.
        phase_ = p;
        runSystems(p, true);
        work();
        runSystems(p, false);
        settleSystems(p);
    };
    auto nothing = [] {};
    phase(FramePhase::HttpPoll, nothing);
    phase(FramePhase::SceneChange, [&] { applyPendingScene(); });
    phase(FramePhase::Starts, [&] { runPendingStarts(); });

    phase_ = FramePhase::Physics;
    physicsAccumulator_ += time_.deltaTime;
    // Runs as many fixed steps as the saved time covers and carries the rest over. With a step of
    // 0.02, for example, a frame of 0.05 runs two and keeps 0.01; a short frame may run none. The
    // epsilon lets a sum that rounding left just below a full step still count.
    while (physicsAccumulator_ >= Time::fixedDeltaTime - timeEpsilon) {
        physicsAccumulator_ -= Time::fixedDeltaTime;
        runSystems(FramePhase::Physics, true);
        runPhase(physicsSteps_, &Behaviour::onPhysicsStep);
        runSystems(FramePhase::Physics, false);
    }
    // Settled once after the last step, so a system added during physics first runs in the next
    // frame that has a step.
    settleSystems(FramePhase::Physics);

    phase(FramePhase::UiInput, nothing);
    phase(FramePhase::Navigation, nothing);
    phase(FramePhase::Updates, [&] { runPhase(updates_, &Behaviour::onUpdate); });
    phase(FramePhase::Routines, [&] {
        runDelayedCalls();
        runRoutines();
    });
    phase(FramePhase::LateUpdates, [&] { runPhase(lateUpdates_, &Behaviour::onLateUpdate); });
    phase(FramePhase::Ui, nothing);
    phase(FramePhase::Render, nothing);
    phase(FramePhase::Gui, [&] { runPhase(guis_, &Behaviour::onGui); });
    phase(FramePhase::Destroys, [&] {
        runDestroys();
        compactPhaseLists();
    });
    // Count stands for no running phase, so systems added or removed between frames take effect at
    // once.
    phase_ = FramePhase::Count;
    input_.endFrame();
}

}  // namespace eng
