#include "engine/audio/SoundCues.h"

#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/core/Services.h"
#include "engine/data/DataReader.h"

#include <algorithm>

namespace eng {

namespace {
constexpr double off = -1;
// Shortest repeat of a loop: a zero in the data must not play a sound every frame.
constexpr float minimumEvery = 0.1f;

AudioGroup readGroup(const DataNode& node) {
    const std::string name = node.asString();
    if (name == "effects") return AudioGroup::Effects;
    if (name == "music") return AudioGroup::Music;
    node.fail("\"effects\" or \"music\"");
}

float readVolume(const DataNode& node) {
    auto v = node.find("volume");
    if (!v) return 1;
    float volume = v->asFloat();
    if (volume < 0 || volume > 1) v->fail("a volume from 0 to 1");
    return volume;
}
}  // namespace

SoundCueTable SoundCueTable::read(const DataNode& root) {
    root.allowOnly({"cues", "loops"});
    SoundCueTable table;
    if (auto cues = root.find("cues")) {
        for (const auto& [event, node] : cues->members()) {
            node.allowOnly({"file", "group", "volume"});
            Cue cue;
            cue.file = node["file"].asString();
            if (auto group = node.find("group")) cue.group = readGroup(*group);
            cue.volume = readVolume(node);
            table.cues[event] = std::move(cue);
        }
    }
    if (auto loops = root.find("loops")) {
        for (const auto& node : loops->items()) {
            node.allowOnly({"file", "start", "stop", "every", "volume"});
            Loop loop;
            loop.file = node["file"].asString();
            loop.start = node["start"].asString();
            loop.stop = node["stop"].asString();
            loop.every = std::max(minimumEvery, node.floatOr("every", 1));
            loop.volume = readVolume(node);
            table.loops.push_back(std::move(loop));
        }
    }
    return table;
}

SoundCues::SoundCues(Engine& engine, SoundCueTable table)
    : engine_(engine), table_(std::move(table)), loopDue_(table_.loops.size(), off) {
    Events::of(engine_).listen(this, [this](const std::string& name) { onEvent(name); });
    // At the start of the frame, right after a scene change is applied: a new screen's music
    // starts with the screen.
    engine_.addSystem(FramePhase::Starts, systemOrder::soundCues, "sound cues", this, [this] { everyFrame(); });
    // Every effect is in memory from the start: no first play waits on the disk, and what is loaded
    // stays the same over a whole evening of play.
    if (Audio* a = audio()) {
        for (const auto& [event, cue] : table_.cues)
            if (cue.group == AudioGroup::Effects) a->preloadEffect(cue.file);
        for (const auto& loop : table_.loops) a->preloadEffect(loop.file);
    }
}

SoundCues::~SoundCues() {
    Events::of(engine_).removeListeners(this);
    engine_.removeSystems(this);
}

Audio* SoundCues::audio() const { return engine_.services().audio(); }

void SoundCues::onEvent(const std::string& name) {
    const double now = engine_.time().time;
    for (size_t i = 0; i < table_.loops.size(); ++i) {
        const auto& loop = table_.loops[i];
        if (name == loop.stop) loopDue_[i] = off;
        // A second start while it runs keeps its rhythm.
        if (name == loop.start && loopDue_[i] == off) loopDue_[i] = now;
    }
    auto it = table_.cues.find(name);
    if (it == table_.cues.end()) return;
    const auto& cue = it->second;
    Audio* out = audio();
    if (cue.group == AudioGroup::Music) {
        if (cue.file == music_) return;
        music_ = cue.file;
        if (out) out->playMusic(cue.file);
    } else if (out) {
        out->playEffect(cue.file, cue.volume);
    }
}

void SoundCues::everyFrame() {
    if (engine_.activeScene() != scene_) {
        scene_ = engine_.activeScene();
        std::fill(loopDue_.begin(), loopDue_.end(), off);
        onEvent("scene:" + scene_);
    }
    // Game time: a paused game does not run its loops on.
    const double now = engine_.time().time;
    for (size_t i = 0; i < table_.loops.size(); ++i) {
        if (loopDue_[i] == off || now < loopDue_[i]) continue;
        if (Audio* out = audio()) out->playEffect(table_.loops[i].file, table_.loops[i].volume);
        loopDue_[i] = now + table_.loops[i].every;
    }
}

}  // namespace eng
