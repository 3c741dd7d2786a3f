#pragma once
#include "engine/audio/Audio.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

class DataNode;
class Engine;

// What the game sounds like, as data: which sound each named event plays. Scene changes count as
// the events "scene:NAME".
struct SoundCueTable {
    struct Cue {
        std::string file;  // "sounds/click.ogg"; for music, the loop that plays on
        AudioGroup group = AudioGroup::Effects;
        float volume = 1;  // an effect's own volume, 0..1
    };
    // An effect repeated while a state lasts (the car's engine while she drives): from the event
    // `start` until `stop` or a scene change, every `every` seconds of game time.
    struct Loop {
        std::string file, start, stop;
        float every = 1;
        float volume = 1;
    };
    std::map<std::string, Cue> cues;
    std::vector<Loop> loops;

    // {"cues": {EVENT: {"file", "group": "effects"|"music", "volume"}}, "loops": [{"file", "start",
    // "stop", "every", "volume"}]}; a bad field throws a DataError at its path.
    static SoundCueTable read(const DataNode& root);
};

// The one place that turns the game's events into sound: it listens to the engine's Events and
// its scene changes and plays the table's cues through the services' audio (none: silent). Music
// already playing goes on rather than starting again. Make it after the engine, drop it before.
class SoundCues {
public:
    SoundCues(Engine& engine, SoundCueTable table);
    ~SoundCues();
    SoundCues(const SoundCues&) = delete;
    SoundCues& operator=(const SoundCues&) = delete;

    const std::string& music() const { return music_; }  // the file playing on the music stream

private:
    void onEvent(const std::string& name);
    void everyFrame();
    Audio* audio() const;

    Engine& engine_;
    SoundCueTable table_;
    std::string music_;
    std::string scene_;
    std::vector<double> loopDue_;  // per loop: game time of the next play, < 0 when it is off
};

}  // namespace eng
