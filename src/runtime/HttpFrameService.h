#pragma once

// Runs HttpClient::Poll at the frame-services step of every frame, so completions reach game code
// on the main loop before the scheduler and tweens of that frame. Keep the connection as long as
// both live (the App owns all three; drop the connection first).

#include "runtime/HttpClient.h"
#include "runtime/MainLoop.h"

namespace vx {

[[nodiscard]] inline Connection ServeHttpEachFrame(MainLoop& loop, HttpClient& http) {
    return loop.AddFrameService([&http](const FrameTime&) { http.Poll(); });
}

}  // namespace vx
