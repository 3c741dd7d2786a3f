#pragma once
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Optional fields of the JSON data that the scene builders read. A missing field reads as its
// fallback; the typed readers below fall back quietly on another type, except vec3Or, which says
// what it expected in one error line naming the file and the path inside it.
namespace DataFields {

// The member `key` of an object, or null when `node` is not an object or has no such member.
const nlohmann::json& member(const nlohmann::json& node, const char* key);

std::string stringOr(const nlohmann::json& node, const char* key, const std::string& fallback);
float numberOr(const nlohmann::json& node, const char* key, float fallback);
int intOr(const nlohmann::json& node, const char* key, int fallback);
bool flagOr(const nlohmann::json& node, const char* key, bool fallback);

std::optional<glm::vec2> vec2Of(const nlohmann::json& value);  // [x, y]
std::optional<glm::vec3> vec3Of(const nlohmann::json& value);  // [x, y, z]
glm::vec2 vec2Or(const nlohmann::json& node, const char* key, glm::vec2 fallback);

// The error line of a field of the wrong shape: "<file>: <path>: expected <what>".
void bad(const std::string& file, const std::string& path, const std::string& expected);

// The [x, y, z] member `key`; an error line when it has another shape, or is missing and `required`.
glm::vec3 vec3Or(const std::string& file, const nlohmann::json& node, const char* key, glm::vec3 fallback,
                 const std::string& path, bool required = false);

}  // namespace DataFields
