/*
 * Answers limit checks from an in-memory map of failure times per key and, when a database is
 * given, writes failures and clearings through to it. The constructor loads the stored rows of its
 * scope back into the map. Each deque runs from oldest to newest, which Prune and the backoff rely
 * on, so callers need to pass times that do not go backwards.
 */
#include "app/RateLimiter.h"

#include <algorithm>

#include "app/Database.h"

namespace vexaquz::server {

RateLimiter::RateLimiter(int limit, int windowSeconds, bool backoff, Database* db, std::string scope)
    : limit_(limit), window_(windowSeconds), backoff_(backoff), db_(db), scope_(std::move(scope)) {
    if (db_ == nullptr) return;
    auto c = db_->Acquire();
    auto& st = c->Query("SELECT key, at FROM limit_failures WHERE scope=? ORDER BY at", scope_);
    while (st.Next())
        failures_[st.Text(0)].push_back(st.Int(1));
    st.Bind();
}

// A failure exactly window_ seconds old has expired: with a window of 60, one at 40 goes when now
// is 100.
void RateLimiter::Prune(std::deque<int64_t>& d, int64_t now) const {
    while (!d.empty() && d.front() <= now - window_)
        d.pop_front();
}

bool RateLimiter::Blocked(const std::string& key, int64_t now) {
    std::lock_guard lock(mutex_);
    const auto it = failures_.find(key);
    if (it == failures_.end()) return false;
    Prune(it->second, now);
    const int n = static_cast<int>(it->second.size());
    if (n >= limit_) return true;
    if (!backoff_ || n < kFreeTries) return false;
    // With 3 failures the wait is 2 seconds, with 4 it is 4, with 5 it is 8, but no longer than
    // the window; capping the shift at 30 keeps it in range.
    const int64_t wait = std::min<int64_t>(int64_t{1} << std::min(n - kFreeTries + 1, 30), window_);
    return now < it->second.back() + wait;
}

void RateLimiter::Fail(const std::string& key, int64_t now) {
    {
        // The lock ends with this block, so checks do not wait for the database write below.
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
    if (db_ == nullptr) return;
    auto c = db_->Acquire();
    Transaction tx(*c);
    c->Query("DELETE FROM limit_failures WHERE scope=? AND at<=?", scope_, now - window_).Run();
    c->Query("INSERT INTO limit_failures(scope, key, at) VALUES(?,?,?)", scope_, key, now).Run();
    tx.Commit();
}

void RateLimiter::Clear(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        failures_.erase(key);
    }
    if (db_ == nullptr) return;
    auto c = db_->Acquire();
    Transaction tx(*c);
    c->Query("DELETE FROM limit_failures WHERE scope=? AND key=?", scope_, key).Run();
    tx.Commit();
}

}  // namespace vexaquz::server
