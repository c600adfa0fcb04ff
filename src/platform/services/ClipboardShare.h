#pragma once

#include <functional>
#include <string>

#include "runtime/services/ShareService.h"

namespace vx {

// The desktop's share: no share sheet, so the text and the link go to the clipboard and the
// outcome says COPIED (or FAILED when the clipboard refuses). Answers on the next Poll, as a
// phone's sheet does later.
class ClipboardShare : public ShareService {
public:
    void Share(const ShareRequest& request, std::function<void(ShareResult)> done) override;
    void Poll();

    // What a share puts on the clipboard: the text, then the link on its own line.
    static std::string ClipboardText(const ShareRequest& request);

private:
    std::function<void()> pending_;
};

}  // namespace vx
