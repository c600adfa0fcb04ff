#pragma once

#include <cstdint>
#include <string>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// The payload carried as JSON text inside every local notification and read back when the app
// is opened from one. Written with its members in the order key, action, param.
struct SSystemNotifyData {
    std::string key;           // the configured notification's key ("freegold", "daily_1", ...)
    std::int32_t action = -1;  // an AutoActionType: 9 (SHOP) for gifts and energy, -1 for daily ones
    std::string param;         // always empty for local notifications
};

VX_JSON_RECORD(SSystemNotifyData, key, action, param)

}  // namespace vexaquz
