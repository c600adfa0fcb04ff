/*
 * Answers the public account calls: captcha, sign-in, sign-up and a password reset in two steps.
 * Sign-in and sign-up find or create the player linked to an account and pass their open
 * transaction to AccountApi::SignedIn. ResetPassword stores the hash of a fresh code in
 * reset_codes and writes the mail to a folder; UpdatePassword later has CheckCode compare, count
 * and use up that code. Limiters in the shared context, keyed by client address and by account,
 * carry the failure counts from one call to the next.
 */
#include "app/MakerAccountApi.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/AccountApi.h"
#include "app/AccountStore.h"
#include "app/CaptchaStore.h"
#include "app/Crypto.h"
#include "app/FileUtil.h"
#include "app/ServerLog.h"

namespace vexaquz::server {

using M = ApiRouter::Method;
using A = ApiRouter::Access;
using Kind = AccountStore::Kind;
using ojson = nlohmann::ordered_json;

namespace {
// Seconds, added to call.Now() for the expiry. The mail text spells out the 15 minutes, so change
// both together.
constexpr int kCodeLifetime = 15 * 60;
// Compared with the attempts column: five wrong codes are counted, and the next call finds 5 >= 5
// and drops the code even if it is right.
constexpr int kCodeAttempts = 5;
constexpr size_t kCodeDigits = 10;
const char* kSuccess = "Success";

// Bytes above 127 would be negative in a signed char, which tolower does not accept, hence the
// cast through unsigned char.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

Reply MakerAccountApi::Message(const std::string& message) {
    // The client matches the success sentence by its text: it stays as it is in every language.
    if (message == kSuccess) return Reply::Raw(R"({"Message":"Success"})");
    return Reply::MakerMessage(message);
}

// The lambdas capture this, so the object must live as long as the router can call them.
void MakerAccountApi::Register(ApiRouter& r) {
    r.Add("capchaQuz", M::GET, A::PUBLIC, [this](const ApiCall& c) { return Captcha(c); });
    r.Add("signInQuz", M::POST, A::PUBLIC, [this](const ApiCall& c) { return SignIn(c); });
    r.Add("signUpQuz", M::POST, A::PUBLIC, [this](const ApiCall& c) { return SignUp(c); });
    r.Add("resetPassQuz", M::POST, A::PUBLIC, [this](const ApiCall& c) { return ResetPassword(c); });
    r.Add("updatePassQuz", M::POST, A::PUBLIC, [this](const ApiCall& c) { return UpdatePassword(c); });
}

Reply MakerAccountApi::Captcha(const ApiCall& call) {
    const auto issued = ctx_.captchas.Create(call.Now());
    // The file name is fixed, so the answer of a later captcha replaces that of an earlier one.
    if (ctx_.config.testAnswers) WriteTestAnswer("captcha.txt", ctx_.captchas.PeekCode(issued.id));
    ojson j;
    j["Message"] = kSuccess;
    j["Data"] = {{"CaptchaId", issued.id}, {"Image", issued.pngBase64}};
    // With the replace handler, bytes that are not UTF-8 become a substitute character instead of
    // making dump throw.
    return Reply::Raw(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

Reply MakerAccountApi::SignIn(const ApiCall& call) {
    const std::string username = call.Text("username"), password = call.Text("password");
    // Empty fields get the same answer as a wrong password but are not counted as a failure.
    if (username.empty() || password.empty()) return Message("Wrong user name or password.");
    // Lower case makes "Bob" and "BOB" share one failure count; the prefix sets these names apart
    // from other keys.
    const std::string key = "quz:" + Lower(username);
    // Asked before a connection is taken, so a throttled caller costs no password check.
    if (AccountApi::Throttled(ctx_, call, key))
        return Message("Too many failed sign-in attempts. Please wait a few minutes and try again.");
    auto c = ctx_.db.Acquire();
    const int64_t login = ctx_.accounts.Verify(*c, Kind::QUZ, username, password);
    if (login == 0) {
        AccountApi::Failed(ctx_, call, key);
        return Message("Wrong user name or password.");
    }
    // Only the count for this name from this address is cleared.
    ctx_.accountLimiter.Clear(key + "@" + call.RemoteAddr());
    Transaction tx(*c);
    int64_t user = ctx_.accounts.LinkedUser(*c, Kind::QUZ, login);
    // 0 means the account has no player yet. The new player and its link share one transaction, so
    // a failure between the two cannot leave a player nobody can reach.
    if (user == 0) {
        user = ctx_.players.CreateUser(*c, "plus_", call.Now());
        c->Query("UPDATE users SET quz_id=? WHERE id=?", login, user).Run();
    }
    // Nothing is committed here: the transaction is handed over still open.
    return AccountApi::SignedIn(ctx_, *c, tx, user, call.Now());
}

Reply MakerAccountApi::SignUp(const ApiCall& call) {
    const std::string username = call.Text("username"), password = call.Text("password");
    const std::string email = call.Text("email");
    // The captcha is used up by any attempt that reaches it, as the game expects.
    if (!ctx_.captchas.Consume(call.Text("captcha_id"), call.Text("captcha_value"), call.Now()))
        return Message("The verification code is wrong or has expired.");
    // The checks return an empty string for good input, otherwise the sentence to show. They run
    // before a connection is taken, but after the captcha is spent, so a bad name costs the player
    // a new one.
    if (auto e = AccountStore::CheckUsername(username); !e.empty()) return Message(e);
    if (auto e = AccountStore::CheckPassword(password); !e.empty()) return Message(e);
    if (call.Text("r_password") != password) return Message("The two passwords differ.");
    if (auto e = AccountStore::CheckEmail(email); !e.empty()) return Message(e);
    auto c = ctx_.db.Acquire();
    Transaction tx(*c);
    const int64_t login = ctx_.accounts.Create(*c, Kind::QUZ, username, password, email, call.Now());
    // Returning here leaves the transaction without a commit.
    if (login == 0) return Message("This user name is taken.");
    const int64_t user = ctx_.players.CreateUser(*c, "plus_", call.Now());
    c->Query("UPDATE users SET quz_id=? WHERE id=?", login, user).Run();
    return AccountApi::SignedIn(ctx_, *c, tx, user, call.Now());
}

Reply MakerAccountApi::ResetPassword(const ApiCall& call) {
    const std::string username = call.Text("Username"), email = call.Text("Email");
    if (username.empty() && email.empty()) return Message("Enter your user name or e-mail address.");
    const std::string fromAddress = "addr:" + call.RemoteAddr();
    // Asked before the captcha, so a blocked address does not use one up.
    if (ctx_.resetLimiter.Blocked(fromAddress, call.Now()))
        return Message("Too many password reset requests. Please try again in an hour.");
    if (!ctx_.captchas.Consume(call.Text("captcha_id"), call.Text("captcha_value"), call.Now()))
        return Message("The verification code is wrong or has expired.");
    auto c = ctx_.db.Acquire();
    // The user name decides when both fields are given. By e-mail alone, the account with the
    // lowest id is taken if several share the address.
    auto& st =
        username.empty()
            ? c->Query("SELECT id, username, email FROM quz_accounts WHERE email=? ORDER BY id LIMIT 1",
                       email)
            : c->Query("SELECT id, username, email FROM quz_accounts WHERE username=?", username);
    int64_t id = 0;
    std::string name, address;
    if (st.Next()) id = st.Int(0), name = st.Text(1), address = st.Text(2);
    // The row's values were copied into locals first; st is not read after this.
    st.Bind();
    // Unknown names and mismatched addresses get the same answer: nobody learns who has an account.
    ctx_.resetLimiter.Fail(fromAddress, call.Now());
    // With a user name alone, email is empty and the comparison is skipped. With both given, they
    // must belong together, ignoring case.
    if (id == 0 || (!email.empty() && Lower(email) != Lower(address))) return Message(kSuccess);
    // A few mails an hour per account: more would flood the owner and renew the code to guess.
    const std::string account = "acct:" + std::to_string(id);
    // Still Success: a message about too many requests would reveal that the account exists.
    if (ctx_.resetLimiter.Blocked(account, call.Now())) return Message(kSuccess);
    ctx_.resetLimiter.Fail(account, call.Now());
    const std::string code = crypto::RandomDigits(kCodeDigits);
    Transaction tx(*c);
    // One row per account: a new request overwrites the hash, so the code mailed before stops
    // working, and attempts starts again at 0. Requested at 1000, the code expires at 1900.
    c->Query(
         "INSERT INTO reset_codes(quz_id, code_hash, expires_at, attempts) VALUES(?,?,?,0) "
         "ON CONFLICT(quz_id) DO UPDATE SET code_hash=excluded.code_hash, expires_at=excluded.expires_at, "
         "attempts=0",
         id, crypto::Hex(crypto::Sha256(code)), call.Now() + kCodeLifetime)
        .Run();
    // Written before the commit, so if the mail cannot be written and this throws, the new code is
    // not committed.
    WriteOutbox(address, "VexaQuz password reset",
                "Hello " + name + ",\n\nYour password reset code is " + code +
                    ".\nIt works once, for 15 minutes.\n\nIf you did not ask for it, ignore this mail.\n",
                call.Now());
    tx.Commit();
    if (ctx_.config.testAnswers) WriteTestAnswer("reset-code.txt", code);
    return Message(kSuccess);
}

Reply MakerAccountApi::UpdatePassword(const ApiCall& call) {
    const std::string username = call.Text("Username"), code = call.Text("Code");
    const std::string password = call.Text("NewPassword");
    // Checked first, so an unacceptable new password does not cost a guess or use up the code.
    if (auto e = AccountStore::CheckPassword(password); !e.empty()) return Message(e);
    const char* kBadCode = "The code is wrong or has expired.";
    const char* kTooMany = "Too many wrong codes. Please try again in an hour.";
    // Wrong codes count per account and per address across every code mailed, so asking for a
    // new code does not buy new guesses.
    const std::string fromAddress = "addr:" + call.RemoteAddr();
    if (ctx_.codeLimiter.Blocked(fromAddress, call.Now())) return Message(kTooMany);
    auto c = ctx_.db.Acquire();
    const int64_t id = ctx_.accounts.FindByName(*c, Kind::QUZ, username);
    const std::string account = "acct:" + std::to_string(id);
    // With no account to charge, the failure counts against the address alone.
    if (id == 0) {
        ctx_.codeLimiter.Fail(fromAddress, call.Now());
        return Message(kBadCode);
    }
    if (ctx_.codeLimiter.Blocked(account, call.Now())) return Message(kTooMany);
    bool wrong = false;
    const Reply reply = CheckCode(*c, id, code, password, call.Now(), wrong);
    // CheckCode sets wrong on each refusal, a missing or expired code included, so only a
    // successful change leaves both counters as they were.
    if (wrong) {
        ctx_.codeLimiter.Fail(fromAddress, call.Now());
        ctx_.codeLimiter.Fail(account, call.Now());
    }
    return reply;
}

// Reads, judges and updates the code row in one transaction. Paths that change the row commit
// before they return, refusals too, or the raised count or the deletion would be lost.
Reply MakerAccountApi::CheckCode(Connection& conn, int64_t id, const std::string& code,
                                 const std::string& password, int64_t now, bool& wrong) {
    const char* kBadCode = "The code is wrong or has expired.";
    Connection* c = &conn;
    Transaction tx(*c);
    auto& st = c->Query("SELECT code_hash, expires_at, attempts FROM reset_codes WHERE quz_id=?", id);
    if (!st.Next()) {
        st.Bind();
        wrong = true;
        return Message(kBadCode);
    }
    const std::string hash = st.Text(0);
    const int64_t expires = st.Int(1), attempts = st.Int(2);
    st.Bind();
    // The expiry second itself is too late: with expires at 1900, 1899 passes and 1900 does not.
    if (expires <= now || attempts >= kCodeAttempts) {
        c->Query("DELETE FROM reset_codes WHERE quz_id=?", id).Run();
        tx.Commit();
        wrong = true;
        return Message(kBadCode);
    }
    // The table holds only the hash, so the given code is hashed the same way. The comparison's
    // time does not tell how much of it matched.
    if (!crypto::ConstantTimeEqual(hash, crypto::Hex(crypto::Sha256(code)))) {
        c->Query("UPDATE reset_codes SET attempts=attempts+1 WHERE quz_id=?", id).Run();
        tx.Commit();
        wrong = true;
        return Message(kBadCode);
    }
    // The new password, the removal of the code and the end of the sessions take effect together
    // at the commit.
    ctx_.accounts.SetPassword(*c, Kind::QUZ, id, password);
    c->Query("DELETE FROM reset_codes WHERE quz_id=?", id).Run();
    // Sessions opened with the old password end with it.
    if (const int64_t user = ctx_.accounts.LinkedUser(*c, Kind::QUZ, id)) ctx_.tokens.RevokeAll(*c, user);
    tx.Commit();
    return Message(kSuccess);
}

// Does not look at testAnswers itself: callers must check it first. Mode 0600 limits the file to
// its owner.
void MakerAccountApi::WriteTestAnswer(const std::string& file, const std::string& answer) {
    const std::string dir = ctx_.config.dataDir + "/test-answers";
    std::filesystem::create_directories(dir);
    WriteFileAtomic(dir + "/" + file, answer, 0600);
}

// Leaves the mail as a file in the outbox folder; nothing is sent from here.
void MakerAccountApi::WriteOutbox(const std::string& to, const std::string& subject, const std::string& body,
                                  int64_t now) {
    const std::string dir = ctx_.config.dataDir + "/outbox";
    std::filesystem::create_directories(dir);
    // The empty line after the subject ends the headers; the body follows it.
    const std::string mail = "To: " + to + "\nFrom: no-reply@vexaquz.local\nDate: " + ctx_.clock.Format(now) +
                             "\nSubject: " + subject + "\n\n" + body;
    // Four random bytes, eight hex digits, keep two mails of the same second from sharing a name.
    const std::string file =
        dir + "/" + std::to_string(now) + "-" + crypto::Hex(crypto::RandomBytes(4)) + ".eml";
    WriteFileAtomic(file, mail, 0600);
    // Logs the path only, not the code or the recipient.
    LogInfo("password reset mail written to " + file);
}

}  // namespace vexaquz::server
