#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Image.h"
#include "runtime/ImageCodec.h"

namespace NxSdk {

// PNG and JPEG to and from RGBA pixels in memory, through the image codec installed with
// NxCommon::SetServices (the platform's, at start-up). Garbage, truncated or oversized pictures
// give nullopt, never a crash; so does every call while no codec is installed (logged once).
class NxImageCodec {
public:
    NxImageCodec() = delete;

    static constexpr long long MAX_PIXELS = vx::ImageCodec::MAX_PIXELS;

    static std::optional<vx::Image> Decode(std::string_view bytes);
    static std::optional<std::string> EncodePng(const vx::Image& image);
    static std::optional<std::string> EncodeJpg(const vx::Image& image, int quality = 90);
};

}  // namespace NxSdk
