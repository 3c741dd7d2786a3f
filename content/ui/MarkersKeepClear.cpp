/*
 * Moves each visible marker that overlaps an open panel to just below it, every frame. Panel
 * rectangles are in screen pixels, so they are first turned into the canvas units the markers use.
 */
#include "content/ui/MarkersKeepClear.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void MarkersKeepClear::onLateUpdate() {
    eng::UiSystem* ui = engine().system<eng::UiSystem>();
    eng::Canvas* canvas = nullptr;
    // Takes the nearest canvas, starting with this object itself.
    for (eng::Object* p = &object(); p && !canvas; p = p->parent()) canvas = p->getComponent<eng::Canvas>();
    if (!ui || !canvas) return;
    const glm::vec2 screen(ui->screenSize());
    const float scale = canvas->scaleFor(screen);
    for (int i = 0; i < object().childCount(); ++i) {
        eng::Object* marker = object().child(i);
        auto* picture = marker ? marker->getComponent<eng::Image>() : nullptr;
        auto* rect = marker ? marker->getComponent<eng::RectTransform>() : nullptr;
        if (!picture || !rect || !picture->isActiveAndEnabled()) continue;
        // Markers sit in canvas units from the bottom-left, by their centre.
        glm::vec2 at = rect->anchoredPosition(), half = rect->sizeDelta() * 0.5f;
        for (const eng::Ref<eng::Object>& ref : panels) {
            eng::Object* panel = ref.get();
            auto* panelRect = panel ? panel->getComponent<eng::RectTransform>() : nullptr;
            if (!panelRect || !panel->activeInHierarchy()) continue;
            const eng::PixelRect& r = panelRect->screenRect();
            float left = r.x / scale, right = (r.x + r.w) / scale;
            // Flips y, since the rectangle counts down from the top: at scale 1 on a screen 1080
            // high, a panel at y 100 with height 200 spans 980 to 780.
            float top = (screen.y - r.y) / scale, bottom = (screen.y - r.y - r.h) / scale;
            bool covered =
                at.x + half.x > left && at.x - half.x < right && at.y + half.y > bottom && at.y - half.y < top;
            // The next panel is tested against the moved position, so a marker pushed out of one
            // panel into another listed later is pushed down again.
            if (covered) at.y = bottom - gap - half.y;
        }
        rect->setAnchoredPosition(at);
    }
}
