#pragma once
#include <functional>
#include <vector>

namespace eng {

// An ad SDK event: listeners run in the order they were added. A listener may add more; those
// run from the next fire on.
template <class... Args>
class AdEvent {
public:
    void add(std::function<void(Args...)> listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void fire(Args... args) const {
        auto listeners = listeners_;
        for (auto& listener : listeners) listener(args...);
    }
    size_t size() const { return listeners_.size(); }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace eng
