#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Operations.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class DataNode;

// How a value moves from one key to the next: straight, or easing out of the key and into the next.
enum class Interpolation { Linear, Smooth };

// A cutscene as data: a duration and tracks, each naming the scene object it drives by name or
// path ("Set/Mother"). Every key and cue time lies in [0, duration] and keys are in time order.
// `path` fields keep where in the file each track came from, so binding errors name it.
struct TimelineAsset {
    struct Activation {
        std::string object, path;
        std::vector<std::pair<double, double>> intervals;  // active while start <= t < end
    };
    struct TransformKey {
        double time;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale{1};
    };
    struct TransformTrack {
        std::string object, path;
        Interpolation interpolation = Interpolation::Linear;
        bool hasScale = false;
        std::vector<TransformKey> keys;  // local position, rotation and scale
    };
    struct ParameterKey {
        double time;
        float value;  // bools are 0 or 1; triggers ignore it
    };
    struct ParameterTrack {
        std::string object, path, parameter;
        Animator::ParamType type = Animator::ParamType::Bool;
        std::vector<ParameterKey> keys;
    };
    struct CameraKey {
        double time;
        glm::vec3 position;
        glm::quat rotation;
        float fieldOfView = 60;
    };
    struct CameraTrack {
        std::string object, path;  // empty object: the player's cutscene camera
        Interpolation interpolation = Interpolation::Linear;
        bool hasFieldOfView = false;
        std::vector<CameraKey> keys;
    };
    struct FadeKey {
        double time;
        float alpha;
    };
    struct FadeTrack {
        std::string object, path;  // empty object: the player's fade group
        Interpolation interpolation = Interpolation::Linear;
        std::vector<FadeKey> keys;
    };
    struct AudioCue {
        double time;
        bool speech;        // a spoken line, else a sound effect
        std::string text;   // the line, or the sound file under assets/
        std::string voice;  // the game voice name of a line
        float volume = 1;   // of a sound effect
    };
    struct Signal {
        double time;
        std::string object, operation, path;
        nlohmann::json argument;  // null: none; converted to the operation's signature at bind
    };

    std::string file;
    double duration = 0;
    std::vector<Activation> activations;
    std::vector<TransformTrack> transforms;
    std::vector<ParameterTrack> parameters;
    std::vector<CameraTrack> cameras;
    std::vector<FadeTrack> fades;
    std::vector<AudioCue> audio;  // in time order
    std::vector<Signal> signals;  // in time order; equal times keep their order in the file

    // Reads an asset; throws a DataError naming the file and the path of the first bad field.
    static std::shared_ptr<const TimelineAsset> read(const DataNode& root);
    // Reads text or a file; a bad asset is one error line and null.
    static std::shared_ptr<const TimelineAsset> parse(std::string_view text, const std::string& file);
    static std::shared_ptr<const TimelineAsset> load(const std::filesystem::path& file);
};

}  // namespace eng
