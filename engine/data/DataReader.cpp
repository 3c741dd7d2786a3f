/*
 * Wraps parsed JSON in nodes that know their file and path, so a wrong value is reported by where
 * it stands. Text goes through load() or parse() to a root node; each step down makes a child with
 * a longer path and the same shared source, and the accessors check the type before converting. A
 * mismatch leaves as a DataError, which the readData templates turn into one logged line and an
 * empty result. Nodes point into the JSON instead of copying it, so the document must outlive
 * them.
 */
#include "engine/data/DataReader.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace eng {

namespace {
const char* typeName(const nlohmann::json& v) {
    if (v.is_null()) return "nothing";
    if (v.is_boolean()) return "true/false";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}
}  // namespace

// The base class is built first, so the message is composed before the strings are moved into the
// fields.
DataError::DataError(std::string file, std::string path, std::string expected)
    : std::runtime_error(file + ": " + (path.empty() ? "(root)" : path) + ": expected " + expected),
      file_(std::move(file)),
      path_(std::move(path)),
      expected_(std::move(expected)) {}

// Here the source's owned document stays empty: the node points at the caller's JSON and does not
// keep it alive.
DataNode::DataNode(const nlohmann::json& value, const std::string& file, std::string path)
    : value_(&value), source_(std::make_shared<Source>(Source{file, {}})), path_(std::move(path)) {}

DataNode::DataNode(const nlohmann::json& value, std::shared_ptr<const Source> source, std::string path)
    : value_(&value), source_(std::move(source)), path_(std::move(path)) {}

// Sharing the source lets a child of a parsed document be used after its parent and the root node
// are gone.
DataNode DataNode::child(const nlohmann::json& value, std::string path) const {
    return DataNode(value, source_, std::move(path));
}

void DataNode::fail(const std::string& expected) const { throw DataError(source_->file, path_, expected); }

bool DataNode::has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

DataNode DataNode::operator[](std::string_view key) const {
    if (!value_->is_object())
        fail("an object with the member \"" + std::string(key) + "\", found " + typeName(*value_));
    auto it = value_->find(key);
    // At levels[3] the key targets gives levels[3].targets; at the root the key stands alone,
    // without a leading dot.
    std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    // Thrown directly, since fail() would name this node's path and not that of the missing
    // member.
    if (it == value_->end()) throw DataError(source_->file, path, "a value (the member is missing)");
    return child(*it, std::move(path));
}

DataNode DataNode::operator[](size_t index) const {
    if (!value_->is_array()) fail(std::string("an array, found ") + typeName(*value_));
    std::string path = path_ + "[" + std::to_string(index) + "]";
    if (index >= value_->size())
        throw DataError(source_->file, path, "an element (the array has " + std::to_string(value_->size()) + ")");
    return child((*value_)[index], std::move(path));
}

std::optional<DataNode> DataNode::find(std::string_view key) const {
    if (!value_->is_object()) fail(std::string("an object, found ") + typeName(*value_));
    // Only absence gives nullopt. A member that is present but null comes back as a node, so the
    // accessors with a fallback throw on it instead of using the fallback.
    if (!value_->contains(key)) return std::nullopt;
    return (*this)[key];
}

size_t DataNode::size() const {
    if (!value_->is_array() && !value_->is_object())
        fail(std::string("an array or an object, found ") + typeName(*value_));
    return value_->size();
}

std::vector<DataNode> DataNode::items() const {
    if (!value_->is_array()) fail(std::string("an array, found ") + typeName(*value_));
    std::vector<DataNode> out;
    out.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i)
        out.push_back(child((*value_)[i], path_ + "[" + std::to_string(i) + "]"));
    return out;
}

std::vector<std::pair<std::string, DataNode>> DataNode::members() const {
    if (!value_->is_object()) fail(std::string("an object, found ") + typeName(*value_));
    std::vector<std::pair<std::string, DataNode>> out;
    // nlohmann::json keeps object members sorted by key, so {"b": 1, "a": 2} yields a before b.
    for (auto it = value_->begin(); it != value_->end(); ++it)
        out.emplace_back(it.key(), child(it.value(), path_.empty() ? it.key() : path_ + "." + it.key()));
    return out;
}

std::string DataNode::asString() const {
    if (!value_->is_string()) fail(std::string("a string, found ") + typeName(*value_));
    return value_->get<std::string>();
}

double DataNode::asNumber() const {
    if (!value_->is_number()) fail(std::string("a number, found ") + typeName(*value_));
    return value_->get<double>();
}

float DataNode::asFloat() const {
    double d = asNumber();
    // A double such as 1e39 is finite but becomes infinity as a float, so the check is made on the
    // converted value.
    if (!std::isfinite(static_cast<float>(d))) fail("a number that fits a float");
    return static_cast<float>(d);
}

int DataNode::asInt() const {
    // The parser stores integers without a minus sign as unsigned. They are compared as unsigned
    // first, because 18446744073709551615 read as int64_t would turn into -1 and pass the range
    // check below.
    if (value_->is_number_unsigned()) {
        if (value_->get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())) fail("a 32-bit integer");
        return static_cast<int>(value_->get<uint64_t>());
    }
    // A number written with a fraction, such as 3.0, is stored as floating point and refused here.
    if (!value_->is_number_integer()) fail(std::string("an integer, found ") + typeName(*value_));
    int64_t v = value_->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) fail("a 32-bit integer");
    return static_cast<int>(v);
}

bool DataNode::asBool() const {
    if (!value_->is_boolean()) fail(std::string("true or false, found ") + typeName(*value_));
    return value_->get<bool>();
}

namespace {
template <int N>
glm::vec<N, float> vectorOf(const DataNode& node, const char* shape) {
    const auto& v = node.json();
    glm::vec<N, float> out{};
    bool ok = v.is_array() && v.size() == N;
    // The size was checked first, so v[i] stays in range. The loop stops at the first bad element,
    // and the error then names the whole array with the expected shape.
    for (int i = 0; ok && i < N; ++i) {
        ok = v[i].is_number() && std::isfinite(v[i].get<float>());
        if (ok) out[i] = v[i].get<float>();
    }
    if (!ok) node.fail(shape);
    return out;
}
}  // namespace

glm::vec2 DataNode::asVec2() const { return vectorOf<2>(*this, "[x, y]"); }
glm::vec3 DataNode::asVec3() const { return vectorOf<3>(*this, "[x, y, z]"); }
glm::vec4 DataNode::asVec4() const { return vectorOf<4>(*this, "[x, y, z, w]"); }
// glm's constructor takes radians and applies X first, then Y, then Z, which is not the order
// Transform uses for its Euler angles.
glm::quat DataNode::asEuler() const { return glm::quat(glm::radians(vectorOf<3>(*this, "[x, y, z] in degrees"))); }

std::string DataNode::stringOr(std::string_view key, const std::string& fallback) const {
    auto n = find(key);
    return n ? n->asString() : fallback;
}
float DataNode::floatOr(std::string_view key, float fallback) const {
    auto n = find(key);
    return n ? n->asFloat() : fallback;
}
int DataNode::intOr(std::string_view key, int fallback) const {
    auto n = find(key);
    return n ? n->asInt() : fallback;
}
bool DataNode::boolOr(std::string_view key, bool fallback) const {
    auto n = find(key);
    return n ? n->asBool() : fallback;
}
glm::vec2 DataNode::vec2Or(std::string_view key, glm::vec2 fallback) const {
    auto n = find(key);
    return n ? n->asVec2() : fallback;
}
glm::vec3 DataNode::vec3Or(std::string_view key, glm::vec3 fallback) const {
    auto n = find(key);
    return n ? n->asVec3() : fallback;
}

// Throws at the first unknown member, with that member's own path and the list of accepted names;
// a node that is not an object already throws in members().
void DataNode::allowOnly(std::initializer_list<std::string_view> known) const {
    for (const auto& [name, node] : members()) {
        bool ok = false;
        for (std::string_view k : known) ok = ok || k == name;
        if (ok) continue;
        std::string list;
        for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        node.fail("no member \"" + name + "\" here (known: " + list + ")");
    }
}

DataNode DataDocument::parse(std::string_view text, const std::string& file) {
    auto source = std::make_shared<DataNode::Source>();
    source->file = file;
    try {
        source->owned = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number out of range
        throw DataError(file, {}, std::string("valid JSON (") + e.what() + ")");
    }
    // Bound before the source is moved into the node. Moving the shared pointer leaves the
    // document where it is, so the reference stays valid.
    const nlohmann::json& root = source->owned;
    return DataNode(root, std::move(source), {});
}

DataNode DataDocument::load(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overloads return false on trouble instead of throwing filesystem_error, so it
    // surfaces as a DataError, which is what the readData templates catch.
    if (!std::filesystem::exists(file, ec)) throw DataError(file.string(), {}, "a readable file (it does not exist)");
    if (!std::filesystem::is_regular_file(file, ec))
        throw DataError(file.string(), {}, "a readable file (not a regular file)");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string(), {}, std::string("a readable file (") + std::strerror(errno) + ")");
    std::ostringstream text;
    // An empty file gives empty text, which parse() rejects as a syntax error.
    text << in.rdbuf();
    if (in.bad()) throw DataError(file.string(), {}, std::string("a readable file (") + std::strerror(errno) + ")");
    return parse(text.str(), file.string());
}

std::string describe(const DataError& error) { return error.what(); }

void logDataError(const DataError& error) { Log::error(describe(error)); }

}  // namespace eng
