#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vexaquz::server {

// Picture captchas of the maker's account service. Each works once and expires after its
// lifetime; the store holds at most `capacity` open ones (the oldest make way).
class CaptchaStore {
public:
    struct Issued {
        std::string id;
        std::string pngBase64;
    };
    explicit CaptchaStore(int lifetimeSeconds = 300, size_t capacity = 20000)
        : lifetime_(lifetimeSeconds), capacity_(capacity) {}

    Issued Create(int64_t now);
    // True when the id is open, unexpired and the value matches; the captcha is used up either way.
    bool Consume(const std::string& id, const std::string& value, int64_t now);
    // Tests read the code of a captcha they asked for; the service never sends it.
    std::string PeekCode(const std::string& id);

private:
    struct Entry {
        std::string code;
        int64_t expiresAt;
        uint64_t serial;
    };
    int lifetime_;
    size_t capacity_;
    uint64_t serial_ = 0;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> open_;
    std::map<uint64_t, std::string> order_;  // serial -> id, oldest first
};

}  // namespace vexaquz::server
