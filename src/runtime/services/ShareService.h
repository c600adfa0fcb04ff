#pragma once

#include <string>

namespace vx {

class ShareService {
public:
    virtual ~ShareService() = default;
    virtual bool ShareText(const std::string& text) = 0;
};

}  // namespace vx
