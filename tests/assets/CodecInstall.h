#pragma once

// Pictures decode through the platform's image codec where the common layer takes it as a
// service; install SDL2_image's for the whole test program.
#if __has_include("platform/SdlImageCodec.h")
#include "common/NxCommon.h"
#include "platform/SdlImageCodec.h"

namespace assettest {
inline const bool CODEC_INSTALLED = [] {
    static vx::SdlImageCodec codec;
    NxSdk::NxCommonServices services = NxSdk::NxCommon::GetServices();
    services.imageCodec = &codec;
    NxSdk::NxCommon::SetServices(services);
    return true;
}();
}  // namespace assettest
#endif
