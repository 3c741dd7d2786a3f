/*
 * Keeps a value within a range and shows it through a fill image and a handle. Pointer positions
 * go through setFromPointer to setValue, which notifies, while setRange uses the silent path. Both
 * end in setValueWithoutNotify, which clamps and refreshes the visuals.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace eng {

void Slider::setRange(float min, float max) {
    if (max < min) {
        Log::error("Slider '" + object().name() + "': range " + std::to_string(min) + ".." + std::to_string(max) +
                   " is reversed; swapped");
        std::swap(min, max);
    }
    min_ = min;
    max_ = max;
    setValueWithoutNotify(value_);
}

void Slider::setValue(float v) {
    float before = value_;
    setValueWithoutNotify(v);
    // Compared after clamping, so pushing past an end the slider already rests on notifies nobody.
    if (value_ == before) return;
    Handle self = handle();
    float now = value_;
    // Listeners may change the list, the binding or the value, or destroy the slider, so the calls
    // work on copies and the handle is checked before the binding is used.
    auto listeners = listeners_;
    OperationBinding binding = binding_;
    for (auto& listener : listeners) listener(now);
    if (!engine().component(self)) return;
    binding.call("Slider '" + object().name() + "'", OpArg(now));
}

void Slider::setValueWithoutNotify(float v) {
    value_ = std::clamp(v, min_, max_);
    refreshVisuals();
}

// An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void Slider::setFillImage(Image* fill) {
    fill_ = fill;
    if (fill) fill->setFillMethod(ImageFill::Horizontal);
    refreshVisuals();
}

void Slider::setHandle(RectTransform* handle) {
    handle_ = handle;
    refreshVisuals();
}

void Slider::addListener(std::function<void(float)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Slider::bind(Ref<Behaviour> target, std::string operation) { binding_ = {target, std::move(operation), {}}; }

void Slider::setFromPointer(glm::vec2 pixel) {
    const PixelRect& r = screenRect();
    if (r.w <= 0) return;
    float t = std::clamp((pixel.x - r.x) / r.w, 0.0f, 1.0f);
    // Range 10..20 with the pointer a quarter of the way along gives 12.5.
    setValue(min_ + (max_ - min_) * t);
}

void Slider::refreshVisuals() {
    float t = normalizedValue();
    if (Image* fill = fill_.get()) fill->setFillAmount(t);
    if (RectTransform* h = handle_.get()) {
        h->setAnchorMin({t, h->anchorMin().y});
        h->setAnchorMax({t, h->anchorMax().y});
    }
}

}  // namespace eng
