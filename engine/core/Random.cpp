/*
 * Draws uniform numbers from one generator shared by both overloads, so a fixed seed repeats the
 * sequence for the same calls.
 */
#include "engine/core/Random.h"

#include <random>

namespace eng::Random {
namespace {
std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
}  // namespace

int range(int lo, int hi) {
    if (hi <= lo) return lo;
    // This distribution includes both ends: range(0, 3) draws from 0 to 2.
    return std::uniform_int_distribution<int>(lo, hi - 1)(generator());
}

float range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(generator());
}

void seed(unsigned value) { generator().seed(value); }

}  // namespace eng::Random
