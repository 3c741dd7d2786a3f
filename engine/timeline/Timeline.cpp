/*
 * Resolves the names in a cutscene asset to live objects, components and operations before
 * anything plays. bind() walks the asset's track lists in order and adds one entry per track, so
 * entry i of a bound list belongs to track i of the matching asset list. Binder does each lookup
 * and throws a DataError with file and path at the first misfit; findInScene() does the searching.
 * tryBind() wraps the same work for callers that want null instead of an exception.
 */
#include "engine/timeline/Timeline.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/data/DataReader.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/CanvasGroup.h"

#include <climits>

namespace eng {
namespace {

// Tests the object itself before its children, so with duplicate names a parent wins over its
// descendants and an earlier branch over a later one.
Object* findByName(Engine& engine, Object* o, const std::string& name) {
    if (o->name() == name) return o;
    for (Handle h : o->children())
        if (Object* c = engine.object(h))
            if (Object* found = findByName(engine, c, name)) return found;
    return nullptr;
}

// Holds references only, so it must not outlive the file name and engine it was made from; here it
// lives for a single bind call.
struct Binder {
    const std::string& file;
    Engine& engine;

    // Being noreturn, it lets callers use a pointer straight after their null check and lets
    // argument() end without a return value.
    [[noreturn]] void fail(const std::string& path, const std::string& expected) const {
        throw DataError(file, path, expected);
    }
    Object& object(const std::string& name, const std::string& path) const {
        Object* o = Timeline::findInScene(engine, name);
        if (!o) fail(path + ".object", "the name or path of a scene object; there is no '" + name + "'");
        return *o;
    }
    template <class T>
    T* component(const std::string& name, const std::string& path, const char* what, T* fallback,
                 const char* fallbackName) const {
        // The fallback serves only a track that names no object. A named object lacking the
        // component is an error, even when a fallback was given.
        if (name.empty()) {
            if (!fallback)
                fail(path, std::string("an \"object\" with a ") + what + ", as the player has no " + fallbackName);
            return fallback;
        }
        T* c = object(name, path).template getComponent<T>();
        if (!c) fail(path + ".object", "an object with a " + std::string(what) + "; '" + name + "' has none");
        return c;
    }

    // The JSON type must fit the signature: "1" as a string is no Int and 1 is no Bool, though a
    // Float also takes a whole number such as 2.
    OpArg argument(const nlohmann::json& j, const std::string& path, const std::string& operation,
                   OpSignature wanted) const {
        const std::string at = path + ".argument";
        const std::string what = "an argument fitting " + operation + signatureName(wanted);
        switch (wanted) {
            case OpSignature::None:
                if (!j.is_null()) fail(at, "no argument, as " + operation + "() takes none");
                return {};
            case OpSignature::Int:
                // Compared as long long before narrowing: 3000000000 is a JSON integer but above
                // INT_MAX, so it fails here.
                if (!j.is_number_integer() || j.get<long long>() < INT_MIN || j.get<long long>() > INT_MAX)
                    fail(at, what);
                return j.get<int>();
            case OpSignature::Float:
                if (!j.is_number()) fail(at, what);
                return j.get<float>();
            case OpSignature::Bool:
                if (!j.is_boolean()) fail(at, what);
                return j.get<bool>();
            case OpSignature::String:
                if (!j.is_string()) fail(at, what);
                return j.get<std::string>();
            case OpSignature::Object: {
                if (!j.is_string()) fail(at, what + " (the name or path of a scene object)");
                Object* o = Timeline::findInScene(engine, j.get<std::string>());
                if (!o) fail(at, "the name or path of a scene object; there is no '" + j.get<std::string>() + "'");
                // The object is looked up now and kept as a Ref, so no name search is left for
                // playing time.
                return Ref<Object>(o);
            }
        }
        fail(at, what);
    }

    // Takes the first behaviour, in component order, that has the name, trying its plain
    // operations before its routines. Once the name matches, an unfitting argument fails at once;
    // later behaviours with the same operation are not tried.
    Timeline::Signal signal(const std::string& path, const std::string& name, const std::string& operation,
                            const nlohmann::json& arg) const {
        Object& o = object(name, path);
        for (Component* c : o.components()) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!b || c->destroyed()) continue;
            const ClassInfo& info = b->classInfo();
            if (const auto* e = info.operations.find(operation))
                return {b, argument(arg, path, operation, e->signature)};
            if (const auto* r = info.operations.findRoutine(operation))
                return {b, argument(arg, path, operation, r->signature)};
        }
        fail(path + ".operation", "an operation of a behaviour on '" + name + "'; it has no '" + operation + "'");
    }
};

}  // namespace

Object* Timeline::findInScene(Engine& engine, const std::string& nameOrPath) {
    // For "Set/Mother" the slash is at 3, giving "Set" to search for and "Mother" to follow from
    // there. Without a slash, substr(0, npos) is the whole name.
    size_t slash = nameOrPath.find('/');
    std::string first = nameOrPath.substr(0, slash);
    Object* found = nullptr;
    for (Handle h : engine.roots()) {
        Object* root = engine.object(h);
        if (root && (found = findByName(engine, root, first))) break;
    }
    if (!found || slash == std::string::npos) return found;
    // Only the first object matching the first segment is followed; if the rest of the path is not
    // under it, a second "Set" elsewhere is not tried.
    return found->findPath(nameOrPath.substr(slash + 1));
}

std::shared_ptr<const Timeline> Timeline::bind(std::shared_ptr<const TimelineAsset> asset, Engine& engine,
                                               const TimelineBindings& bindings) {
    if (!asset) throw DataError("(no file)", "", "a cutscene asset that was read");
    auto t = std::make_shared<Timeline>();
    // `a` and the binder's file name refer into the asset. Moving the shared_ptr into the timeline
    // at the end only passes ownership on, so the asset stays where it is.
    const TimelineAsset& a = *asset;
    Binder b{a.file, engine};
    for (const auto& track : a.activations) t->activations_.push_back(&b.object(track.object, track.path));
    for (const auto& track : a.transforms) t->transforms_.push_back(&b.object(track.object, track.path));
    for (const auto& track : a.parameters)
        t->parameters_.push_back(b.component<Animator>(track.object, track.path, "Animator", nullptr, ""));
    for (const auto& track : a.cameras)
        t->cameras_.push_back(
            b.component<Camera>(track.object, track.path, "Camera", bindings.camera, "cutscene camera"));
    for (const auto& track : a.fades)
        t->fades_.push_back(
            b.component<CanvasGroup>(track.object, track.path, "CanvasGroup", bindings.fade, "fade group"));
    for (const auto& s : a.signals) t->signals_.push_back(b.signal(s.path, s.object, s.operation, s.argument));
    // A service given in the bindings wins over the engine's own; when both are null the pointer
    // stays null.
    t->audio_ = bindings.audio ? bindings.audio : engine.services().audio();
    t->speech_ = bindings.speech ? bindings.speech : engine.services().speech();
    t->asset_ = std::move(asset);
    return t;
}

Timeline::Signal Timeline::bindOperation(Engine& engine, const std::string& file, const std::string& path,
                                         const std::string& object, const std::string& operation,
                                         const nlohmann::json& argument) {
    return Binder{file, engine}.signal(path, object, operation, argument);
}

// A null asset gives null without an error line here, so a failed load can be passed straight in.
// Only DataError is caught; other exceptions go through to the caller.
std::shared_ptr<const Timeline> Timeline::tryBind(std::shared_ptr<const TimelineAsset> asset, Engine& engine,
                                                  const TimelineBindings& bindings) {
    if (!asset) return nullptr;
    try {
        return bind(std::move(asset), engine, bindings);
    } catch (const DataError& e) {
        logDataError(e);
        return nullptr;
    }
}

}  // namespace eng
