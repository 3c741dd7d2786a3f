#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FramePhase.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/SceneCatalogue.h"
#include "engine/core/Time.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class Services;

// The engine: owns every object and component, orders the frame, keeps time, delayed calls,
// routines and scenes. It runs on the application's Services, which must outlive it. One engine
// runs at a time: weak references and the game's static instance fields resolve through it.
class Engine {
public:
    explicit Engine(Services& services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // The running engine, for what has no object to ask: weak references, the game's class-wide
    // fields (Instance) and its static facades. Code with an object asks its own engine.
    static Engine& current();
    static bool exists();

    Services& services() const { return services_; }

    // The engine's systems (render, physics, navigation, UI) by type; null when there is none.
    // A system registers itself for its lifetime.
    template <class T>
    T* system() const {
        for (const auto& [key, s] : namedSystems_)
            if (key == systemKey<T>()) return static_cast<T*>(s);
        return nullptr;
    }
    template <class T>
    void setSystem(T* system) {
        std::erase_if(namedSystems_, [](const auto& entry) { return entry.first == systemKey<T>(); });
        if (system) namedSystems_.emplace_back(systemKey<T>(), system);
    }

    // The values of the game's static fields (Instance<V>), keyed by the field; they die with
    // the engine. Made from `initial` on first use.
    template <class V>
    V& staticValue(const void* field, const V& initial = V{}) {
        auto& slot = statics_[field];
        if (!slot) slot = std::shared_ptr<void>(new V(initial), [](void* p) { delete static_cast<V*>(p); });
        return *static_cast<V*>(slot.get());
    }

    // Objects.
    Object* createObject(const std::string& name, Object* parent = nullptr);
    void destroy(Object* object, double delaySeconds = 0);  // at the end of the frame, with children
    void destroy(Component* component);
    void destroyImmediate(Object* object);
    void keepAcrossLoads(Object* object);         // makes it a root that scene loads leave alone
    Object* find(const std::string& name) const;  // first active object with that name
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    const std::vector<Handle>& roots() const { return roots_; }
    Object* object(Handle h) const;
    Component* component(Handle h) const;
    size_t objectCount() const { return liveObjects_; }

    // Object templates: factories registered by name and instantiated at a pose.
    using Template = std::function<Object*(Engine&)>;
    void registerTemplate(const std::string& name, Template factory);
    bool hasTemplate(const std::string& name) const { return templates_.contains(name); }
    Object* instantiate(const std::string& name, const glm::vec3& position = {},
                        const glm::quat& rotation = {1, 0, 0, 0}, Object* parent = nullptr);

    // The frame.
    void step(double realSeconds);  // one whole frame: every phase of FramePhase, in order
    const Time& time() const { return time_; }
    void setTimeScale(double scale);
    Input& input() { return input_; }
    // Registers a system's per-frame job in a phase at an order (see systemOrder). Physics jobs run
    // once per fixed step. A job added while its phase runs starts with the next frame; a removed
    // one stops at once.
    // `owner` keys removeSystems; `name` is for the log.
    void addSystem(FramePhase phase, int order, std::string name, const void* owner, std::function<void()> run);
    // Runs when a scene load is about to destroy the old scene's objects.
    void addSceneUnloadListener(const void* owner, std::function<void()> run);
    // Holds a requested scene change back until `ready` says it may go; asked at the start of
    // each frame while a change waits (the UI fades the old screen out meanwhile). While it holds
    // a change the game clock stands still (real time goes on), so the wait costs the old scene's
    // timers nothing and the new scene starts at the game time it was asked for. One gate at a
    // time, replaced by the next; removeSystems(owner) takes it away.
    void setSceneChangeGate(const void* owner, std::function<bool()> ready);
    void removeSystems(const void* owner);       // every job and listener the owner registered
    FramePhase phase() const { return phase_; }  // the phase running now (Count between frames)
    float audioVolume() const { return audioVolume_; }
    void setAudioVolume(float v);
    bool quitRequested() const { return quit_; }
    void quit() { quit_ = true; }

    // Scenes.
    SceneCatalogue& scenes() { return catalogue_; }
    void loadScene(const std::string& name);  // replaced at the start of the next frame
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name);  // null if unknown
    void reloadScene();
    void loadFirstScene();  // build index 0
    const std::string& activeScene() const { return activeScene_; }
    int activeSceneIndex() const { return activeSceneIndex_; }
    void onSceneChanged(std::function<void(const std::string&)> listener);

    // Behaviour side (called through Behaviour).
    void addInvoke(Behaviour& b, const std::string& op, double delay, double repeat);
    void cancelInvokes(Behaviour& b, const std::string* op);
    bool isInvoking(const Behaviour& b, const std::string* op) const;
    RoutineHandle startRoutine(Behaviour& b, Routine routine);
    void stopRoutines(Behaviour& b);
    void stopRoutine(const RoutineHandle& h);
    void setBehaviourEnabled(Behaviour& b, bool enabled);
    void setObjectActive(Object& o, bool active);

    template <class T, class... Args>
    T* addComponent(Object& o, Args&&... args);

    // While a build scope is open, created/enabled callbacks wait until the outermost scope
    // closes, so a behaviour's created callback sees the whole scene or template it belongs to.
    // Scene builders and templates run inside one.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e) : engine_(e) { ++engine_.buildDepth_; }
        ~BuildScope() { engine_.endBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

private:
    friend class Object;
    template <class T>
    static const void* systemKey() {
        static const char key = 0;  // one address per system type
        return &key;
    }
    struct ObjectSlot {
        std::unique_ptr<Object> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        std::unique_ptr<Component> component;
        uint32_t generation = 1;
    };
    struct DelayedCall {
        Handle behaviour;
        std::string operation;
        double due;
        double repeat;  // < 0: once
        bool cancelled = false;
    };
    struct SystemJob {
        int order;
        std::string name;
        const void* owner;
        std::function<void()> run;
        bool removed = false;
    };
    struct PendingDestroy {
        Handle object;
        Handle component;
        double due;
    };

    Handle allocObject(std::unique_ptr<Object>& out, const std::string& name);
    void attach(Object& o, std::unique_ptr<Component> c, Behaviour* b, unsigned phases);
    void refreshActivity(Object& o);
    void behaviourActivity(Behaviour& b);
    void stopRoutinesOf(Behaviour& b);
    void destroyNow(Object& o);
    void destroyComponentNow(Component& c);
    void runSystems(FramePhase phase, bool beforeEngineWork);
    void insertSystem(FramePhase phase, SystemJob job);
    void settleSystems(FramePhase phase);
    void runPendingStarts();
    void runPhase(std::vector<Behaviour*>& list, void (Behaviour::*callback)());
    void runDelayedCalls();
    void runRoutines();
    void resume(RoutineState& s);
    void runDestroys();
    void applyPendingScene();
    void activateScene(const std::string& name);
    void compactPhaseLists();
    void endBuild();
    void componentActivity(Component& c);

    // First, so they outlive the objects and components that the teardown frees.
    Services& services_;
    const uint32_t serial_;  // unique in the process; every handle this engine gives carries it
    // A handful of systems, looked up every frame by agents and bodies: a short list beats a hash.
    std::vector<std::pair<const void*, void*>> namedSystems_;
    std::unordered_map<const void*, std::shared_ptr<void>> statics_;

    std::vector<ObjectSlot> objectSlots_;
    std::vector<uint32_t> freeObjects_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<uint32_t> freeComponents_;
    std::vector<Handle> roots_;
    size_t liveObjects_ = 0;
    int nextInstanceId_ = 1;

    std::vector<Behaviour*> pendingStarts_;
    std::vector<Behaviour*> updates_, lateUpdates_, physicsSteps_, guis_;
    bool phaseListsDirty_ = false;
    int buildDepth_ = 0;
    std::vector<Handle> deferredActivity_;
    std::vector<std::unique_ptr<Component>> graveyard_;  // freed after the phase lists forget them
    std::vector<DelayedCall> delayed_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::unordered_map<Behaviour*, std::vector<std::shared_ptr<RoutineState>>> routinesByOwner_;
    std::vector<PendingDestroy> destroys_;
    std::unordered_map<std::string, Template> templates_;
    std::array<std::vector<SystemJob>, size_t(FramePhase::Count)> systems_;
    std::vector<std::pair<FramePhase, SystemJob>> addedWhileRunning_;
    std::vector<std::pair<const void*, std::function<void()>>> sceneUnloadListeners_;
    FramePhase phase_ = FramePhase::Count;
    bool systemsRemoved_ = false;

    Time time_;
    double physicsAccumulator_ = 0;
    Input input_;
    float audioVolume_ = 1;
    bool quit_ = false;

    SceneCatalogue catalogue_;
    std::string activeScene_;
    int activeSceneIndex_ = -1;
    std::string pendingScene_;
    std::shared_ptr<SceneLoadOperation> pendingAsync_;
    std::pair<const void*, std::function<bool()>> sceneChangeGate_;
    bool sceneHeld_ = false;  // the gate held a change back at the last scene-change phase
    std::vector<std::function<void(const std::string&)>> sceneListeners_;
};

template <class T, class... Args>
T* Engine::addComponent(Object& o, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* c = owned.get();
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        Behaviour* b = c;
        b->info_ = &classInfoOf<T>();
        attach(o, std::move(owned), b, phasesOf<T>());
    } else {
        attach(o, std::move(owned), nullptr, 0);
    }
    return c;
}

template <class T, class... Args>
T* Object::addComponent(Args&&... args) {
    return engine_.addComponent<T>(*this, std::forward<Args>(args)...);
}

template <class T>
T* Object::getComponent() const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroyed()) out.push_back(t);
    return out;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Handle h : children_)
        if (Object* ch = engine_.object(h))
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Handle h : children_)
        if (Object* ch = engine_.object(h))
            for (T* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* Engine::findObjectOfType() const {
    for (Handle h : roots_)
        if (Object* o = object(h))
            if (T* t = o->getComponentInChildren<T>(false)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType() const {
    std::vector<T*> out;
    for (Handle h : roots_)
        if (Object* o = object(h))
            for (T* t : o->getComponentsInChildren<T>(false)) out.push_back(t);
    return out;
}

}  // namespace eng
