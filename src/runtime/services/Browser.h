#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// True for http:// and https:// addresses, the only ones handed to a browser or a store.
inline bool IsWebUrl(std::string_view url) {
    auto lower = [](std::string_view s, std::string_view prefix) {
        if (s.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = s[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return (lower(url, "http://") && url.size() > 7) || (lower(url, "https://") && url.size() > 8);
}

class Browser {
public:
    virtual ~Browser() = default;
    // Opens a web address in the system browser; anything but http(s) is refused.
    virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace vx
