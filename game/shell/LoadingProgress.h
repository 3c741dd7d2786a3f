#pragma once
#include "engine/core/Ref.h"

#include <string>

namespace eng {
class SceneLoadOperation;
class Slider;
class Text;
}  // namespace eng

// How the loading overlays show an asynchronous scene load. The loader reports at most 0.9 until
// the scene is activated, so the bar and the percentage read full when loading is complete.
namespace LoadingProgress {

float shown(float reported);              // reported / 0.9, clamped to 0..1
std::string percentText(float progress);  // progress x 100 without decimals, then "%": "50%"

// Sets the slider (and the text, when there is one) from the load's progress at this moment.
void show(const eng::SceneLoadOperation& load, const eng::Ref<eng::Slider>& slider,
          const eng::Ref<eng::Text>& text = nullptr);

}  // namespace LoadingProgress
