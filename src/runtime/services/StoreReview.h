#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vx {

// The store's in-app review: first a request for the review info (the store says whether a
// review can be shown now and hands a ticket for it), then the launch with that ticket.
struct ReviewInfo {
    std::string ticket;
};

class StoreReview {
public:
    virtual ~StoreReview() = default;
    // `done` runs once on the main loop: the ticket, or nullopt and the error.
    virtual void RequestReviewInfo(
        std::function<void(std::optional<ReviewInfo>, const std::string& error)> done) = 0;
    // `done` runs once on the main loop: true when the review flow ran, false and the error when it
    // could not be shown.
    virtual void LaunchReview(const ReviewInfo& info,
                              std::function<void(bool ok, const std::string& error)> done) = 0;
};

}  // namespace vx
