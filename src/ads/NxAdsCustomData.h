#pragma once

#include <string>

#include "runtime/JsonRecord.h"

namespace NxSdk {

// A house advertisement as the backend describes it; every member is text.
struct NxAdsCustomData {
    std::string id;
    std::string img_link;  // picture URL
    std::string link;      // opened on a click
    std::string title;
    std::string content;
    std::string time_close;  // seconds before the close button shows, decimal

    // time_close as a 32-bit integer; 0 when it is not one.
    int GetTimeClose() const;
};
VX_JSON_RECORD(NxAdsCustomData, id, img_link, link, title, content, time_close)

}  // namespace NxSdk
