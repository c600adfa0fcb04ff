#pragma once

#include <string>

namespace NxSdk {

// Apple sign-in. This platform has none: every screen's Apple button only explains that in a
// popup, and the manager says so to anyone who asks.
class NxAppleSigninManager {
public:
    static bool IsSupportedPlatform() { return false; }
    // The signed-in Apple user: never one here.
    static std::string GetUserId() { return {}; }
};

}  // namespace NxSdk
