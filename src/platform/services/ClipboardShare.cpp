/*
 * Copies a share to the SDL clipboard at once but holds the outcome until Poll, so the caller's
 * callback never runs inside Share.
 */
#include "platform/services/ClipboardShare.h"

#include <SDL.h>

#include <utility>

#include "runtime/Log.h"

namespace vx {

std::string ClipboardShare::ClipboardText(const ShareRequest& request) {
    std::string text = request.text;
    if (!request.link.empty()) text += (text.empty() ? "" : "\n") + request.link;
    return text;
}

void ClipboardShare::Share(const ShareRequest& request, std::function<void(ShareResult)> done) {
    ShareResult result = ShareResult::COPIED;
    if (SDL_SetClipboardText(ClipboardText(request).c_str()) != 0) {
        LogWarning("services", std::string("cannot use the clipboard: ") + SDL_GetError());
        result = ShareResult::FAILED;
    }
    if (done) pending_ = [done = std::move(done), result] { done(result); };
}

void ClipboardShare::Poll() {
    if (!pending_) return;
    // Emptied before the call, so a callback that shares again can fill pending_ without having it
    // wiped afterwards.
    auto run = std::move(pending_);
    pending_ = nullptr;
    run();
}

}  // namespace vx
