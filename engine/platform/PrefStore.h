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
// flush a `pref_flush_start` event before it and a `pref_flush` event once it is done (`saved`:
// whether it reached the disk), whatever the implementation behind them.
class PrefStore {
public:
    virtual ~PrefStore() = default;

    int32_t read(std::string_view key) const { return lookup(key).value_or(0); }  // 0 when absent
    bool has(std::string_view key) const { return lookup(key).has_value(); }      // ever written
    void write(std::string_view key, int32_t value);
    void flush();
    // False from a flush that could not make the values durable until one that could; the values
    // stay readable in memory meanwhile.
    bool saving() const { return saving_; }
    void setTrace(Trace* trace) { trace_ = trace; }  // Services wires the run's trace in

protected:
    virtual std::optional<int32_t> lookup(std::string_view key) const = 0;
    virtual void doWrite(std::string_view key, int32_t value) = 0;
    virtual bool doFlush() = 0;  // false when the values could not be made durable

private:
    Trace* trace_ = nullptr;
    bool saving_ = true;
};

}  // namespace eng
