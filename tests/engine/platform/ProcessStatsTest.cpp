#include "engine/platform/ProcessStats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using eng::ProcessStats;

TEST(ProcessStats, CountsEachDescriptorOpenedAndClosed) {
    const int before = ProcessStats::now().openFds;
    ASSERT_GT(before, 0);
    std::vector<int> opened;
    for (int i = 0; i < 3; ++i) opened.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(ProcessStats::now().openFds, before + 3);
    for (int fd : opened) ::close(fd);
    EXPECT_EQ(ProcessStats::now().openFds, before);
}

// Pages count once they are touched, and stop counting once they go back to the system. Mapped
// directly: an allocator (the sanitizers' above all) may keep a freed block resident.
TEST(ProcessStats, ResidentMemoryFollowsPagesTouchedAndReturned) {
    constexpr std::size_t bytes = 32u << 20;
    const std::size_t before = ProcessStats::now().residentKiB;
    ASSERT_GT(before, 0u);
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    EXPECT_LT(ProcessStats::now().residentKiB, before + (bytes / 1024) / 4) << "mapped is not yet resident";
    std::memset(block, 1, bytes);
    const std::size_t touched = ProcessStats::now().residentKiB;
    EXPECT_GE(touched, before + (bytes / 1024) * 3 / 4);
    ::munmap(block, bytes);
    EXPECT_LT(ProcessStats::now().residentKiB, touched - (bytes / 1024) / 2);
}
