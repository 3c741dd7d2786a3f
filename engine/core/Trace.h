#pragma once
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The run's event trace: JSON lines, one event each, written as they happen so a killed run keeps
// what came before. Tests may capture the events in memory instead. Cheap to skip when off.
// The run's trace belongs to its Services.
class Trace {
public:
    bool openFile(const std::string& path);  // false (and an error on stderr) when it cannot be opened
    void captureInMemory(bool on);           // keeps every event in captured()
    void close();
    bool enabled() const { return file_.is_open() || capturing_; }

    // The engine stamps every event with the frame and game time it happened in.
    void setClock(long frame, double gameTime) {
        frame_ = frame;
        time_ = gameTime;
    }

    // Adds `frame`, `time` and `type` to the fields and writes the line.
    void emit(std::string_view type, nlohmann::json fields = nlohmann::json::object());

    const std::vector<nlohmann::json>& captured() const { return captured_; }
    std::vector<nlohmann::json> capturedOfType(std::string_view type) const;
    void clearCaptured() { captured_.clear(); }

private:
    std::ofstream file_;
    bool capturing_ = false;
    std::vector<nlohmann::json> captured_;
    long frame_ = 0;
    double time_ = 0;
};

}  // namespace eng
