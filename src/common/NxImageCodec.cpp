/*
 * Forwards picture decoding and encoding to the codec held in the common state, turning a missing
 * codec into nullopt.
 */
#include "common/NxImageCodec.h"

#include "common/NxCommonState.h"
#include "runtime/Log.h"

namespace NxSdk {

namespace {

// Reads the pointer afresh on each call, so a codec installed late is used from then on.
const vx::ImageCodec* Codec() {
    auto& state = detail::CommonState();
    if (state.services.imageCodec == nullptr && !state.reportedNoCodec) {
        vx::LogError("NxImageCodec", "no image codec installed (NxCommon::SetServices): pictures fail");
        state.reportedNoCodec = true;
    }
    return state.services.imageCodec;
}

}  // namespace

std::optional<vx::Image> NxImageCodec::Decode(std::string_view bytes) {
    // Empty input is answered before Codec() runs, so it cannot set off the missing-codec error.
    if (bytes.empty()) return std::nullopt;
    const vx::ImageCodec* codec = Codec();
    return codec ? codec->Decode(bytes) : std::nullopt;
}

std::optional<std::string> NxImageCodec::EncodePng(const vx::Image& image) {
    const vx::ImageCodec* codec = Codec();
    return codec ? codec->Encode(image, vx::ImageFormat::Png) : std::nullopt;
}

std::optional<std::string> NxImageCodec::EncodeJpg(const vx::Image& image, int quality) {
    const vx::ImageCodec* codec = Codec();
    return codec ? codec->Encode(image, vx::ImageFormat::Jpeg, quality) : std::nullopt;
}

}  // namespace NxSdk
