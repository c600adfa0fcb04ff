#include "app/RateLimiter.h"

namespace vexaquz::server {

void RateLimiter::Prune(std::deque<int64_t>& d, int64_t now) const {
    while (!d.empty() && d.front() <= now - window_)
        d.pop_front();
}

bool RateLimiter::Blocked(const std::string& key, int64_t now) {
    std::lock_guard lock(mutex_);
    const auto it = failures_.find(key);
    if (it == failures_.end()) return false;
    Prune(it->second, now);
    return static_cast<int>(it->second.size()) >= limit_;
}

void RateLimiter::Fail(const std::string& key, int64_t now) {
    std::lock_guard lock(mutex_);
    // Bound the memory an attacker can make us hold: drop keys whose window has passed.
    if (failures_.size() > 100000) {
        for (auto it = failures_.begin(); it != failures_.end();) {
            Prune(it->second, now);
            it = it->second.empty() ? failures_.erase(it) : std::next(it);
        }
    }
    auto& d = failures_[key];
    Prune(d, now);
    d.push_back(now);
    while (static_cast<int>(d.size()) > limit_)
        d.pop_front();
}

void RateLimiter::Clear(const std::string& key) {
    std::lock_guard lock(mutex_);
    failures_.erase(key);
}

}  // namespace vexaquz::server
