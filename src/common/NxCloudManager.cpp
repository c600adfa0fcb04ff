#include "common/NxCloudManager.h"

#include <exception>

#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/services/AppAnalytics.h"

namespace NxSdk {
namespace {

constexpr std::string_view TAG = "analytics";
NxCloudManager* instance = nullptr;

}  // namespace

NxCloudManager::NxCloudManager(vx::AppAnalytics& sdk, vx::MainLoop& loop)
    : dynamicLink(&sdk), sdk_(sdk), mainThread_(std::this_thread::get_id()) {
    if (instance != nullptr) {
        vx::LogWarning(TAG, "a second cloud manager was made; it stays inert");
        return;
    }
    instance = this;
    active_ = true;
    analytics = NxAppAnalytics(&sdk);  // off until the dependency check succeeds

    sdk_.SetPushTokenHandler([this](const std::string& token) { OnTokenReceived(token); });
    sdk_.SetDeepLinkHandler([this](const std::string& url) { OnDynamicLink(url); });
    frameService_ = loop.AddFrameService([this](const vx::FrameTime&) { DrainInbox(); });

    NxCloudInitializer::Initialize(
        sdk_, [this, inbox = std::weak_ptr<Inbox>(inbox_), main = mainThread_](NxDependencyStatus status) {
            std::shared_ptr<Inbox> alive = inbox.lock();
            if (!alive) return;  // the manager is gone
            if (std::this_thread::get_id() == main) {
                ApplyStatus(status);
                return;
            }
            std::lock_guard guard(alive->lock);
            alive->status = status;
            alive->pending.store(true, std::memory_order_release);
        });
}

NxCloudManager::~NxCloudManager() {
    if (!active_) return;
    frameService_.Disconnect();
    {
        // A late report from the worker finds the inbox gone (the callback holds it weakly);
        // one being written now finishes before the inbox is released.
        std::lock_guard guard(inbox_->lock);
    }
    inbox_.reset();
    try {
        sdk_.SetPushTokenHandler({});
        sdk_.SetDeepLinkHandler({});
    } catch (const std::exception& e) {
        vx::LogWarning(TAG, std::string("cannot unsubscribe from the SDK: ") + e.what());
    }
    instance = nullptr;
}

NxCloudManager* NxCloudManager::Instance() {
    return instance;
}

void NxCloudManager::ApplyStatus(NxDependencyStatus status) {
    bool available = status == NxDependencyStatus::Available;
    analytics.isInitialized = available;
    if (available) readyToInitialize = true;
    if (!available) vx::LogWarning(TAG, "analytics SDK unavailable; analytics stays off");
}

void NxCloudManager::DrainInbox() {
    if (!inbox_ || !inbox_->pending.load(std::memory_order_acquire)) return;
    std::optional<NxDependencyStatus> status;
    {
        std::lock_guard guard(inbox_->lock);
        status = inbox_->status;
        inbox_->status.reset();
        inbox_->pending.store(false, std::memory_order_relaxed);
    }
    if (status) ApplyStatus(*status);
}

void NxCloudManager::OnTokenReceived(const std::string& token) {
    _messageToken = token;
}

void NxCloudManager::OnDynamicLink(const std::string& url) {
    _dynamicAction = url;
    if (url.empty()) return;
    // SDKs hand the same link over again (on every resume, say): a link equal to the last one
    // handled is not acted on twice. A different link is acted on and becomes the last one.
    if (cacheDynamicLink == url)
        _dynamicAction.clear();
    else
        cacheDynamicLink = url;
    if (_dynamicAction.empty() || !OnDynamicLinkRecieved) return;
    try {
        OnDynamicLinkRecieved();
    } catch (const std::exception& e) {
        vx::LogError(TAG, std::string("the deep-link handler threw: ") + e.what());
    }
}

}  // namespace NxSdk
