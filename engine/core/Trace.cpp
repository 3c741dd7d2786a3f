/*
 * Stamps each event with the clock values last set and sends it to the open file, to memory, or to
 * both; with neither, emit returns before touching the fields.
 */
#include "engine/core/Trace.h"

#include <iostream>

namespace eng {

bool Trace::openFile(const std::string& path) {
    // An open stream refuses a second open(), so a trace already running is ended first.
    file_.close();
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        std::cerr << "[error] cannot open trace file " << path << "\n";
        return false;
    }
    return true;
}

void Trace::captureInMemory(bool on) {
    capturing_ = on;
    if (!on) captured_.clear();
}

void Trace::close() { file_.close(); }

void Trace::emit(std::string_view type, nlohmann::json fields) {
    if (!enabled()) return;
    fields["frame"] = frame_;
    fields["time"] = time_;
    fields["type"] = type;
    // Bytes that are not valid UTF-8 are replaced, since dump() would otherwise throw.
    if (file_.is_open()) {
        // One flushed line per event: a killed run keeps every event it wrote.
        file_ << fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        file_.flush();
    }
    if (capturing_) captured_.push_back(std::move(fields));
}

std::vector<nlohmann::json> Trace::capturedOfType(std::string_view type) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : captured_)
        if (e["type"] == type) out.push_back(e);
    return out;
}

}  // namespace eng
