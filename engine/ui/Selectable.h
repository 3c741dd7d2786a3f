#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

namespace eng {

// What buttons, hold buttons and sliders share: the interactable flag, the press of one pointer,
// and the look shown through a target graphic (normal, pressed while held, dimmed when not
// interactable). The UI system delivers the pointer; a press that is not interactable is ignored
// but still stops the pointer from reaching what lies under it.
class Selectable : public Behaviour {
public:
    bool interactable() const { return interactable_; }
    // Turning it off while held ends the press without a click.
    void setInteractable(bool on);
    // Own flag, active and enabled, and no canvas group above it says otherwise.
    bool isInteractable() const { return interactable_ && groupInteractable_ && isActiveAndEnabled(); }
    bool held() const { return pointer_ != noPointer; }
    bool pressedLook() const { return held() && inside_; }  // held by a pointer that is over it

    // The graphic that shows the state; by default the first graphic on the same object.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { target_ = g; }
    void setTints(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled);
    const glm::vec4& currentTint() const;
    // The pixel rect of the last UI layout.
    const PixelRect& screenRect() const { return screenRect_; }

    void onDisabled() override;  // a deactivated or disabled selectable lets go of its press

protected:
    virtual void onPressed(glm::vec2 /*pixel*/) {}
    virtual void onDragged(glm::vec2 /*pixel*/) {}
    // The press is over; `click` when released over it while still interactable.
    virtual void onReleased(bool /*click*/) {}
    // Whether a pointer sliding off ends the press (hold buttons) or may come back (buttons).
    virtual bool releasesOnExit() const { return false; }

private:
    friend class UiSystem;
    static constexpr int noPointer = -1'000'000;
    void pointerDown(int pointer, glm::vec2 pixel);
    void pointerMove(int pointer, glm::vec2 pixel, bool over);
    void pointerUp(int pointer, bool over);
    void cancelPress();

    bool interactable_ = true;
    bool groupInteractable_ = true;  // from the canvas groups above, set by each layout
    int pointer_ = noPointer;
    bool inside_ = false;
    Ref<Graphic> target_;
    glm::vec4 normalTint_{1.0f}, pressedTint_{0.78f, 0.78f, 0.78f, 1.0f}, disabledTint_{0.78f, 0.78f, 0.78f, 0.5f};
    PixelRect screenRect_;
};

}  // namespace eng
