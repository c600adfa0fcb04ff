#pragma once

#include <functional>
#include <string>
#include <utility>

#include "runtime/services/ShareService.h"

namespace vx {

// Puts the text on the clipboard and tells the player through the toast hook.
class ClipboardShare : public ShareService {
public:
    explicit ClipboardShare(std::function<void(const std::string&)> toast = {}) : toast_(std::move(toast)) {}
    bool ShareText(const std::string& text) override;

private:
    std::function<void(const std::string&)> toast_;
};

}  // namespace vx
