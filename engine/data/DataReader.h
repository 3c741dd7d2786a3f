#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A field of a data file that is missing or of the wrong shape: names the file, the JSON path
// inside it (`levels[3].targets[0]`) and what was expected there.
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string path, std::string expected);
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const std::string& expected() const { return expected_; }

private:
    std::string file_, path_, expected_;
};

// One node of a parsed data file, read strictly: every accessor either returns a value of the
// asked type or throws a DataError naming the node's path. Missing optional members read as the
// caller's default; a present member of the wrong type is always an error, never a default.
class DataNode {
public:
    // A node over JSON the caller keeps alive for as long as the node and its children are used.
    DataNode(const nlohmann::json& value, const std::string& file, std::string path = {});

    const std::string& file() const { return source_->file; }
    const std::string& path() const { return path_; }  // empty at the root
    const nlohmann::json& json() const { return *value_; }

    bool isNull() const { return value_->is_null(); }
    bool isObject() const { return value_->is_object(); }
    bool isArray() const { return value_->is_array(); }
    bool isString() const { return value_->is_string(); }
    bool has(std::string_view key) const;  // an object with that member

    DataNode operator[](std::string_view key) const;                // a required member of an object
    DataNode operator[](size_t index) const;                        // a required element of an array
    std::optional<DataNode> find(std::string_view key) const;       // a member that may be absent
    size_t size() const;                                            // of an array or an object
    std::vector<DataNode> items() const;                            // the elements of an array
    std::vector<std::pair<std::string, DataNode>> members() const;  // of an object, in file order

    std::string asString() const;
    double asNumber() const;
    float asFloat() const;
    int asInt() const;  // an integer that fits in 32 bits
    bool asBool() const;
    glm::vec2 asVec2() const;   // [x, y]
    glm::vec3 asVec3() const;   // [x, y, z]
    glm::vec4 asVec4() const;   // [x, y, z, w]
    glm::quat asEuler() const;  // [x, y, z] in degrees

    // An optional member: its value when present, `fallback` when absent; wrong types throw.
    std::string stringOr(std::string_view key, const std::string& fallback) const;
    float floatOr(std::string_view key, float fallback) const;
    int intOr(std::string_view key, int fallback) const;
    bool boolOr(std::string_view key, bool fallback) const;
    glm::vec2 vec2Or(std::string_view key, glm::vec2 fallback) const;
    glm::vec3 vec3Or(std::string_view key, glm::vec3 fallback) const;

    // Throws on a member whose name is not in `known`, so a misspelt field is not silently ignored.
    void allowOnly(std::initializer_list<std::string_view> known) const;
    // Throws with this node's path and `expected` (for checks the accessors cannot express).
    [[noreturn]] void fail(const std::string& expected) const;

private:
    friend class DataDocument;
    struct Source {
        std::string file;
        nlohmann::json owned;  // the parsed document, when the node came from a DataDocument
    };
    DataNode(const nlohmann::json& value, std::shared_ptr<const Source> source, std::string path);
    DataNode child(const nlohmann::json& value, std::string path) const;

    const nlohmann::json* value_;
    std::shared_ptr<const Source> source_;
    std::string path_;
};

// Data files parsed whole; the root node keeps the parsed document alive for all its children.
class DataDocument {
public:
    // Parses `text` read from `file`; a syntax error throws a DataError at the root.
    static DataNode parse(std::string_view text, const std::string& file);
    // Reads and parses the file; an unreadable file throws a DataError naming it.
    static DataNode load(const std::filesystem::path& file);
};

// Runs `read` on the parsed root of `text` or of the file at `path`. Any DataError becomes one
// error line ("<file>: <path>: expected <what>") and nullopt, so a bad file never half-applies.
template <class T>
std::optional<T> readData(std::string_view text, const std::string& file,
                          const std::function<T(const DataNode&)>& read);
template <class T>
std::optional<T> readDataFile(const std::filesystem::path& path, const std::function<T(const DataNode&)>& read);

// The error line of a DataError, and its logging, for callers that catch it themselves.
std::string describe(const DataError& error);
void logDataError(const DataError& error);

template <class T>
std::optional<T> readData(std::string_view text, const std::string& file,
                          const std::function<T(const DataNode&)>& read) {
    try {
        return read(DataDocument::parse(text, file));
    } catch (const DataError& e) {
        logDataError(e);
        return std::nullopt;
    }
}

template <class T>
std::optional<T> readDataFile(const std::filesystem::path& path, const std::function<T(const DataNode&)>& read) {
    try {
        return read(DataDocument::load(path));
    } catch (const DataError& e) {
        logDataError(e);
        return std::nullopt;
    }
}

}  // namespace eng
