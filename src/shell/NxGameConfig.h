#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vx {
class MainLoop;
}

namespace NxSdk {

enum class AndroidBuildType { STORE = 0, WEBSITE = 1 };
enum class IosBuildType { STORE = 0, TESTFLIGHT = 1 };

// Quality preset and frame rates chosen from the device memory.
struct NxFrameRates {
    int qualityPreset = 2;
    int normalFrameRate = 30;
    int gameFrameRate = 45;
    bool operator==(const NxFrameRates&) const = default;
};

// The build's own configuration: this build's version (compared with the version document and
// shown as the version text), which distribution it is, the platform texts the backend and the
// bundles use, and the frame rates outside and on the puzzle board.
//
// One per run, made by the app before the first scene and kept across scenes; Instance() is the
// first one made and still alive (a second one stays unregistered and touches nothing).
class NxGameConfig {
public:
    // What the configuration asks of the device when it is made. Each hook is optional.
    struct Device {
        int memoryMb = 0;                    // 0: unknown, counted as the middle class
        std::function<void()> keepScreenOn;  // stop the screen from sleeping
        std::function<void()> runInBackground;
        std::function<void(bool)> setVSync;   // vertical sync on/off
        std::function<void(int)> setQuality;  // the renderer's quality preset, where it has one
    };

    NxGameConfig(vx::MainLoop& loop, Device device);
    ~NxGameConfig();
    NxGameConfig(const NxGameConfig&) = delete;
    NxGameConfig& operator=(const NxGameConfig&) = delete;

    static NxGameConfig* Instance();

    // The table of presets by device memory in megabytes.
    static NxFrameRates FrameRatesFor(int memoryMb);

    std::string androidVersion = VX_APP_VERSION;
    std::string iosVersion = VX_APP_VERSION;
    std::string pcVersion = VX_APP_VERSION;
    std::string macosVersion = VX_APP_VERSION;
    std::string webGLVersion = VX_APP_VERSION;
    AndroidBuildType androidBuildType = AndroidBuildType::STORE;
    IosBuildType iosBuildType = IosBuildType::STORE;
    bool webglMobile = false;
    std::string webglPlatform;
    std::string webglBrowser;
    std::int32_t normalFrameRate = 30;
    std::int32_t gameFrameRate = 45;

    // The translation of "VERSION", a space and androidVersion.
    std::string GetVersionGame() const;
    static std::string Platform() { return "android"; }
    static std::string PlatformDownloadAsset() { return "android"; }
    // "android-website" for the website build, else "android-store".
    std::string PlatformLogin() const;
    // The loop's target rate: gameFrameRate on the puzzle board, else normalFrameRate.
    void SetTargetFarmeRate(bool isGame);

private:
    vx::MainLoop& loop_;
};

}  // namespace NxSdk
