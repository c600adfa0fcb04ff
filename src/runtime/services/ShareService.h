#pragma once

#include <functional>
#include <string>

namespace vx {

// What the phone's share sheet is handed.
struct ShareRequest {
    std::string title;
    std::string subject;
    std::string text;
    std::string link;
};

// How a share ended: handed to an app, only copied (a desktop has no share sheet), dismissed by
// the player, or impossible.
enum class ShareResult { SHARED, COPIED, CANCELLED, FAILED };

class ShareService {
public:
    virtual ~ShareService() = default;
    // Opens the share sheet; `done` runs once, on the main loop, with the outcome.
    virtual void Share(const ShareRequest& request, std::function<void(ShareResult)> done) = 0;
};

}  // namespace vx
