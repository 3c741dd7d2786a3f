#pragma once
#include <cstddef>

namespace eng {

// What this process holds from the system right now, as the kernel counts it (Linux /proc).
struct ProcessStats {
    std::size_t residentKiB = 0;  // resident memory; 0 when it cannot be read
    int openFds = 0;              // open file descriptors; -1 when they cannot be listed

    static ProcessStats now();
};

}  // namespace eng
