#pragma once

#include "runtime/ImageCodec.h"

namespace vx {

// ImageCodec on SDL2_image, in memory only (needs no window or video subsystem). Only PNG and
// JPEG are accepted, recognised by their signatures; the size in the header is checked
// against MAX_SIDE before anything is decoded. Stateless: one instance serves everyone.
class SdlImageCodec final : public ImageCodec {
public:
    std::optional<Image> Decode(std::string_view bytes) const override;
    std::optional<std::string> Encode(const Image& image, ImageFormat format,
                                      int quality = 90) const override;

    // Width and height from a PNG or JPEG header; nullopt when the bytes are neither, or the
    // header is cut short.
    struct Size {
        unsigned long long width = 0;
        unsigned long long height = 0;
    };
    static std::optional<Size> PeekSize(std::string_view bytes);
};

}  // namespace vx
