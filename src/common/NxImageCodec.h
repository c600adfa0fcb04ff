#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Image.h"

namespace NxSdk {

// PNG and JPEG to and from RGBA pixels in memory (SDL2_image; needs no window or video
// subsystem). Garbage, truncated or oversized pictures give nullopt, never a crash.
class NxImageCodec {
public:
    NxImageCodec() = delete;

    // Pictures above this many pixels are refused (a hostile header could ask for gigabytes).
    static constexpr long long MAX_PIXELS = 8192LL * 8192LL;

    static std::optional<vx::Image> Decode(std::string_view bytes);
    static std::optional<std::string> EncodePng(const vx::Image& image);
    static std::optional<std::string> EncodeJpg(const vx::Image& image, int quality = 90);
};

}  // namespace NxSdk
