/*
 * Serves a review request by opening one fixed address through a Browser, which is held by
 * reference and so must outlive this object.
 */
#pragma once

#include <string>
#include <utility>

#include "runtime/services/Browser.h"
#include "runtime/services/StoreReview.h"

namespace vx {

class BrowserStoreReview : public StoreReview {
public:
    BrowserStoreReview(Browser& browser, std::string storeUrl)
        : browser_(browser), url_(std::move(storeUrl)) {}
    void RequestReview() override { browser_.OpenUrl(url_); }

private:
    Browser& browser_;
    std::string url_;
};

}  // namespace vx
