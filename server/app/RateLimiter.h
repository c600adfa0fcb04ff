#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vexaquz::server {

// Counts failures per key (an account, an address) in a sliding window; a key with `limit`
// failures inside the window is blocked until the oldest of them leaves it.
class RateLimiter {
public:
    RateLimiter(int limit, int windowSeconds) : limit_(limit), window_(windowSeconds) {}

    bool Blocked(const std::string& key, int64_t now);
    void Fail(const std::string& key, int64_t now);
    void Clear(const std::string& key);

private:
    void Prune(std::deque<int64_t>& d, int64_t now) const;

    int limit_;
    int64_t window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<int64_t>> failures_;
};

}  // namespace vexaquz::server
