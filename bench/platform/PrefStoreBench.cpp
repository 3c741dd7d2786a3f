#include "engine/platform/FilePrefStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One flush of a 200-key store to disk: one key changes each time, so every flush really writes
// (temporary file, fsync, rename, folder fsync). Real time: the cost is mostly waiting for the disk.
void FilePrefStoreFlush200Keys(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "familyday-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    std::filesystem::path folder = pattern;
    {
        eng::FilePrefStore store(folder);
        for (int i = 0; i < 200; ++i) store.write("ShirtOwn" + std::to_string(i), i);
        store.flush();
        int32_t value = 0;
        for (auto _ : state) {
            store.write("ShirtOwn" + std::to_string(value % 200), 1000 + value);
            ++value;
            store.flush();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(FilePrefStoreFlush200Keys)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
