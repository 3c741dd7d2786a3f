#pragma once

namespace eng {

// Uniform random numbers for the game. Seeded from the system unless a run fixes the seed.
namespace Random {
int range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
float range(float minInclusive, float maxInclusive);
void seed(unsigned value);
}  // namespace Random

}  // namespace eng
