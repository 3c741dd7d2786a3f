// The more-apps descriptor comes from a server: any bytes either parse to a descriptor that writes
// back and reads again to the same descriptor, or fail with a reason.
#include "game/moreapps/MoreAppsDescriptor.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto d = parseDescriptor(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!d) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (d->AppsCount != int(d->Items.size())) std::abort();
    std::string again;
    auto back = parseDescriptor(writeDescriptor(*d), again);
    if (!back || !(*back == *d)) std::abort();
    return 0;
}
