#include "engine/graphics/SceneGraphic.h"

#include "engine/graphics/RenderSystem.h"

namespace eng {

void SceneGraphic::onActivityChanged(bool activeInHierarchy) {
    RenderSystem* system = RenderSystem::current();
    if (!system) return;
    if (activeInHierarchy)
        system->track(*this);
    else
        system->untrack(*this);
}

void SceneGraphic::onRemoved() {
    if (RenderSystem* system = RenderSystem::current()) system->untrack(*this);
}

}  // namespace eng
