#pragma once

#include <string>

#include "runtime/DataFolder.h"
#include "runtime/services/DeviceIdentifier.h"

namespace vx {

// A random UUID (version 4) created once and kept in "device_id".
class FileDeviceIdentifier : public DeviceIdentifier {
public:
    static constexpr const char* FILE_NAME = "device_id";
    explicit FileDeviceIdentifier(const DataFolder& folder) : folder_(folder) {}
    std::string DeviceId() override;
    static std::string NewUuid();

private:
    const DataFolder& folder_;
    std::string cached_;
};

}  // namespace vx
