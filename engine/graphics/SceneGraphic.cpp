/*
 * Lists the component with the render system while its object is active and takes it off on
 * deactivation or removal; without a system both do nothing.
 */
#include "engine/graphics/SceneGraphic.h"

#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"

namespace eng {

void SceneGraphic::onActivityChanged(bool activeInHierarchy) {
    RenderSystem* system = engine().system<RenderSystem>();
    if (!system) return;
    if (activeInHierarchy)
        system->track(*this);
    else
        system->untrack(*this);
}

void SceneGraphic::onRemoved() {
    if (RenderSystem* system = engine().system<RenderSystem>()) system->untrack(*this);
}

}  // namespace eng
