/*
 * Drives a runtime without a display by hand: frames run when a step is requested, and pointer
 * calls go straight to the loop's input between them.
 */
#include "platform/HeadlessApp.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vx {

HeadlessApp::HeadlessApp(int width, int height, int fps) {
    SdlRuntimeOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.fps = fps;
    std::string error;
    runtime_ = SdlRuntime::Create(options, &error);
    // Throwing here means a constructed object has a runtime, which the accessors dereference
    // without a check.
    if (!runtime_) throw std::runtime_error("headless runtime: " + error);
}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::Step(int frames) {
    // A negative count becomes 0; cast directly to an unsigned type, -1 would become an enormous
    // number of frames.
    runtime_->Run(uint64_t(std::max(0, frames)));
}

void HeadlessApp::StepSeconds(double seconds) {
    // At 60 frames per second 0.5 s gives 30 frames, while 0.001 s rounds to 0 and is raised to 1.
    Step(std::max(1, int(std::lround(seconds * Loop().TargetFrameRate()))));
}

void HeadlessApp::Press(Vec2 p, int id) {
    Loop().Input().PointerDown(id, p);
}
void HeadlessApp::Move(Vec2 p, int id) {
    Loop().Input().PointerMove(id, p);
}
void HeadlessApp::Release(Vec2 p, int id) {
    Loop().Input().PointerUp(id, p);
}

void HeadlessApp::Tap(Vec2 p, int id) {
    Press(p, id);
    Release(p, id);
}

Vec2 HeadlessApp::CentreOf(const Node& node) {
    Rect r = node.LocalRect();
    // The local rectangle need not start at the origin, so its x and y are part of the centre.
    return node.LocalToWorld({r.x + r.w / 2, r.y + r.h / 2});
}

void HeadlessApp::TapNode(const Node& node) {
    Tap(CentreOf(node));
}

std::string HeadlessApp::OutputPath(const std::string& fileName) {
    std::filesystem::path dir;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("VX_TEST_OUTPUT_DIR"); env && *env) {
        dir = env;
    } else {
        std::error_code ec;
        dir = std::filesystem::temp_directory_path(ec);
        if (ec) dir = ".";
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / fileName).string();
}

}  // namespace vx
