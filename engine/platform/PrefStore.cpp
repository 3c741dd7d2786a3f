/*
 * Surrounds the implementation's doWrite and doFlush with trace events when a trace is set and
 * enabled, and remembers the last flush's result for saving().
 */
#include "engine/platform/PrefStore.h"

#include "engine/core/Trace.h"

namespace eng {

void PrefStore::write(std::string_view key, int32_t value) {
    doWrite(key, value);
    if (trace_ && trace_->enabled()) trace_->emit("pref_write", {{"key", key}, {"value", value}});
}

void PrefStore::flush() {
    if (trace_ && trace_->enabled()) trace_->emit("pref_flush_start");
    saving_ = doFlush();
    if (trace_ && trace_->enabled()) trace_->emit("pref_flush", {{"saved", saving_}});
}
}  // namespace eng
