#pragma once
#include "engine/ui/OperationBinding.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

// A click is a press and a release over the same button. A click emits the trace event `button`
// {operation, arg, object} first, so the trace reads cause before effects; then it runs the
// listeners in the order added, then the bound operation.
class Button : public Selectable {
public:
    void addListener(std::function<void()> listener);
    // Removes the listeners only; the bound operation stays, as a designer's wiring would.
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void bind(Ref<Behaviour> target, std::string operation, OpArg argument = {});
    const OperationBinding& binding() const { return binding_; }

    static void describe(ClassInfo& c) { c.name = "Button"; }

protected:
    void onReleased(bool click) override;

private:
    void click();
    std::vector<std::function<void()>> listeners_;
    OperationBinding binding_;
};

}  // namespace eng
