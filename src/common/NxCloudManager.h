#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/NxAppAnalytics.h"
#include "common/NxCloudInitializer.h"
#include "common/NxDynamicLink.h"
#include "runtime/Signal.h"

namespace vx {
class AppAnalytics;
class MainLoop;
}  // namespace vx

namespace NxSdk {

// Starts the app-analytics and messaging SDK, keeps the push token and receives deep links.
// One per run, made by the app and living across scenes; Instance() is the first one made. A
// second manager made while one lives stays inert (subscribes to nothing) and says so in the log.
//
// Analytics starts off and is turned on once the SDK's dependency check reports it available.
// That report may come from a worker thread: it is handed to the main loop and applied at the
// start of the next frame (at once when it arrives on the main thread), so `analytics` and
// `readyToInitialize` are only ever touched on the main thread.
class NxCloudManager {
public:
    NxCloudManager(vx::AppAnalytics& sdk, vx::MainLoop& loop);
    ~NxCloudManager();
    NxCloudManager(const NxCloudManager&) = delete;
    NxCloudManager& operator=(const NxCloudManager&) = delete;

    static NxCloudManager* Instance();
    bool IsActive() const { return active_; }

    // The push token ("" until received) and the last deep link to act on ("" when none).
    static inline std::string _messageToken;
    static inline std::string _dynamicAction;

    NxAppAnalytics analytics;
    NxDynamicLink dynamicLink;
    std::string cacheDynamicLink;
    // Runs when a new deep link is to be acted on (`_dynamicAction` holds it).
    std::function<void()> OnDynamicLinkRecieved;
    bool readyToInitialize = false;

    // SDK events (main thread).
    void OnTokenReceived(const std::string& token);
    void OnDynamicLink(const std::string& url);

private:
    // The dependency-check outcome on its way to the main thread.
    struct Inbox {
        std::mutex lock;
        std::optional<NxDependencyStatus> status;
        std::atomic<bool> pending{false};
    };
    void ApplyStatus(NxDependencyStatus status);
    void DrainInbox();

    vx::AppAnalytics& sdk_;
    bool active_ = false;
    std::thread::id mainThread_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    vx::Connection frameService_;
};

}  // namespace NxSdk
