#pragma once
#include "engine/render/Handles.h"

#include <optional>
#include <utility>
#include <vector>

namespace eng::render {

// Dense storage with generation-checked handles: a removed slot bumps its generation, so every
// handle that pointed at it reads as absent in O(1). Freed slots are reused.
template <class T, class Tag>
class SlotMap {
public:
    using H = Handle<Tag>;

    H add(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = uint32_t(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.value.emplace(std::move(value));
        return H{index, s.generation};
    }

    T* get(H h) {
        if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
        Slot& s = slots_[h.index];
        return (s.generation == h.generation && s.value) ? &*s.value : nullptr;
    }
    const T* get(H h) const { return const_cast<SlotMap*>(this)->get(h); }

    bool remove(H h) {
        if (!get(h)) return false;
        Slot& s = slots_[h.index];
        s.value.reset();
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(h.index);
        return true;
    }

    // The live handle at a slot index, or none.
    H handleAt(uint32_t index) const {
        if (index >= slots_.size() || !slots_[index].value) return {};
        return H{index, slots_[index].generation};
    }
    uint32_t slotCount() const { return uint32_t(slots_.size()); }
    size_t size() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        std::optional<T> value;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace eng::render
