#pragma once

#include "app/AppOptions.h"
#include "platform/SdlRuntime.h"
#include "runtime/DataFolder.h"

namespace vexaquz {

// What a scene gets when it is built: the running platform (loop, renderer, fonts), the app's
// data folder and the command line. Owned by App; outlives every scene.
struct AppContext {
    vx::SdlRuntime& runtime;
    vx::DataFolder& data;
    const AppOptions& options;
};

}  // namespace vexaquz
