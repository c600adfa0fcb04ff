#pragma once

#include <cstdint>
#include <string>

#include "app/Database.h"

namespace vexaquz::server {

// Access tokens: 256-bit random values handed to the client once; only their SHA-256 is stored.
// One live token per account: a new sign-in elsewhere revokes the old one.
class TokenService {
public:
    TokenService(Database& db, int validDays) : db_(db), validSeconds_(int64_t(validDays) * 86400) {}

    // Issues a token for the account inside the caller's transaction, revoking the others.
    std::string Issue(Connection& c, int64_t userId, int64_t now);
    // The account of a presented token, or 0 when it is missing, unknown or expired.
    int64_t Check(const std::string& token, int64_t now);
    void RevokeAll(Connection& c, int64_t userId);

private:
    Database& db_;
    int64_t validSeconds_;
};

}  // namespace vexaquz::server
