#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Services.h"

#include <type_traits>
#include <utility>

namespace eng {

// A static field of a game class whose value lives in the running engine, so it dies with that
// engine: `static inline eng::Instance<eng::Ref<GameManager>> instance;` reads and writes like the
// value it holds. Each engine starts it at `initial` (empty unless given). With no engine running
// it reads as `initial` and writes are dropped.
template <class V>
class Instance {
public:
    V& value() const {
        if (!Engine::exists()) {
            static V none;
            none = initial_;
            return none;
        }
        return Engine::current().staticValue<V>(this, initial_);
    }

    template <class U>
    Instance& operator=(U&& v) {
        value() = std::forward<U>(v);
        return *this;
    }
    Instance() = default;
    explicit Instance(V initial) : initial_(std::move(initial)) {}
    Instance(const Instance&) = delete;  // a copy would be another field, with its own value
    Instance& operator=(const Instance&) = delete;

    operator V&() const { return value(); }
    V& operator->() const { return value(); }  // chains on to the value's own operator->
    auto& operator*() const { return *value(); }
    auto get() const { return value().get(); }
    explicit operator bool() const requires(!std::is_same_v<V, bool>)  // a bool reads through operator V&
    {
        return static_cast<bool>(value());
    }
    bool operator==(const V& other) const { return value() == other; }
    template <class... Args>
    decltype(auto) operator()(Args&&... args) const {
        return value()(std::forward<Args>(args)...);
    }

private:
    V initial_{};
};

// The running engine's services, for the game's class-wide calls that have no object to ask
// (static facades such as the ad calls). Everything with an object asks its own engine.
inline Services& runningServices() { return Engine::current().services(); }

}  // namespace eng
