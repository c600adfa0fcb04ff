/*
 * Signs players in and attaches or detaches the ways they can sign in later. Each way is a column
 * of the users row: a device id, a brand login, a Quz login or a social id. The sign-in handlers
 * find the user behind such a value, create one if there is none, and finish through SignedIn,
 * which issues the token and commits. The link handlers act on the already signed-in user and
 * refuse to remove the last remaining way in. Password checks go through AccountStore and share
 * the two rate limiters of the server context.
 */
#include "app/AccountApi.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "app/AccountStore.h"
#include "app/CaptchaStore.h"

namespace vexaquz::server {

using M = ApiRouter::Method;
using A = ApiRouter::Access;
using Kind = AccountStore::Kind;

namespace {

// Used for rate-limit keys, so that "Anna" and "anna" count as one name.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Device ids are opaque to us; printable ASCII of a sane length keeps junk out of the index.
bool ValidDeviceId(const std::string& id) {
    // The text "n/a" must be refused: PlayNow finds the guest by device id, so all devices sending
    // it would end up in one account.
    if (id.empty() || id.size() > 128 || id == "n/a") return false;
    for (unsigned char c : id)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

// A translation key: the game shows it in the player's language.
const char* kWrongLogin = "50_PopupContents/SI_FAIL";
const char* kTooMany = "Too many failed sign-in attempts. Please wait a few minutes and try again.";

}  // namespace

// The handlers that lead to a token are PUBLIC, since the caller has no user yet; the rest need
// PLAYER because they rely on call.UserId(). Each lambda holds this, so the AccountApi object must
// live as long as the router can call it.
void AccountApi::Register(ApiRouter& r) {
    r.Add("playNow", M::POST, A::PUBLIC, [this](const ApiCall& c) { return PlayNow(c); });
    r.Add("signIn", M::POST, A::PUBLIC, [this](const ApiCall& c) { return SignIn(c); });
    r.Add("signUp", M::POST, A::PUBLIC, [this](const ApiCall& c) { return SignUp(c); });
    r.Add("signInFacebook", M::POST, A::PUBLIC, [this](const ApiCall& c) { return SignInSocial(c); });
    r.Add("updateInfo", M::POST, A::PLAYER, [this](const ApiCall& c) { return UpdateInfo(c); });
    r.Add("linkOlvaren", M::POST, A::PLAYER, [this](const ApiCall& c) { return LinkBrand(c); });
    r.Add("linkQuz", M::POST, A::PLAYER, [this](const ApiCall& c) { return LinkQuz(c); });
    r.Add("linkFb", M::POST, A::PLAYER, [this](const ApiCall& c) { return LinkSocial(c); });
    r.Add("linkGuest", M::POST, A::PLAYER, [this](const ApiCall& c) { return LinkGuest(c); });
}

// The common last step of the sign-in handlers. It works inside the caller's open transaction, so
// a newly created user, its link and its token are committed together. Callers must not commit on
// their own before this.
Reply AccountApi::SignedIn(ServerContext& ctx, Connection& c, Transaction& tx, int64_t userId, int64_t now) {
    const std::string token = ctx.tokens.Issue(c, userId, now);
    auto info = ctx.players.UserInfo(c, userId, token);
    tx.Commit();
    return Reply::Ok(info);
}

// Two counters apply. The first belongs to one name from one address and slows guessing at a
// single account; the second belongs to the address alone and catches attempts spread over many
// names.
bool AccountApi::Throttled(ServerContext& ctx, const ApiCall& call, const std::string& accountKey) {
    return ctx.accountLimiter.Blocked(accountKey + "@" + call.RemoteAddr(), call.Now()) ||
           ctx.addressLimiter.Blocked("addr:" + call.RemoteAddr(), call.Now());
}

// These keys must be built exactly as in Throttled, or failures would be counted where nobody
// looks. SignIn also rebuilds the first one to clear it.
void AccountApi::Failed(ServerContext& ctx, const ApiCall& call, const std::string& accountKey) {
    ctx.accountLimiter.Fail(accountKey + "@" + call.RemoteAddr(), call.Now());
    ctx.addressLimiter.Fail("addr:" + call.RemoteAddr(), call.Now());
}

Reply AccountApi::PlayNow(const ApiCall& call) {
    const std::string device = call.Text("deviceid");
    if (!ValidDeviceId(device)) return Reply::Fail("This device cannot play as a guest.");
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    // Zero means that no user has this device yet. The first call creates the guest, and later
    // calls with the same id return to it.
    int64_t user = ctx_.accounts.UserByDevice(*c, device);
    if (user == 0) {
        user = ctx_.players.CreateUser(*c, "guest_", call.Now());
        // The device id is set in the transaction that creates the user, so a guest that no device
        // leads to is not committed.
        c->Query("UPDATE users SET device_id=? WHERE id=?", device, user).Run();
    }
    return SignedIn(ctx_, *c, tx, user, call.Now());
}

Reply AccountApi::SignIn(const ApiCall& call) {
    const std::string username = call.Text("username"), password = call.Text("password");
    // Missing fields, an unknown name and a wrong password all get the same reply, so it does not
    // reveal which names exist.
    if (username.empty() || password.empty()) return Reply::Fail(kWrongLogin);
    const std::string key = "brand:" + Lower(username);
    if (Throttled(ctx_, call, key)) return Reply::Fail(kTooMany);
    auto c = ctx_.db.Acquire();
    // The password is checked before the transaction opens, which keeps the deliberately slow
    // hashing out of it.
    const int64_t login = ctx_.accounts.Verify(*c, Kind::BRAND, username, password);
    if (login == 0) {
        Failed(ctx_, call, key);
        return Reply::Fail(kWrongLogin);
    }
    // Only the counter for this name and address is cleared. The address counter keeps its
    // failures, so one good sign-in does not wipe out those made against other names.
    ctx_.accountLimiter.Clear(key + "@" + call.RemoteAddr());
    Transaction tx(*c);
    int64_t user = ctx_.accounts.LinkedUser(*c, Kind::BRAND, login);
    if (user == 0) {  // a login unlinked earlier gets a fresh game account
        user = ctx_.players.CreateUser(*c, "ol_", call.Now());
        c->Query("UPDATE users SET brand_id=? WHERE id=?", login, user).Run();
    }
    return SignedIn(ctx_, *c, tx, user, call.Now());
}

Reply AccountApi::SignUp(const ApiCall& call) {
    const std::string username = call.Text("username"), password = call.Text("password");
    // The form checks run before a database connection is taken.
    if (auto e = AccountStore::CheckUsername(username); !e.empty()) return Reply::Fail(e);
    if (auto e = AccountStore::CheckPassword(password); !e.empty()) return Reply::Fail(e);
    if (call.Text("r_password") != password) return Reply::Fail("The two passwords differ.");
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    const int64_t login = ctx_.accounts.Create(*c, Kind::BRAND, username, password, "", call.Now());
    // Returning here leaves the transaction uncommitted. On success the login, the user and the
    // link between them become visible together.
    if (login == 0) return Reply::Fail("This user name is taken.");
    const int64_t user = ctx_.players.CreateUser(*c, "ol_", call.Now());
    c->Query("UPDATE users SET brand_id=? WHERE id=?", login, user).Run();
    return SignedIn(ctx_, *c, tx, user, call.Now());
}

// Asks the configured verifier which social id belongs to the token. An empty result means
// failure, and *error then holds the text for the player. Both callers run this before taking a
// database connection, so a slow remote answer does not tie one up.
std::string AccountApi::VerifySocial(const std::string& accessToken, std::string* error) {
    if (ctx_.config.socialVerifyUrl.empty()) {
        *error = "Social network sign-in is not configured on this server.";
        return {};
    }
    if (accessToken.empty() || accessToken.size() > 4096) {
        *error = "The social network did not accept this sign-in.";
        return {};
    }
    // The deployment's verifier answers {"id": "..."} for a good token. The token is escaped so it
    // cannot change the address we call.
    const std::string& url = ctx_.config.socialVerifyUrl;
    const auto schemeEnd = url.find("://");
    // Starting 3 characters after the colon skips "://", so the slash found is the one that begins
    // the path. The client is built from the part before it and the request uses the rest; without
    // such a slash the whole text is the origin and the path is "/".
    const auto pathStart = schemeEnd == std::string::npos ? std::string::npos : url.find('/', schemeEnd + 3);
    const std::string origin = pathStart == std::string::npos ? url : url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    httplib::Client client(origin);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    // A configured path that already has a query gets the token appended with "&" instead of "?".
    const auto res = client.Get(path + (path.find('?') == std::string::npos ? "?" : "&") +
                                "access_token=" + httplib::detail::encode_query_param(accessToken));
    // An empty result means the request itself failed, so it must be tested before the status is
    // read.
    if (!res || res->status != 200) {
        *error = "The social network could not be reached. Please try again later.";
        return {};
    }
    try {
        const auto j = nlohmann::json::parse(res->body);
        // A numeric id is accepted too: 123 becomes the text "123". A missing id throws, and like
        // an empty or overlong one it ends in the message below.
        const std::string id = j.at("id").is_string() ? j.at("id").get<std::string>() : j.at("id").dump();
        if (!id.empty() && id.size() <= 64) return id;
    } catch (const std::exception&) {
    }
    *error = "The social network did not accept this sign-in.";
    return {};
}

Reply AccountApi::SignInSocial(const ApiCall& call) {
    std::string error;
    const std::string id = VerifySocial(call.Text("access_token"), &error);
    if (id.empty()) return Reply::Fail(error);
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    int64_t user = ctx_.accounts.UserBySocial(*c, id);
    if (user == 0) {
        user = ctx_.players.CreateUser(*c, "fb_", call.Now());
        // As with guests, the new user and its social id are committed together by SignedIn.
        c->Query("UPDATE users SET fb_id=? WHERE id=?", id, user).Run();
    }
    return SignedIn(ctx_, *c, tx, user, call.Now());
}

Reply AccountApi::UpdateInfo(const ApiCall& call) {
    const std::string name = call.Text("display_name");
    // The same rule that reserves the prefixes of generated names applies here, so a player cannot
    // take one of those.
    if (auto e = AccountStore::CheckDisplayName(name); !e.empty()) return Reply::Fail(e);
    auto c = ctx_.db.Acquire();
    c->Query("UPDATE users SET display_name=? WHERE id=?", name, call.UserId()).Run();
    return Reply::OkText("");
}

namespace {

// Shared rule of every unlink: the player must keep at least one way into the account.
const char* kLastWayIn = "This is the only way into your account, so it cannot be unlinked.";

std::optional<int> LinkFlag(const ApiCall& call) {
    // The callers compare only with 1 and treat anything else as an unlink, so a 0 must not get
    // through.
    const auto t = call.Int("type", -1, 1);
    if (!t || *t == 0) return std::nullopt;
    return static_cast<int>(*t);
}

}  // namespace

// The two password logins a player can link, each with its column in `users`. The statements are
// literals (the connection caches them by address); nothing of a request goes into them.
struct AccountApi::LoginLink {
    Kind kind;
    const char* name;  // in the messages
    // Prefix of the rate-limit key, which keeps equal names of the two kinds apart. The brand
    // prefix must stay equal to the one in SignIn, so that failures there and here add up.
    const char* rateKey;
    bool needsEmailAndCaptcha;
    const char* selectSql;
    // Takes the login id first and the user id second.
    const char* setSql;
    const char* clearSql;
};

// The values are matched to the fields by position. Several neighbours are plain strings, so
// swapping two of them would still compile.
const AccountApi::LoginLink AccountApi::BRAND_LINK{Kind::BRAND,
                                                   "brand",
                                                   "brand:",
                                                   false,
                                                   "SELECT brand_id FROM users WHERE id=?",
                                                   "UPDATE users SET brand_id=? WHERE id=?",
                                                   "UPDATE users SET brand_id=NULL WHERE id=?"};
const AccountApi::LoginLink AccountApi::QUZ_LINK{Kind::QUZ,
                                                 "Quz",
                                                 "quz:",
                                                 true,
                                                 "SELECT quz_id FROM users WHERE id=?",
                                                 "UPDATE users SET quz_id=? WHERE id=?",
                                                 "UPDATE users SET quz_id=NULL WHERE id=?"};

Reply AccountApi::LinkBrand(const ApiCall& call) {
    return LinkLogin(call, BRAND_LINK);
}

Reply AccountApi::LinkQuz(const ApiCall& call) {
    return LinkLogin(call, QUZ_LINK);
}

// type 1 links (creating the login first when `r_password` is given), -1 unlinks.
Reply AccountApi::LinkLogin(const ApiCall& call, const LoginLink& link) {
    // Three paths follow. Creating a login and linking it returns on its own; linking an existing
    // login and unlinking share the rate limit and the password check, so an unlink also needs
    // that login's password.
    const auto flag = LinkFlag(call);
    if (!flag) return Reply::Fail("Unknown link action.");
    const std::string username = call.Text("username"), password = call.Text("password");
    const std::string name = link.name;
    auto c = ctx_.db.Acquire();
    auto& st = c->Query(link.selectSql, call.UserId());
    // A NULL column and a missing row both become 0, which means that nothing of this kind is
    // linked.
    const int64_t current = st.Next() && !st.IsNull(0) ? st.Int(0) : 0;
    st.Bind();
    const Reply alreadyLinked = Reply::Fail("A {0} account is already linked.", {name});
    // The presence of r_password alone separates registration from linking an existing login; an
    // unlink ignores it.
    if (*flag == 1 && call.Has("r_password")) {  // create the login and link it
        // Tested before anything is created, so no login is left behind without a player.
        if (current != 0) return alreadyLinked;
        const std::string email = link.needsEmailAndCaptcha ? call.Text("email") : "";
        if (auto e = AccountStore::CheckUsername(username); !e.empty()) return Reply::Fail(e);
        if (auto e = AccountStore::CheckPassword(password); !e.empty()) return Reply::Fail(e);
        if (call.Text("r_password") != password) return Reply::Fail("The two passwords differ.");
        if (link.needsEmailAndCaptcha) {
            if (auto e = AccountStore::CheckEmail(email); !e.empty()) return Reply::Fail(e);
            // The captcha comes last among the form checks, so a mistyped password or e-mail
            // returns before Consume is called.
            if (!ctx_.captchas.Consume(call.Text("captcha_id"), call.Text("captcha_value"), call.Now()))
                return Reply::Fail("The verification code is wrong or has expired.");
        }
        // The new login and the link to it are committed as one step, so a login that belongs to
        // nobody is not left over.
        Transaction tx(*c);
        const int64_t login = ctx_.accounts.Create(*c, link.kind, username, password, email, call.Now());
        if (login == 0) return Reply::Fail("This user name is taken.");
        c->Query(link.setSql, login, call.UserId()).Run();
        tx.Commit();
        return Reply::OkText("");
    }
    const std::string key = link.rateKey + Lower(username);
    if (Throttled(ctx_, call, key)) return Reply::Fail(kTooMany);
    const int64_t login = ctx_.accounts.Verify(*c, link.kind, username, password);
    if (login == 0) {
        Failed(ctx_, call, key);
        return Reply::Fail(kWrongLogin);
    }
    Transaction tx(*c);
    if (*flag == 1) {
        // Repeating a link that already exists succeeds without a change. This test must precede
        // the next one, which would otherwise report an account as already linked.
        if (current == login) return Reply::OkText("");
        if (current != 0) return alreadyLinked;
        // One login may lead to one player only. If two rows carried the same id, LinkedUser could
        // not tell at sign-in which player is meant.
        if (ctx_.accounts.LinkedUser(*c, link.kind, login) != 0)
            return Reply::Fail("This {0} account belongs to another player.", {name});
        c->Query(link.setSql, login, call.UserId()).Run();
    } else {
        // The password may be right for a login that belongs to someone else. A player with
        // nothing linked stops here too, since current is 0 and login is not.
        if (current != login) return Reply::Fail("This {0} account is not linked to you.", {name});
        // The count still includes the link about to go, so it must be at least 2: with a device
        // and a brand login, one may be removed and one remains.
        if (ctx_.accounts.SignInKinds(*c, call.UserId()) <= 1) return Reply::Fail(kLastWayIn);
        c->Query(link.clearSql, call.UserId()).Run();
    }
    tx.Commit();
    return Reply::OkText("");
}

Reply AccountApi::LinkSocial(const ApiCall& call) {
    const auto flag = LinkFlag(call);
    if (!flag) return Reply::Fail("Unknown link action.");
    std::string error;
    // The parameter is spelled accessToken here but access_token in SignInSocial; clients depend
    // on both spellings.
    const std::string id = VerifySocial(call.Text("accessToken"), &error);
    if (id.empty()) return Reply::Fail(error);
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    const int64_t owner = ctx_.accounts.UserBySocial(*c, id);
    if (*flag == 1) {
        // Linking an id the player already has succeeds without a write.
        if (owner == call.UserId()) return Reply::OkText("");
        if (owner != 0) return Reply::Fail("This social network account belongs to another player.");
        c->Query("UPDATE users SET fb_id=? WHERE id=?", id, call.UserId()).Run();
    } else {
        // An id that nobody has linked gives owner 0, which also differs from the player and is
        // refused here.
        if (owner != call.UserId()) return Reply::Fail("This social network account is not linked to you.");
        if (ctx_.accounts.SignInKinds(*c, call.UserId()) <= 1) return Reply::Fail(kLastWayIn);
        c->Query("UPDATE users SET fb_id=NULL WHERE id=?", call.UserId()).Run();
    }
    tx.Commit();
    return Reply::OkText("");
}

Reply AccountApi::LinkGuest(const ApiCall& call) {
    const auto flag = LinkFlag(call);
    if (!flag) return Reply::Fail("Unknown link action.");
    const std::string device = call.Text("deviceid");
    if (!ValidDeviceId(device)) return Reply::Fail("This device cannot be linked.");
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    const int64_t owner = ctx_.accounts.UserByDevice(*c, device);
    if (*flag == 1) {
        if (owner == call.UserId()) return Reply::OkText("");
        if (owner != 0) return Reply::Fail("This device already plays another guest account.");
        // The IS NULL condition keeps an existing device from being overwritten. If the player has
        // another one, no row matches, Changes() is not 1 and the request is refused without a
        // commit.
        c->Query("UPDATE users SET device_id=? WHERE id=? AND device_id IS NULL", device, call.UserId())
            .Run();
        if (c->Changes() != 1) return Reply::Fail("Another device is already linked.");
    } else {
        // Unlinking needs the id of the linked device itself, not just a signed-in player.
        if (owner != call.UserId()) return Reply::Fail("This device is not linked to you.");
        if (ctx_.accounts.SignInKinds(*c, call.UserId()) <= 1) return Reply::Fail(kLastWayIn);
        c->Query("UPDATE users SET device_id=NULL WHERE id=?", call.UserId()).Run();
    }
    tx.Commit();
    return Reply::OkText("");
}

}  // namespace vexaquz::server
