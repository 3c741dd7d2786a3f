#include "engine/platform/ProcessStats.h"

#include <cstdio>

#include <dirent.h>
#include <unistd.h>

namespace eng {

ProcessStats ProcessStats::now() {
    ProcessStats stats;
    // statm's second field: resident pages.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "re")) {
        unsigned long size = 0, resident = 0;
        if (std::fscanf(statm, "%lu %lu", &size, &resident) == 2)
            stats.residentKiB = resident * (static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / 1024);
        std::fclose(statm);
    }
    // Every entry but "." and "..", less the descriptor the listing itself holds open.
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) {
        stats.openFds = -1;
        return stats;
    }
    int entries = 0;
    while (dirent* entry = ::readdir(fds))
        if (entry->d_name[0] != '.') ++entries;
    ::closedir(fds);
    stats.openFds = entries - 1;
    return stats;
}

}  // namespace eng
