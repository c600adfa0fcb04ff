/*
 * Hands web addresses to SDL to open and refuses others.
 */
#pragma once

#include <string>

#include "runtime/services/Browser.h"

namespace vx {

class SdlBrowser : public Browser {
public:
    bool OpenUrl(const std::string& url) override;
};

}  // namespace vx
