#pragma once
#include "engine/ui/Image.h"
#include "engine/ui/OperationBinding.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace eng {

// A horizontal slider from min (left) to max (right) over its own rect. Pressing or dragging
// sets the value from the pointer's x, clamped to the range. The fill image shows the value as
// a horizontal fill from the left; the handle's anchors follow it along x. Every change of value
// runs the listeners and calls the bound operation with the value (a (float) operation).
class Slider : public Selectable {
public:
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);  // keeps the value inside
    float value() const { return value_; }
    void setValue(float v);               // clamped; notifies when it changes
    void setValueWithoutNotify(float v);  // clamped; only moves the fill and the handle
    float normalizedValue() const;        // 0 at min, 1 at max

    void setFillImage(Image* fill);
    void setHandle(RectTransform* handle);

    void addListener(std::function<void(float)> listener);
    void removeAllListeners() { listeners_.clear(); }
    void bind(Ref<Behaviour> target, std::string operation);
    const OperationBinding& binding() const { return binding_; }

    void onEnabled() override { refreshVisuals(); }

    static void describe(ClassInfo& c) { c.name = "Slider"; }

protected:
    void onPressed(glm::vec2 pixel) override { setFromPointer(pixel); }
    void onDragged(glm::vec2 pixel) override { setFromPointer(pixel); }

private:
    void setFromPointer(glm::vec2 pixel);
    void refreshVisuals();
    float min_ = 0, max_ = 1, value_ = 0;
    Ref<Image> fill_;
    Ref<RectTransform> handle_;
    std::vector<std::function<void(float)>> listeners_;
    OperationBinding binding_;
};

}  // namespace eng
