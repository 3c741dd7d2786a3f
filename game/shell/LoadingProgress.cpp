/*
 * Turns a scene load's reported progress into a bar position and a percentage. A report of 0.45
 * becomes 0.5 and "50%"; 0.9 and above become 1 and "100%".
 */
#include "game/shell/LoadingProgress.h"

#include "engine/core/SceneCatalogue.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace LoadingProgress {

float shown(float reported) { return std::clamp(reported / 0.9f, 0.0f, 1.0f); }

std::string percentText(float progress) {
    // In double, so that 0.45 / 0.9 in float still reads as exactly half.
    return std::to_string(std::lround(static_cast<double>(progress) * 100.0)) + "%";
}

void show(const eng::SceneLoadOperation& load, const eng::Ref<eng::Slider>& slider, const eng::Ref<eng::Text>& text) {
    float progress = shown(load.progress());
    // Slider and text are each optional, so an overlay with only a bar can use the same call.
    if (eng::Slider* s = slider.get()) s->setValue(progress);
    if (eng::Text* t = text.get()) t->setText(percentText(progress));
}

}  // namespace LoadingProgress
