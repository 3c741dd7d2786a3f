#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng

// A hint that shows when it is needed and goes: when its object is shown, or its label gets a new
// text, it pops in, stays for `showSeconds` of real time and fades out. Its object stays active
// (the game decides when a hint is due; this only decides how long the player looks at it), and
// it keeps out of sight while `waitFor` is up, so no hint sits on the mission brief.
class HintBalloon : public eng::Behaviour {
public:
    float showSeconds = 6;
    eng::Ref<eng::Object> waitFor;  // while this is active in the hierarchy, the hint waits
    eng::Ref<eng::Text> label;      // a new text here shows the hint again

    // 0 before it pops in and after it fades; 1 while it reads.
    float visibility() const;

    void onEnabled() override;
    void onLateUpdate() override;

    static void describe(eng::ClassInfo& c) { c.name = "HintBalloon"; }

private:
    void restart();
    eng::CanvasGroup* group();

    float shownFor_ = 0;  // real seconds since it last popped in
    std::string seenText_;
};
