#pragma once
#include "engine/ui/OperationBinding.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace eng {

// A press-and-hold action button: reports the press when a pointer goes down on it and the
// release when that pointer goes up, slides off it, or the button is deactivated, disabled or
// made not interactable while held. Every press gets exactly one release. Each edge emits the
// trace event `hold_button` {operation, arg, object, phase: "press" | "release"} and then runs
// its listeners and its bound operation.
class HoldButton : public Selectable {
public:
    void addPressListener(std::function<void()> listener);
    void addReleaseListener(std::function<void()> listener);
    void removeAllListeners();

    void bindPress(Ref<Behaviour> target, std::string operation, OpArg argument = {});
    void bindRelease(Ref<Behaviour> target, std::string operation, OpArg argument = {});
    // Either binding is that operation with that argument (describeArg text).
    bool matches(const std::string& operation, const std::string& arg) const;

    static void describe(ClassInfo& c) { c.name = "HoldButton"; }

protected:
    void onPressed(glm::vec2 pixel) override;
    void onReleased(bool click) override;
    bool releasesOnExit() const override { return true; }

private:
    void fire(const char* phase, const OperationBinding& binding, const std::vector<std::function<void()>>& listeners);
    std::vector<std::function<void()>> pressListeners_, releaseListeners_;
    OperationBinding press_, release_;
};

}  // namespace eng
