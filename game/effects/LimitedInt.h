#pragma once
#include <cstdint>
#include <limits>

// A signed 32-bit integer kept within [min, max] whenever it is set; sums saturate at the bounds.
class LimitedInt {
public:
    int32_t min = std::numeric_limits<int32_t>::min();
    int32_t max = std::numeric_limits<int32_t>::max();
    int32_t current = 0;

    LimitedInt() = default;
    explicit LimitedInt(int32_t start) : current(start) {}
    LimitedInt(int32_t start, int32_t lo, int32_t hi) : min(lo), max(hi), current(start) {}

    int32_t Min() const { return min; }
    int32_t Max() const { return max; }
    int32_t Current() const { return current; }
    void setMin(int32_t v) { min = v; }
    void setMax(int32_t v) { max = v < min ? min : v; }
    void setCurrent(int64_t v) { current = int32_t(v < min ? min : v > max ? max : v); }

    // In 64 bits, so a sum past the int range clamps instead of wrapping.
    LimitedInt operator+(int32_t v) const {
        LimitedInt out(*this);
        out.setCurrent(int64_t(current) + v);
        return out;
    }
    LimitedInt operator-(int32_t v) const {
        LimitedInt out(*this);
        out.setCurrent(int64_t(current) - v);
        return out;
    }
};
