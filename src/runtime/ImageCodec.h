#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Image.h"

namespace vx {

enum class ImageFormat { Png, Jpeg };

// PNG and JPEG pictures to and from straight RGBA pixels in memory. Implemented in src/platform
// (SDL2_image); the runtime and the layers above only see this interface.
// Garbage, truncated or oversized input gives nullopt, never a crash or a huge allocation.
class ImageCodec {
public:
    // Pictures wider or taller than this are refused before they are decoded (a hostile header
    // could ask for gigabytes): a decoded picture stays within 64 MB.
    static constexpr long long MAX_SIDE = 4096;
    static constexpr long long MAX_PIXELS = MAX_SIDE * MAX_SIDE;

    // The header's size is acceptable; computed in unsigned 64 bits, so no header can overflow it.
    static constexpr bool AcceptedSize(unsigned long long width, unsigned long long height) {
        return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
               width * height <= static_cast<unsigned long long>(MAX_PIXELS);
    }

    virtual ~ImageCodec() = default;
    // PNG or JPEG bytes (the format is taken from the bytes, not from a name).
    virtual std::optional<Image> Decode(std::string_view bytes) const = 0;
    // `quality` 1..100 applies to JPEG only. An empty image gives nullopt.
    virtual std::optional<std::string> Encode(const Image& image, ImageFormat format,
                                              int quality = 90) const = 0;
};

}  // namespace vx
