#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "runtime/services/StoreReview.h"

namespace vx {

// A desktop has no in-app review: the review info is granted (the store page exists), but the
// launch reports that no review can be shown here, so the game offers its own prompt, whose
// button opens the store page. Nothing is opened unasked. Answers on the next Poll.
class DesktopStoreReview : public StoreReview {
public:
    static constexpr const char* NO_IN_APP_REVIEW = "no in-app review on this desktop";

    void RequestReviewInfo(std::function<void(std::optional<ReviewInfo>, const std::string&)> done) override {
        if (done) pending_.push_back([done = std::move(done)] { done(ReviewInfo{"desktop"}, ""); });
    }
    void LaunchReview(const ReviewInfo&, std::function<void(bool, const std::string&)> done) override {
        if (done) pending_.push_back([done = std::move(done)] { done(false, NO_IN_APP_REVIEW); });
    }
    void Poll() {
        std::deque<std::function<void()>> now;
        now.swap(pending_);
        for (auto& f : now)
            f();
    }

private:
    std::deque<std::function<void()>> pending_;
};

}  // namespace vx
