/*
 * Turns cutscene JSON into a checked TimelineAsset, so that binding and playing can rely on
 * ordered keys and values in range. read() takes the duration first, because the track readers
 * test their times against it, then hands each track to the reader for its type, which appends to
 * the asset's lists. Small helpers shared by the readers check times, object names and key lists.
 * Audio cues and signals go into lists common to the whole asset, which read() sorts at the end.
 * parse() and load() run the same read() on a text or a file.
 */
#include "engine/timeline/TimelineAsset.h"

#include "engine/data/DataReader.h"

#include <algorithm>

namespace eng {
namespace {

// A track without the member is linear; a word other than the two is an error, not a silent
// default.
Interpolation interpolationOf(const DataNode& track) {
    std::string s = track.stringOr("interpolation", "linear");
    if (s == "linear") return Interpolation::Linear;
    if (s == "smooth") return Interpolation::Smooth;
    track["interpolation"].fail("\"linear\" or \"smooth\"");
}

// A time inside the asset, not before the previous key of the same list.
double timeOf(const DataNode& key, double duration, double previous) {
    // Both ends count as inside, and equal times are allowed. With duration 10 and a previous key
    // at 4, the times 4 and 10 pass while 3.9 and 10.5 fail. Callers start `previous` at 0, so the
    // first key is held only to the range.
    DataNode t = key["time"];
    double v = t.asNumber();
    if (v < 0 || v > duration) t.fail("a time from 0 to the duration " + std::to_string(duration));
    if (v < previous) t.fail("a time not before the previous key's");
    return v;
}

// An empty result means "no object given", which Timeline::bind() answers with its fallback camera
// or fade group. An \"object\" that is present but empty is therefore refused even where the
// member is optional.
std::string objectOf(const DataNode& track, bool optional) {
    if (optional && !track.has("object")) return {};
    std::string name = track["object"].asString();
    if (name.empty()) track["object"].fail("the name or path of a scene object");
    return name;
}

std::vector<DataNode> keysOf(const DataNode& track, const char* member = "keys") {
    DataNode keys = track[member];
    std::vector<DataNode> items = keys.items();
    // Callers count on at least one item: the transform and camera readers look at front() without
    // a test of their own.
    if (items.empty()) keys.fail("at least one key");
    return items;
}

void readActivation(const DataNode& t, TimelineAsset& a) {
    t.allowOnly({"type", "object", "intervals"});
    // The track's path is kept beside the object name so that a failure at binding time can still
    // point into the file.
    TimelineAsset::Activation track{objectOf(t, false), t.path(), {}};
    double previousEnd = 0;
    for (const DataNode& iv : keysOf(t, "intervals")) {
        if (!iv.isArray() || iv.size() != 2) iv.fail("[start, end] in seconds");
        double start = iv[0].asNumber(), end = iv[1].asNumber();
        // Intervals may touch but not overlap: [0, 2] then [2, 5] passes, [0, 2] then [1, 5] fails
        // at the 1. Since previousEnd begins at 0, this also refuses a negative start.
        if (start < previousEnd) iv[0].fail("a start not before the previous interval's end");
        // An interval of no length, such as [3, 3], is refused too.
        if (end <= start || end > a.duration) iv[1].fail("an end after the start and not after the duration");
        track.intervals.emplace_back(start, end);
        previousEnd = end;
    }
    a.activations.push_back(std::move(track));
}

void readTransform(const DataNode& t, TimelineAsset& a) {
    t.allowOnly({"type", "object", "interpolation", "keys"});
    TimelineAsset::TransformTrack track{objectOf(t, false), t.path(), interpolationOf(t), false, {}};
    std::vector<DataNode> keys = keysOf(t);
    // The first key decides for the whole track whether scale is driven, and every later key must
    // agree, so no key is left without a value to blend to or from.
    track.hasScale = keys.front().has("scale");
    double previous = 0;
    for (const DataNode& k : keys) {
        k.allowOnly({"time", "position", "rotation", "scale"});
        if (k.has("scale") != track.hasScale)
            k.fail(track.hasScale ? "a scale, as the first key has" : "no scale, as the first key has none");
        // The scale of 1 is a filler that stays only when hasScale is false.
        TimelineAsset::TransformKey key{
            timeOf(k, a.duration, previous), k["position"].asVec3(), k["rotation"].asEuler(), {1, 1, 1}};
        if (track.hasScale) key.scale = k["scale"].asVec3();
        previous = key.time;
        track.keys.push_back(key);
    }
    a.transforms.push_back(std::move(track));
}

void readParameter(const DataNode& t, TimelineAsset& a) {
    t.allowOnly({"type", "object", "parameter", "kind", "keys"});
    // The type is left at its default here and set from \"kind\" below, before the keys are read,
    // as it decides which members a key may have.
    TimelineAsset::ParameterTrack track{objectOf(t, false), t.path(), t["parameter"].asString(), {}, {}};
    std::string kind = t["kind"].asString();
    using P = Animator::ParamType;
    if (kind == "bool")
        track.type = P::Bool;
    else if (kind == "int")
        track.type = P::Int;
    else if (kind == "float")
        track.type = P::Float;
    else if (kind == "trigger")
        track.type = P::Trigger;
    else
        t["kind"].fail("\"bool\", \"int\", \"float\" or \"trigger\"");
    double previous = 0;
    for (const DataNode& k : keysOf(t)) {
        // A trigger has no value, so a \"value\" on its key is an error. The list type is spelled
        // out because a bare braced list cannot be an operand of ?:.
        k.allowOnly(track.type == P::Trigger ? std::initializer_list<std::string_view>{"time"}
                                             : std::initializer_list<std::string_view>{"time", "value"});
        TimelineAsset::ParameterKey key{timeOf(k, a.duration, previous), 0};
        // All kinds share one float field: true becomes 1, false 0, the int 3 becomes 3.0, and a
        // trigger keeps the 0 it was made with. Whoever reads the value needs the track's type to
        // interpret it.
        switch (track.type) {
            case P::Bool: key.value = k["value"].asBool() ? 1.0f : 0.0f; break;
            case P::Int: key.value = static_cast<float>(k["value"].asInt()); break;
            case P::Float: key.value = k["value"].asFloat(); break;
            case P::Trigger: break;
        }
        previous = key.time;
        track.keys.push_back(key);
    }
    a.parameters.push_back(std::move(track));
}

void readCamera(const DataNode& t, TimelineAsset& a) {
    t.allowOnly({"type", "object", "interpolation", "keys"});
    // The object is optional here, unlike on transform tracks; without one the track drives the
    // camera given in the bindings.
    TimelineAsset::CameraTrack track{objectOf(t, true), t.path(), interpolationOf(t), false, {}};
    std::vector<DataNode> keys = keysOf(t);
    track.hasFieldOfView = keys.front().has("fieldOfView");
    double previous = 0;
    for (const DataNode& k : keys) {
        k.allowOnly({"time", "position", "rotation", "fieldOfView"});
        // Same rule as for scale on transform tracks: all keys have a field of view or none has.
        if (k.has("fieldOfView") != track.hasFieldOfView)
            k.fail(track.hasFieldOfView ? "a fieldOfView, as the first key has"
                                        : "no fieldOfView, as the first key has none");
        // The 60 remains when the track has no fieldOfView; hasFieldOfView tells it from a 60
        // written in the file.
        TimelineAsset::CameraKey key{timeOf(k, a.duration, previous), k["position"].asVec3(), k["rotation"].asEuler(),
                                     60};
        if (track.hasFieldOfView) {
            key.fieldOfView = k["fieldOfView"].asFloat();
            // Both limits are themselves refused: 0 and 180 fail, 0.5 and 179 pass.
            if (key.fieldOfView <= 0 || key.fieldOfView >= 180) k["fieldOfView"].fail("degrees between 0 and 180");
        }
        previous = key.time;
        track.keys.push_back(key);
    }
    a.cameras.push_back(std::move(track));
}

void readFade(const DataNode& t, TimelineAsset& a) {
    t.allowOnly({"type", "object", "interpolation", "keys"});
    TimelineAsset::FadeTrack track{objectOf(t, true), t.path(), interpolationOf(t), {}};
    double previous = 0;
    for (const DataNode& k : keysOf(t)) {
        k.allowOnly({"time", "alpha"});
        TimelineAsset::FadeKey key{timeOf(k, a.duration, previous), k["alpha"].asFloat()};
        // Here the limits count as valid, since 0 and 1 are the ends of a full fade.
        if (key.alpha < 0 || key.alpha > 1) k["alpha"].fail("an alpha from 0 to 1");
        previous = key.time;
        track.keys.push_back(key);
    }
    a.fades.push_back(std::move(track));
}

void readAudio(const DataNode& t, TimelineAsset& a) {
    t.allowOnly({"type", "cues"});
    // Order is checked within this track only; cues of another audio track may lie earlier, and
    // read() merges them afterwards.
    double previous = 0;
    for (const DataNode& c : keysOf(t, "cues")) {
        TimelineAsset::AudioCue cue{timeOf(c, a.duration, previous), false, {}, {}, 1};
        // A cue is speech or sound, not both: with \"say\" and \"sound\" together this branch is
        // taken and allowOnly() refuses the \"sound\".
        if (c.has("say")) {
            c.allowOnly({"time", "say", "voice"});
            cue.speech = true;
            cue.text = c["say"].asString();
            cue.voice = c["voice"].asString();
        } else if (c.has("sound")) {
            c.allowOnly({"time", "sound", "volume"});
            cue.text = c["sound"].asString();
            cue.volume = c.floatOr("volume", 1);
            if (cue.volume < 0 || cue.volume > 1) c["volume"].fail("a volume from 0 to 1");
        } else {
            c.fail("a cue with \"say\" (and \"voice\") or \"sound\"");
        }
        // `text` holds the spoken words or the sound's name, depending on `speech`, so one test
        // serves both and the flag picks the member to blame.
        if (cue.text.empty()) c[cue.speech ? "say" : "sound"].fail("a non-empty text");
        previous = cue.time;
        a.audio.push_back(std::move(cue));
    }
}

void readSignals(const DataNode& t, TimelineAsset& a) {
    t.allowOnly({"type", "signals"});
    double previous = 0;
    for (const DataNode& s : keysOf(t, "signals")) {
        s.allowOnly({"time", "object", "operation", "argument"});
        // The argument starts as JSON null, which stands for "none" when the signal is bound.
        TimelineAsset::Signal signal{timeOf(s, a.duration, previous), objectOf(s, false), s["operation"].asString(),
                                     s.path(), nullptr};
        if (signal.operation.empty()) s["operation"].fail("an operation name");
        if (auto arg = s.find("argument")) {
            const nlohmann::json& j = arg->json();
            // Only the JSON type is checked here. Whether it fits the operation is known once the
            // behaviour is found, in Timeline::bind(); an object argument is still a plain string
            // at this point.
            if (!j.is_number() && !j.is_boolean() && !j.is_string()) arg->fail("a number, a bool or a string");
            signal.argument = j;
        }
        previous = signal.time;
        a.signals.push_back(std::move(signal));
    }
}

}  // namespace

std::shared_ptr<const TimelineAsset> TimelineAsset::read(const DataNode& root) {
    root.allowOnly({"duration", "tracks"});
    auto a = std::make_shared<TimelineAsset>();
    // Kept for errors raised after reading, when the DataNode is gone and binding has to name the
    // file itself.
    a->file = root.file();
    a->duration = root["duration"].asNumber();
    // Must come before the tracks: every key time, interval and cue is measured against this
    // value.
    if (a->duration <= 0) root["duration"].fail("a duration in seconds above 0");
    for (const DataNode& t : root["tracks"].items()) {
        if (!t.isObject()) t.fail("a track object");
        std::string type = t["type"].asString();
        if (type == "activation")
            readActivation(t, *a);
        else if (type == "transform")
            readTransform(t, *a);
        else if (type == "animator")
            readParameter(t, *a);
        else if (type == "camera")
            readCamera(t, *a);
        else if (type == "fade")
            readFade(t, *a);
        else if (type == "audio")
            readAudio(t, *a);
        else if (type == "signals")
            readSignals(t, *a);
        else
            t["type"].fail("one of activation, transform, animator, camera, fade, audio, signals");
    }
    // Several audio or signal tracks play as one list in time order.
    std::stable_sort(a->audio.begin(), a->audio.end(),
                     [](const AudioCue& x, const AudioCue& y) { return x.time < y.time; });
    // Being stable, the sort keeps signals of equal time in file order: tracks with times 1, 3 and
    // 1, 2 become 1 (first track), 1 (second), 2, 3.
    std::stable_sort(a->signals.begin(), a->signals.end(),
                     [](const Signal& x, const Signal& y) { return x.time < y.time; });
    return a;
}

std::shared_ptr<const TimelineAsset> TimelineAsset::parse(std::string_view text, const std::string& file) {
    // The reader's result wraps the shared_ptr, so it is tested and then unwrapped; an empty
    // result becomes a plain null for the caller to check.
    auto a = readData<std::shared_ptr<const TimelineAsset>>(text, file, &TimelineAsset::read);
    return a ? *a : nullptr;
}

// Gives null in the same way as parse(), and Timeline::tryBind() accepts that null as it is.
std::shared_ptr<const TimelineAsset> TimelineAsset::load(const std::filesystem::path& file) {
    auto a = readDataFile<std::shared_ptr<const TimelineAsset>>(file, &TimelineAsset::read);
    return a ? *a : nullptr;
}

}  // namespace eng
