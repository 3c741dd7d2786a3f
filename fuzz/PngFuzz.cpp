// Icons come from a server: any bytes either decode to a picture within the size limit whose
// pixels fill it exactly, or fail with a reason, and a failure leaves the output untouched.
#include "engine/render/Image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::render::Image out(1, 1, 0x11223344u);
    std::string error;
    constexpr int maxSide = 2048;
    if (!eng::render::decodePng(data, size, out, error, maxSide)) {
        if (error.empty() || out.width != 1 || out.height != 1 || out.pixels[0] != 0x11) std::abort();
        return 0;
    }
    if (out.width < 1 || out.height < 1 || out.width > maxSide || out.height > maxSide) std::abort();
    if (out.pixels.size() != size_t(out.width) * size_t(out.height) * 4) std::abort();
    return 0;
}
