#pragma once

#include <string>

namespace vx {

class DeviceIdentifier {
public:
    virtual ~DeviceIdentifier() = default;
    // Stable for this installation; empty only when it can be neither read nor created.
    virtual std::string DeviceId() = 0;
};

}  // namespace vx
