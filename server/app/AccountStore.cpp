/*
 * Keeps the password logins of both kinds and finds the user behind each way of signing in. Brand
 * and Quz logins live in separate tables, while the users table points to them, so a login id and
 * a user id are different numbers. The Check functions return an empty text when the input is
 * acceptable and a message otherwise; Create and SetPassword do not call them, so callers must do
 * so first. The lookups return 0 when nothing matches, which means no row may have the id 0.
 */
#include "app/AccountStore.h"

#include <cctype>

#include "app/Crypto.h"
#include "common/NxUtf8.h"

namespace vexaquz::server {

namespace {

// UTF-16 length, as the game measures names.
size_t Utf16Length(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Continuation bytes add nothing. A lead byte from 0xF0 up starts a 4-byte sequence, which
        // takes two UTF-16 units; a letter, a 2-byte letter and an emoji are 7 bytes but count 1 +
        // 1 + 2 = 4.
        if ((c & 0xC0) != 0x80) n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

}  // namespace

std::string AccountStore::CheckUsername(const std::string& u) {
    if (u.size() < 4 || u.size() > 24) return "The user name must have 4 to 24 characters.";
    for (char ch : u)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.'))
            return "The user name may hold only letters, digits, '_' and '.'.";
    return {};
}

std::string AccountStore::CheckPassword(const std::string& p) {
    if (p.size() < 6 || p.size() > 64) return "The password must have 6 to 64 characters.";
    if (!NxSdk::NxUtf8::IsValid(p)) return "The password holds unreadable characters.";
    return {};
}

std::string AccountStore::CheckEmail(const std::string& e) {
    const auto at = e.find('@');
    // Requires a single '@' that is not first and a dot after it that is not last. An empty text
    // stops at the missing '@', so back() is never called on it.
    if (e.size() > 100 || at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos ||
        e.find('.', at) == std::string::npos || e.back() == '.' ||
        e.find_first_of(" \t\r\n<>\",;") != std::string::npos)
        return "The e-mail address is not valid.";
    return {};
}

std::string AccountStore::CheckDisplayName(const std::string& name) {
    if (name.empty()) return "The display name is empty.";
    // Must come before the length count, which relies on well-formed sequences.
    if (!NxSdk::NxUtf8::IsValid(name)) return "The display name holds unreadable characters.";
    const size_t n = Utf16Length(name);
    if (n < 6 || n > 16) return "The display name must have 6 to 16 characters.";
    // AccountApi passes some of these prefixes to CreateUser, so a chosen name cannot look like a
    // generated one. rfind with position 0 tests only the start of the name.
    for (const char* prefix : {"guest_", "fb_", "apple_", "plus_", "ol_"})
        if (name.rfind(prefix, 0) == 0) return "This kind of name is reserved.";
    // Letters of any script, digits, space and '_' pass; punctuation and control characters do not.
    for (unsigned char ch : name)
        if (ch < 0x80 && !(std::isalnum(ch) || ch == ' ' || ch == '_'))
            return "The display name may hold only letters, digits, spaces and '_'.";
    return {};
}

int64_t AccountStore::FindByName(Connection& c, Kind kind, const std::string& username) {
    auto& st = kind == Kind::BRAND ? c.Query("SELECT id FROM brand_accounts WHERE username=?", username)
                                   : c.Query("SELECT id FROM quz_accounts WHERE username=?", username);
    // The id is copied out before Bind() is called on the statement, and the row is not read
    // afterwards. The other lookups keep the same order.
    const int64_t id = st.Next() ? st.Int(0) : 0;
    st.Bind();
    return id;
}

int64_t AccountStore::Create(Connection& c, Kind kind, const std::string& username,
                             const std::string& password, const std::string& email, int64_t now) {
    // A taken name returns 0 before the costly hashing. Callers hold a transaction around this
    // lookup and the insert.
    if (FindByName(c, kind, username) != 0) return 0;
    // The iteration count is stored beside the hash, and Verify uses the stored one, so logins
    // made under an older setting still work after it changes.
    const auto h = crypto::HashPassword(password, iterations_);
    if (kind == Kind::BRAND) {
        c.Query(
             "INSERT INTO brand_accounts(username, pass_hash, pass_salt, pass_iter, created_at) "
             "VALUES(?,?,?,?,?)",
             username, crypto::Hex(h.hash), crypto::Hex(h.salt), h.iterations, now)
            .Run();
    } else {
        c.Query(
             "INSERT INTO quz_accounts(username, email, pass_hash, pass_salt, pass_iter, created_at) "
             "VALUES(?,?,?,?,?,?)",
             username, email, crypto::Hex(h.hash), crypto::Hex(h.salt), h.iterations, now)
            .Run();
    }
    // Must be read right after the insert, on the same connection.
    return c.LastInsertId();
}

namespace {
std::string Unhex(const std::string& hex) {
    std::string out;
    // Two digits make one byte, so "4a6f" gives 0x4A and 0x6F. An odd last digit is dropped, and a
    // pair that does not start with a hex digit makes stoi throw.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}
}  // namespace

int64_t AccountStore::Verify(Connection& c, Kind kind, const std::string& username,
                             const std::string& password) {
    auto& st =
        kind == Kind::BRAND
            ? c.Query("SELECT id, pass_hash, pass_salt, pass_iter FROM brand_accounts WHERE username=?",
                      username)
            : c.Query("SELECT id, pass_hash, pass_salt, pass_iter FROM quz_accounts WHERE username=?",
                      username);
    crypto::PasswordHash stored;
    int64_t id = 0;
    if (st.Next()) {
        id = st.Int(0);
        stored.hash = Unhex(st.Text(1));
        stored.salt = Unhex(st.Text(2));
        stored.iterations = static_cast<int>(st.Int(3));
    }
    st.Bind();
    // Without this hashing, an unknown name would be answered faster than a wrong password, and
    // the delay would show which names exist.
    if (id == 0) {
        crypto::HashPassword(password, iterations_);  // same cost as a real check
        return 0;
    }
    return crypto::VerifyPassword(password, stored) ? id : 0;
}

// Hash, salt and count are replaced in one statement, because a hash can be checked only with the
// salt and count it was made with.
void AccountStore::SetPassword(Connection& c, Kind kind, int64_t id, const std::string& password) {
    const auto h = crypto::HashPassword(password, iterations_);
    if (kind == Kind::BRAND)
        c.Query("UPDATE brand_accounts SET pass_hash=?, pass_salt=?, pass_iter=? WHERE id=?",
                crypto::Hex(h.hash), crypto::Hex(h.salt), h.iterations, id)
            .Run();
    else
        c.Query("UPDATE quz_accounts SET pass_hash=?, pass_salt=?, pass_iter=? WHERE id=?",
                crypto::Hex(h.hash), crypto::Hex(h.salt), h.iterations, id)
            .Run();
}

// Goes from a login back to its player. Zero means the login exists without a player, as after an
// unlink.
int64_t AccountStore::LinkedUser(Connection& c, Kind kind, int64_t loginId) {
    auto& st = kind == Kind::BRAND ? c.Query("SELECT id FROM users WHERE brand_id=?", loginId)
                                   : c.Query("SELECT id FROM users WHERE quz_id=?", loginId);
    const int64_t id = st.Next() ? st.Int(0) : 0;
    st.Bind();
    return id;
}

int64_t AccountStore::UserByDevice(Connection& c, const std::string& deviceId) {
    auto& st = c.Query("SELECT id FROM users WHERE device_id=?", deviceId);
    const int64_t id = st.Next() ? st.Int(0) : 0;
    st.Bind();
    return id;
}

int64_t AccountStore::UserBySocial(Connection& c, const std::string& socialId) {
    auto& st = c.Query("SELECT id FROM users WHERE fb_id=?", socialId);
    const int64_t id = st.Next() ? st.Int(0) : 0;
    st.Bind();
    return id;
}

// Each IS NOT NULL test yields 1 or 0, so the sum runs from 0 to 4. An unknown user gives 0, which
// the unlink handlers refuse like 1. A new way of signing in must be added to this sum, or players
// who have it could be refused an unlink.
int AccountStore::SignInKinds(Connection& c, int64_t userId) {
    auto& st = c.Query(
        "SELECT (device_id IS NOT NULL) + (brand_id IS NOT NULL) + (quz_id IS NOT NULL) + (fb_id IS NOT "
        "NULL) "
        "FROM users WHERE id=?",
        userId);
    const int n = st.Next() ? static_cast<int>(st.Int(0)) : 0;
    st.Bind();
    return n;
}

}  // namespace vexaquz::server
