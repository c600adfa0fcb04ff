#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vexaquz::server {

class Database;

// Counts failures per key (an account, an address) in a sliding window; a key with `limit`
// failures inside the window is blocked until the oldest of them leaves it. With backoff, a key
// past its first few failures also waits 2, 4, 8 ... seconds after each one. Given a database,
// the failures are kept in it under `scope`, so a restart does not wipe the limits.
class RateLimiter {
public:
    RateLimiter(int limit, int windowSeconds, bool backoff = false, Database* db = nullptr,
                std::string scope = {});

    bool Blocked(const std::string& key, int64_t now);
    void Fail(const std::string& key, int64_t now);
    void Clear(const std::string& key);

private:
    void Prune(std::deque<int64_t>& d, int64_t now) const;

    static constexpr int kFreeTries = 3;  // failures before the backoff starts

    int limit_;
    int64_t window_;
    bool backoff_;
    Database* db_;
    std::string scope_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<int64_t>> failures_;
};

}  // namespace vexaquz::server
