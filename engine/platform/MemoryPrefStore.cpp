/*
 * Keeps preferences in an in-process map: a write replaces the earlier value, and an absent key
 * gives nullopt.
 */
#include "engine/platform/MemoryPrefStore.h"

namespace eng {

std::optional<int32_t> MemoryPrefStore::lookup(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefStore::doWrite(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
}

}  // namespace eng
