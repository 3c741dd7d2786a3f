#pragma once
#include <limits>

// A float kept within [min, max] whenever it is set; construction takes the start value as given.
class LimitedFloat {
public:
    float min = -std::numeric_limits<float>::max();
    float max = std::numeric_limits<float>::max();
    float current = 0;

    LimitedFloat() = default;
    explicit LimitedFloat(float start) : current(start) {}
    LimitedFloat(float start, float lo, float hi) : min(lo), max(hi), current(start) {}

    float Min() const { return min; }
    float Max() const { return max; }
    float Current() const { return current; }
    void setMin(float v) { min = v; }
    // Never below min.
    void setMax(float v) { max = v < min ? min : v; }
    void setCurrent(float v) { current = v < min ? min : v > max ? max : v; }

    LimitedFloat operator+(float v) const {
        LimitedFloat out(*this);
        out.setCurrent(current + v);
        return out;
    }
    LimitedFloat operator-(float v) const {
        LimitedFloat out(*this);
        out.setCurrent(current - v);
        return out;
    }
};
