#pragma once
#include "game/episode2/Dialogue.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class DataNode;
class Engine;
}  // namespace eng

// The dialogues of a scene read from data (assets/dialogues/*.json) and bound to its objects:
//   {"dialogues": {"Id": {"name": "Mom", "actor": "Mom", "focus": "Mom/Head", "singleAction": false,
//     "actions": ["Thinking", "Happy"], "events": [[], [{"object": "X", "operation": "Op", "argument": 1}]],
//     "sentences": ["...", "..."]}}}
// "actor", "singleAction", "actions" and "events" are optional.
class DialogueLibrary {
public:
    // Throws a DataError naming the file and path of the first bad field or missing object.
    static DialogueLibrary read(const eng::DataNode& root, eng::Engine& engine);
    // A bad file is one error line and nullopt.
    static std::optional<DialogueLibrary> parse(std::string_view text, const std::string& file, eng::Engine& engine);
    static std::optional<DialogueLibrary> load(const std::filesystem::path& file, eng::Engine& engine);

    const Dialogue* find(const std::string& id) const;  // null if there is none
    const std::vector<std::pair<std::string, Dialogue>>& dialogues() const { return dialogues_; }

private:
    std::vector<std::pair<std::string, Dialogue>> dialogues_;  // by id, in the order the reader gives
};
