/*
 * Issues and checks access tokens through the tokens table, which holds just a hash of each token,
 * so Check hashes what it is given and looks for an equal row.
 */
#include "app/TokenService.h"

#include "app/Crypto.h"

namespace vexaquz::server {

std::string TokenService::Issue(Connection& c, int64_t userId, int64_t now) {
    const std::string token = crypto::RandomToken();
    c.Query("DELETE FROM tokens WHERE user_id=?", userId).Run();
    c.Query("INSERT INTO tokens(hash, user_id, created_at, expires_at) VALUES(?,?,?,?)",
            crypto::Hex(crypto::Sha256(token)), userId, now, now + validSeconds_)
        .Run();
    return token;
}

int64_t TokenService::Check(const std::string& token, int64_t now) {
    // Tokens we issue are exactly 64 hex characters; anything else is refused before the lookup.
    if (token.size() != 64) return 0;
    auto c = db_.Acquire();
    auto& st =
        c->Query("SELECT user_id, expires_at FROM tokens WHERE hash=?", crypto::Hex(crypto::Sha256(token)));
    int64_t user = 0;
    // Expiry is exclusive: a token issued at 1000 with 86400 valid seconds passes at 87399 and is
    // refused at 87400.
    if (st.Next() && st.Int(1) > now) user = st.Int(0);
    st.Bind();  // release the read
    return user;
}

void TokenService::RevokeAll(Connection& c, int64_t userId) {
    c.Query("DELETE FROM tokens WHERE user_id=?", userId).Run();
}

}  // namespace vexaquz::server
