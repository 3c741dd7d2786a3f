#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace eng {

class Trace;

// The key/value preference store of signed 32-bit integers that the game keeps its progress in.
// Writes are visible to every later read at once; flush() makes them durable. Main thread only.
// The public calls are the one place that traces: every write is a `pref_write` event, every
// flush a `pref_flush_start` event before it and a `pref_flush` event once it is done, whatever
// the implementation behind them.
class PrefStore {
public:
    virtual ~PrefStore() = default;

    int32_t read(std::string_view key) const { return lookup(key).value_or(0); }  // 0 when absent
    bool has(std::string_view key) const { return lookup(key).has_value(); }      // ever written
    void write(std::string_view key, int32_t value);
    void flush();
    void setTrace(Trace* trace) { trace_ = trace; }  // Services wires the run's trace in

protected:
    virtual std::optional<int32_t> lookup(std::string_view key) const = 0;
    virtual void doWrite(std::string_view key, int32_t value) = 0;
    virtual void doFlush() = 0;

private:
    Trace* trace_ = nullptr;
};

}  // namespace eng
