/*
 * Reads fields of JSON nodes without throwing on a missing member or a wrong type. The keyed
 * readers fetch the value through member(), test its type before converting it and otherwise
 * return the fallback; only vec3Or reports a mismatch, through bad().
 */
#include "content/DataFields.h"

#include "engine/core/Log.h"

namespace DataFields {

// The result refers into `node` or to one shared null value, so use it only while `node` lives and
// is unchanged.
const nlohmann::json& member(const nlohmann::json& node, const char* key) {
    static const nlohmann::json none;
    if (!node.is_object()) return none;
    auto it = node.find(key);
    return it != node.end() ? *it : none;
}

std::string stringOr(const nlohmann::json& node, const char* key, const std::string& fallback) {
    const auto& v = member(node, key);
    return v.is_string() ? v.get<std::string>() : fallback;
}

float numberOr(const nlohmann::json& node, const char* key, float fallback) {
    const auto& v = member(node, key);
    return v.is_number() ? v.get<float>() : fallback;
}

// Whole numbers only: 3 is read, while 3.0 is a float to the JSON library and gives the fallback.
int intOr(const nlohmann::json& node, const char* key, int fallback) {
    const auto& v = member(node, key);
    return v.is_number_integer() ? v.get<int>() : fallback;
}

bool flagOr(const nlohmann::json& node, const char* key, bool fallback) {
    const auto& v = member(node, key);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

std::optional<glm::vec2> vec2Of(const nlohmann::json& v) {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return glm::vec2{v[0].get<float>(), v[1].get<float>()};
    return std::nullopt;
}

std::optional<glm::vec3> vec3Of(const nlohmann::json& v) {
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
        return glm::vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return std::nullopt;
}

glm::vec2 vec2Or(const nlohmann::json& node, const char* key, glm::vec2 fallback) {
    return vec2Of(member(node, key)).value_or(fallback);
}

void bad(const std::string& file, const std::string& path, const std::string& expected) {
    eng::Log::error(file + ": " + path + ": expected " + expected);
}

glm::vec3 vec3Or(const std::string& file, const nlohmann::json& node, const char* key, glm::vec3 fallback,
                 const std::string& path, bool required) {
    const auto& v = member(node, key);
    // An explicit null counts as missing here. It is quiet unless `required`; a value such as [1,
    // 2] reaches the error line either way.
    if (v.is_null() && !required) return fallback;
    if (auto p = vec3Of(v)) return *p;
    bad(file, path + "." + key, "[x, y, z]");
    return fallback;
}

}  // namespace DataFields
