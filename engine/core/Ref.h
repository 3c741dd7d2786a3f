#pragma once
#include <cstdint>
#include <type_traits>

namespace eng {

class Object;
class Component;

// A slot-map handle: the engine it came from, the slot index and the slot's generation. A destroyed
// thing's slot gets a new generation and every engine a serial never used before in the process,
// so a handle to something gone, or from an engine gone, reads as absent in O(1) and never as
// another object.
struct Handle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    uint32_t engine = 0;  // the engine's serial; 0 is no engine
    bool operator==(const Handle&) const = default;
};

Object* resolveObject(Handle h);
Component* resolveComponent(Handle h);

// A weak reference to an object or a component: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) handle_ = target->handle();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    T* get() const {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(resolveObject(handle_));
        } else {
            // Component refs are only made from a T*, so the slot's dynamic type is at least T.
            return static_cast<T*>(resolveComponent(handle_));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return handle_ == other.handle_; }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

}  // namespace eng
