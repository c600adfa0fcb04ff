// The decisions of the sign-in screens as tables: automatic sign-in, the field checks of every
// form (first failing check wins), display names, and the link buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/SigninRules.h"

namespace vexaquz {
namespace {

using A = SigninRules::AutoSignin;
// The stored kind is a plain integer, so the table can also feed values that have no name here,
// such as 0, -7 and 99, as a damaged or foreign settings file might hold.
constexpr int NONEFIRST = -2, NONE = -1, GUEST = 1, OLVAREN = 2, QUZ = 3, FACEBOOK = 4, APPLEID = 5;

// Each kind needs its own evidence before it may sign in unasked: a guest needs a usable device
// id, while brand and maker accounts need the remember flag, a user name and a password together.
// Whatever lacks its evidence falls back to HIDE_SPLASH, which leaves the choice to the player.
TEST(SigninRulesTest, AutomaticSigninByStoredKindRememberFlagAndCredentials) {
    struct Case {
        int kind;
        bool remember;
        const char* user;
        const char* password;
        const char* device;
        A expected;
    };
    // Rows mostly differ from an accepted one in a single input, so a failure points at the rule
    // that broke. The brand row with "ann" and "secret" gives SIGN_IN; clearing the flag, the
    // password or the user name each turns it into HIDE_SPLASH. The text "n/a" counts as no device
    // id, just like an empty one. The maker row signs in without a device id, and the social kind
    // waits even with the flag off and no credentials.
    const std::vector<Case> cases = {
        {NONEFIRST, true, "", "", "dev-1", A::PLAY_NOW},
        {NONEFIRST, true, "", "", "", A::HIDE_SPLASH},  // no device id: the player chooses
        {NONEFIRST, true, "", "", "n/a", A::HIDE_SPLASH},
        {GUEST, true, "", "", "dev-1", A::PLAY_NOW},
        {GUEST, false, "", "", "n/a", A::HIDE_SPLASH},
        {NONE, true, "ann", "secret", "dev-1", A::HIDE_SPLASH},
        {0, true, "ann", "secret", "dev-1", A::HIDE_SPLASH},
        {-7, true, "ann", "secret", "dev-1", A::HIDE_SPLASH},
        {OLVAREN, true, "ann", "secret", "dev-1", A::SIGN_IN},
        {OLVAREN, false, "ann", "secret", "dev-1", A::HIDE_SPLASH},  // remember cleared
        {OLVAREN, true, "ann", "", "dev-1", A::HIDE_SPLASH},
        {OLVAREN, true, "", "secret", "dev-1", A::HIDE_SPLASH},
        {QUZ, true, "bob", "pw", "", A::SIGN_IN_QUZ},
        {QUZ, false, "bob", "pw", "", A::HIDE_SPLASH},
        {QUZ, true, "", "", "", A::HIDE_SPLASH},
        {FACEBOOK, false, "", "", "", A::WAIT_FACEBOOK},
        {APPLEID, true, "x", "y", "dev-1", A::HIDE_SPLASH},
        {6, true, "x", "y", "dev-1", A::HIDE_SPLASH},
        {99, true, "x", "y", "dev-1", A::HIDE_SPLASH},
    };
    for (const Case& c : cases) {
        // All rows share one expectation, so the trace carries the inputs that tell which row
        // failed.
        SCOPED_TRACE(::testing::Message()
                     << "kind " << c.kind << " remember " << c.remember << " user '" << c.user
                     << "' password '" << c.password << "' device '" << c.device << "'");
        // The braces fill the argument by position; a reordered field there would change what the
        // rows mean.
        EXPECT_EQ(SigninRules::DecideAutoSignin({c.kind, c.remember, c.user, c.password, c.device}),
                  c.expected);
    }
    // After the social network's wait: a token is needed, and an SDK that finished starting.
    EXPECT_TRUE(SigninRules::SocialSigninReady(true, "tok"));
    // Each of the two conditions is dropped in turn, so neither can stand in for the other.
    EXPECT_FALSE(SigninRules::SocialSigninReady(true, ""));
    EXPECT_FALSE(SigninRules::SocialSigninReady(false, "tok"));
}

TEST(SigninRulesTest, FormChecksNameTheFirstFailingFieldInOrder) {
    // The checks answer with a notice's text key, and an empty string means the form may be sent.
    const std::string U = "50_PopupContents/SU_USERNAME_MISSING", P = "50_PopupContents/SU_PASSWORD_MISSING",
                      R = "50_PopupContents/SU_REPASSWORD_MISSING",
                      W = "50_PopupContents/SU_REPASSWORD_WRONG", E = "50_PopupContents/UI_EMAIL_MISSING",
                      C = "50_PopupContents/SU_VERIFICATION_CODE_MISSING",
                      T = "50_PopupContents/SU_MUST_ALLOW_POLICY",
                      UE = "50_PopupContents/SU_USERNAME_OR_EMAIL_EMPTY";
    // Sign-in.
    EXPECT_EQ(SigninRules::CheckSignin("", ""), U);
    EXPECT_EQ(SigninRules::CheckSignin("ann", ""), P);
    EXPECT_EQ(SigninRules::CheckSignin("ann", "pw"), "");
    // Brand sign-up.
    struct Signup {
        const char *user, *pass, *again;
        std::string notice;
    };
    // The second row leaves the password empty but fills the confirmation: the answer is the
    // missing password, not the mismatch, so presence is checked before equality. "pw" against
    // "pW" shows that the comparison minds case.
    for (const Signup& s : std::vector<Signup>{{"", "", "", U},
                                               {"ann", "", "x", P},
                                               {"ann", "pw", "", R},
                                               {"ann", "pw", "pW", W},
                                               {"ann", "pw", "pw", ""}}) {
        SCOPED_TRACE(std::string(s.user) + "/" + s.pass + "/" + s.again);
        EXPECT_EQ(SigninRules::CheckSignup(s.user, s.pass, s.again), s.notice);
    }
    // Maker sign-up: the brand's checks, then e-mail, captcha and the terms tick.
    struct Quz {
        const char *user, *pass, *again, *email, *captcha;
        bool terms;
        std::string notice;
    };
    // Rows with several faults fix the order. In the second the confirmation differs while e-mail,
    // captcha and terms are missing too, and the mismatch is what gets named. The terms come last:
    // their notice needs every field filled and matching.
    for (const Quz& q : std::vector<Quz>{{"", "", "", "", "", false, U},
                                         {"bob", "pw", "px", "", "", false, W},
                                         {"bob", "pw", "pw", "", "123", true, E},
                                         {"bob", "pw", "pw", "b@x.vn", "", true, C},
                                         {"bob", "pw", "pw", "b@x.vn", "123", false, T},
                                         {"bob", "pw", "pw", "b@x.vn", "123", true, ""}}) {
        SCOPED_TRACE(std::string(q.user) + "/" + q.email + "/" + q.captcha);
        EXPECT_EQ(SigninRules::CheckSignupQuz(q.user, q.pass, q.again, q.email, q.captcha, q.terms),
                  q.notice);
    }
    // Reset: one of user name and e-mail is enough.
    EXPECT_EQ(SigninRules::CheckResetPassQuz("", "", "1"), UE);
    // The user name alone passes the first check, so the empty captcha is what gets named.
    EXPECT_EQ(SigninRules::CheckResetPassQuz("bob", "", ""), C);
    EXPECT_EQ(SigninRules::CheckResetPassQuz("", "b@x.vn", "1"), "");
    // Password update: new password, confirmation, match, then the mailed code.
    EXPECT_EQ(SigninRules::CheckUpdatePassQuz("", "", ""), P);
    EXPECT_EQ(SigninRules::CheckUpdatePassQuz("new", "", ""), R);
    // The code is empty here as well, yet the mismatch is reported first.
    EXPECT_EQ(SigninRules::CheckUpdatePassQuz("new", "neu", ""), W);
    EXPECT_EQ(SigninRules::CheckUpdatePassQuz("new", "new", ""), C);
    EXPECT_EQ(SigninRules::CheckUpdatePassQuz("new", "new", "123456"), "");
}

TEST(SigninRulesTest, DisplayNamesAreCountedInUtf16UnitsAndFiltered) {
    // The list holds the word in lower case, and "Xau xa lam" must still match it.
    const std::vector<std::string> words = {"xau"};
    struct Case {
        std::string input;
        std::string notice;  // empty: accepted
        std::string sent;
    };
    const std::string MISSING = "50_PopupContents/SU_DISPLAYNAME_MISSING",
                      MIN = "50_PopupContents/SU_DISPLAYNAME_MIN",
                      RULE = "50_PopupContents/SU_DISPLAYNAME_RULE";
    // Length is measured after trimming, from 6 to 16 units inclusive, and too long gives the same
    // notice as too short. Counting bytes or code points would break rows: "ab😀cd" has five code
    // points but six units and is accepted, while eight pairs and a letter make 17 and are
    // refused, though they are only nine code points.
    const std::vector<Case> cases = {
        {"   ", MISSING, ""},
        {"abcde", MIN, ""},                            // 5 units
        {"abcdef", "", "abcdef"},                      // 6
        {"  Nguyễn Văn An  ", "", "Nguyễn Văn An"},    // trimmed, 13 units (Vietnamese letters are one each)
        {"abcdefghijklmnop", "", "abcdefghijklmnop"},  // 16
        {"abcdefghijklmnopq", MIN, ""},                // 17
        {"象棋大师", MIN, ""},                         // 4 units
        {"象棋大师小兵", "", "象棋大师小兵"},          // 6 units
        {"a😀😀😀😀😀😀😀q", "", "a😀😀😀😀😀😀😀q"},                // 7 surrogate pairs and two letters: 16 units
        {"a😀😀😀😀😀😀😀😀", MIN, ""},                        // 8 pairs and a letter: 17 units
        {"ab😀cd", "", "ab😀cd"},                        // a surrogate pair counts two: 6 units
        {"abc😀", MIN, ""},                             // 5 units
        {"anh xau qua", RULE, ""},                     // a listed word is masked, then refused
        {"player#1", RULE, ""},
        {"Xau xa lam", RULE, ""},      // without regard to case
        {"xaulam12", "", "xaulam12"},  // whole words only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const SigninRules::DisplayName r = SigninRules::CheckDisplayName(c.input, &words);
        EXPECT_EQ(r.notice, c.notice);
        // The filtered text is checked on refusal too: it must then be empty, so a caller never
        // gets a masked or badly sized name to send. On success it is the trimmed input.
        EXPECT_EQ(r.filtered, c.sent);
    }
}

// A linked account offers unlink and an unlinked one offers link, but the pair of the kind signed
// in with stays off. For the social player with everything linked, that leaves unlink for maker,
// brand and guest. The apple pair is off in every row.
TEST(SigninRulesTest, LinkButtonsFollowTheSignedInKindAndTheLinkedIds) {
    using B = SigninRules::LinkButtons;
    // Left at its defaults, this user must count as having nothing linked.
    DUserInfo bare;
    DUserInfo linked;
    linked.pid = "quz-7";
    linked.fb_id = "fb-7";
    // The brand link is a flag, whereas the other three are recognised by an id that is not empty.
    linked.pass = true;
    linked.deviceid = "dev-7";
    DUserInfo quzOnly;
    quzOnly.pid = "quz-7";
    // A guest's record carries a device id as well, yet the guest row expects no guest button,
    // because that is the kind signed in with.
    quzOnly.deviceid = "dev-1";
    struct Case {
        const char* what;
        SigninType kind;
        const DUserInfo* user;
        B expected;
    };
    // Fields of B: quz, fb, olvaren, guest, apple (link, unlink each).
    const std::vector<Case> cases = {
        {"guest, nothing linked", SigninType::GUEST, &bare,
         B{true, false, true, false, true, false, false, false, false, false}},
        {"guest with a maker account", SigninType::GUEST, &quzOnly,
         B{false, true, true, false, true, false, false, false, false, false}},
        {"facebook, all linked", SigninType::FACEBOOK, &linked,
         B{false, true, false, false, false, true, false, true, false, false}},
        {"brand, nothing linked", SigninType::OLVAREN, &bare,
         B{true, false, true, false, false, false, true, false, false, false}},
        {"maker, all linked", SigninType::QUZ, &linked,
         B{false, false, false, true, false, true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole set is compared at once, so an extra button fails a row just as a missing one
        // does.
        EXPECT_EQ(SigninRules::DecideLinkButtons(c.kind, *c.user), c.expected);
    }
}

}  // namespace
}  // namespace vexaquz
