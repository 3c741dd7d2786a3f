// The sound cue table: any text either reads as a table that, written back as JSON, reads again
// to the same table, or is rejected with a DataError; nothing else escapes the reader.
#include "engine/audio/SoundCues.h"
#include "engine/data/DataReader.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <optional>
#include <string>

using fuzzsupport::check;

namespace {

std::optional<eng::SoundCueTable> read(const std::string& text) {
    try {
        return eng::SoundCueTable::read(eng::DataDocument::parse(text, "cues.json"));
    } catch (const eng::DataError&) {
        return std::nullopt;
    }
}

nlohmann::json written(const eng::SoundCueTable& table) {
    nlohmann::json out = {{"cues", nlohmann::json::object()}, {"loops", nlohmann::json::array()}};
    for (const auto& [event, cue] : table.cues)
        out["cues"][event] = {{"file", cue.file},
                              {"group", cue.group == eng::AudioGroup::Music ? "music" : "effects"},
                              {"volume", cue.volume}};
    for (const auto& loop : table.loops)
        out["loops"].push_back({{"file", loop.file},
                                {"start", loop.start},
                                {"stop", loop.stop},
                                {"every", loop.every},
                                {"volume", loop.volume}});
    return out;
}

bool same(const eng::SoundCueTable& a, const eng::SoundCueTable& b) {
    if (a.cues.size() != b.cues.size() || a.loops.size() != b.loops.size()) return false;
    for (const auto& [event, cue] : a.cues) {
        auto other = b.cues.find(event);
        if (other == b.cues.end() || other->second.file != cue.file || other->second.group != cue.group ||
            other->second.volume != cue.volume)
            return false;
    }
    for (size_t i = 0; i < a.loops.size(); ++i) {
        const auto &x = a.loops[i], &y = b.loops[i];
        if (x.file != y.file || x.start != y.start || x.stop != y.stop || x.every != y.every || x.volume != y.volume)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::startInput();
    const auto table = read(std::string(reinterpret_cast<const char*>(data), size));
    if (!table) return 0;
    // The parser takes only UTF-8, so every name it kept writes back as it came.
    const auto again = read(written(*table).dump());
    check(again.has_value(), "a table written back does not read again");
    check(same(*table, *again), "a table written back reads as another");
    return 0;
}
