#pragma once
#include "engine/platform/PrefStore.h"

#include <map>
#include <string>

namespace eng {

// The test double: the same store kept in memory only, counting its flushes.
class MemoryPrefStore : public PrefStore {
public:
    int flushCount() const { return flushCount_; }
    void clear() {  // every key gone, as on a fresh install
        values_.clear();
        flushCount_ = 0;
    }

protected:
    std::optional<int32_t> lookup(std::string_view key) const override;
    void doWrite(std::string_view key, int32_t value) override;
    bool doFlush() override {
        ++flushCount_;
        return true;
    }

private:
    std::map<std::string, int32_t, std::less<>> values_;
    int flushCount_ = 0;
};

}  // namespace eng
