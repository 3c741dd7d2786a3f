#include "engine/platform/PrefStore.h"

#include "engine/core/Trace.h"
#include "engine/platform/MemoryPrefStore.h"

namespace eng {

void PrefStore::write(std::string_view key, int32_t value) {
    doWrite(key, value);
    Trace& trace = Trace::get();
    if (trace.enabled()) trace.emit("pref_write", {{"key", key}, {"value", value}});
}

void PrefStore::flush() {
    doFlush();
    Trace& trace = Trace::get();
    if (trace.enabled()) trace.emit("pref_flush");
}

namespace Prefs {
namespace {
std::unique_ptr<PrefStore>& current() {
    static std::unique_ptr<PrefStore> store;
    return store;
}
}  // namespace

PrefStore& get() {
    auto& store = current();
    if (!store) store = std::make_unique<MemoryPrefStore>();
    return *store;
}

void set(std::unique_ptr<PrefStore> store) { current() = std::move(store); }

}  // namespace Prefs
}  // namespace eng
