#pragma once

namespace NxSdk {

// Which banner and native units are made for a screen shape ("tall" is a long/short ratio of
// 1.95 or more).
enum class NxShowBannerType : int {
    NORMAL = 1,                    // banner unit always
    ONLYHIGHTSCREEN = 2,           // banner unit only on tall screens
    REPLATENATIVEHIGHTSCREEN = 3,  // banner unit only on tall screens, native unit only on the others
};

}  // namespace NxSdk
