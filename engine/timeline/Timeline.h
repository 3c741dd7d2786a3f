#pragma once
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"
#include "engine/timeline/TimelineAsset.h"

#include <memory>
#include <vector>

namespace eng {

class Animator;
class Audio;
class Behaviour;
class Camera;
class CanvasGroup;
class Engine;
class Object;
class Speech;

// What a cutscene drives besides its named objects: the camera and fade group that tracks without
// an object use, and the sound and speech services (null: silent).
struct TimelineBindings {
    Camera* camera = nullptr;
    CanvasGroup* fade = nullptr;
    Audio* audio = nullptr;
    Speech* speech = nullptr;
};

// A cutscene asset bound to the objects of a scene. Binding finds every named object (active or
// not) and checks it has what its track drives, so a missing one is an error when the scene is
// built, never in the middle of playing. Objects destroyed later are skipped while playing.
class Timeline {
public:
    struct Signal {
        Ref<Behaviour> target;
        OpArg argument;
    };

    // Throws a DataError naming the asset's file and the path of the track that cannot be bound.
    static std::shared_ptr<const Timeline> bind(std::shared_ptr<const TimelineAsset> asset, Engine& engine,
                                                const TimelineBindings& bindings = {});
    // The same, but a failure is one error line and null.
    static std::shared_ptr<const Timeline> tryBind(std::shared_ptr<const TimelineAsset> asset, Engine& engine,
                                                   const TimelineBindings& bindings = {});

    // The behaviour on `object` that has `operation`, with `argument` (JSON null for none) turned
    // into the operation's signature; an object argument is a name or path. Throws a DataError at
    // `path` of `file` when any of it does not fit. Dialogue events bind through this too.
    static Signal bindOperation(Engine& engine, const std::string& file, const std::string& path,
                                const std::string& object, const std::string& operation,
                                const nlohmann::json& argument);

    // An object by name or slash-separated path ("Set/Mother"); the first segment is searched in
    // the whole scene, depth first, inactive objects included. Null if there is none.
    static Object* findInScene(Engine& engine, const std::string& nameOrPath);

    const TimelineAsset& asset() const { return *asset_; }
    double duration() const { return asset_->duration; }

private:
    friend class TimelinePlayer;
    std::shared_ptr<const TimelineAsset> asset_;
    std::vector<Ref<Object>> activations_, transforms_;
    std::vector<Ref<Animator>> parameters_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<CanvasGroup>> fades_;
    std::vector<Signal> signals_;
    Audio* audio_ = nullptr;
    Speech* speech_ = nullptr;
};

}  // namespace eng
