#include "content/Assets.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A rectangle of ground, x and z in metres.
struct Area {
    float x0, z0, x1, z1;
    bool overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
};

// A block of assets/episode2/world.json as it stands on the ground.
struct Block {
    std::string name;
    Area footprint;
    float bottom, top;
};

std::vector<Block> streetBlocks() {
    std::ifstream in(Assets::folder() / "episode2/world.json");
    const nlohmann::json world = nlohmann::json::parse(in);
    std::vector<Block> out;
    for (const nlohmann::json& b : world.at("blocks")) {
        const auto at = b.at("at").get<std::vector<float>>();
        auto size = b.at("size").get<std::vector<float>>();
        const std::string shape = b.at("shape");
        // The round primitives are two units tall.
        if (shape == "cylinder" || shape == "roundedcylinder" || shape == "capsule") size[1] *= 2;
        const glm::vec3 half = glm::vec3(size[0], size[1], size[2]) * 0.5f;
        glm::mat3 turn(1.0f);
        if (b.contains("euler")) {
            const auto e = b.at("euler").get<std::vector<float>>();
            turn = glm::mat3_cast(glm::quat(glm::radians(glm::vec3(e[0], e[1], e[2]))));
        }
        // The box's extent along each world axis once turned.
        const glm::vec3 reach = glm::abs(turn[0]) * half.x + glm::abs(turn[1]) * half.y + glm::abs(turn[2]) * half.z;
        out.push_back({b.at("name"),
                       {at[0] - reach.x, at[2] - reach.z, at[0] + reach.x, at[2] + reach.z},
                       at[1] - reach.y,
                       at[1] + reach.y});
    }
    return out;
}

// The ground the car and she must find free, by what the world calls it or where it is.
struct KeepClear {
    const char* what;
    std::string surface;  // every block of this name (its edges may be bordered), or
    Area area;            // this rectangle when no name is given
};
const KeepClear keepClear[] = {
    {"TheRoad", "Road", {}},
    {"ThePavements", "Pavement", {}},
    {"TheDriveways", "Driveway", {}},
    {"TheWayFromTheRoadToTheHospitalEntrance", "", {54, -25.6f, 66, -28.8f}},
    {"TheWayFromTheRoadToTheShopEntrance", "", {104, -25.6f, 116, -28.8f}},
    {"TheWayFromTheRoadToTheParkGate", "", {144, -25.6f, 156, -28.3f}},
    {"WhereTheCarTurnsRoundByTheHospital", "", {36, -14.4f, 64, -1}},
    {"WhereTheCarTurnsRoundByThePark", "", {124, -14.4f, 154, -1}},
};
void PrintTo(const KeepClear& c, std::ostream* out) { *out << c.what; }

class Episode2Street : public testing::TestWithParam<KeepClear> {};

// Nothing she or the car could bump into (anything raised above the ground and lower than the
// car's roof) stands on the road, the pavements, the driveways, the ways to the doorways or where
// the car turns round; only the street lamps stand on the pavements' edges.
TEST_P(Episode2Street, NothingStandsInTheWay) {
    const KeepClear& c = GetParam();
    const std::vector<Block> blocks = streetBlocks();
    std::vector<Area> areas;
    for (const Block& b : blocks)
        if (!c.surface.empty() && b.name == c.surface) {
            constexpr float edge = 0.3f;
            areas.push_back(
                {b.footprint.x0 + edge, b.footprint.z0 + edge, b.footprint.x1 - edge, b.footprint.z1 - edge});
        }
    if (c.surface.empty())
        areas.push_back({std::min(c.area.x0, c.area.x1), std::min(c.area.z0, c.area.z1), std::max(c.area.x0, c.area.x1),
                         std::max(c.area.z0, c.area.z1)});
    ASSERT_FALSE(areas.empty()) << "no block named " << c.surface;
    for (const Block& b : blocks) {
        const bool inTheWay = b.top > 0.05f && b.bottom < 2.0f;
        const bool lamp = b.name.starts_with("Lamp");
        if (!inTheWay || b.name == c.surface || (lamp && c.surface == "Pavement")) continue;
        for (const Area& a : areas)
            EXPECT_FALSE(b.footprint.overlaps(a))
                << b.name << " at x " << (b.footprint.x0 + b.footprint.x1) / 2 << ", z "
                << (b.footprint.z0 + b.footprint.z1) / 2 << " stands in " << c.what;
    }
}
INSTANTIATE_TEST_SUITE_P(Episode2StreetTest, Episode2Street, testing::ValuesIn(keepClear),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
