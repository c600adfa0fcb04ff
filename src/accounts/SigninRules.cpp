/*
 * Pure decision code for the sign-in screens: each function turns its arguments into an enum
 * value, a notice key or a set of flags, and keeps no state between calls. The field checks return
 * at the first failure, so the order of their tests decides which notice a form with several
 * faults shows. CheckSignupQuz builds on CheckSignup, and the automatic sign-in and the guest link
 * share no data beyond what the caller passes in.
 */
#include "accounts/SigninRules.h"

#include "common/NxCommon.h"
#include "common/NxUtf8.h"

namespace vexaquz {

namespace {
constexpr const char* USERNAME_MISSING = "50_PopupContents/SU_USERNAME_MISSING";
constexpr const char* PASSWORD_MISSING = "50_PopupContents/SU_PASSWORD_MISSING";
constexpr const char* REPASSWORD_MISSING = "50_PopupContents/SU_REPASSWORD_MISSING";
constexpr const char* REPASSWORD_WRONG = "50_PopupContents/SU_REPASSWORD_WRONG";
constexpr const char* CODE_MISSING = "50_PopupContents/SU_VERIFICATION_CODE_MISSING";
}  // namespace

// The switch runs on the raw integer, so a stored value that matches no enumerator lands in
// default. The two password kinds need the save switch on and both texts filled: a remembered user
// name with an empty password gives HIDE_SPLASH.
SigninRules::AutoSignin SigninRules::DecideAutoSignin(const Remembered& r) {
    const bool credentials = r.savePasswordOn && !r.username.empty() && !r.password.empty();
    switch (r.signinType) {
        case ToInt(SigninType::NONEFIRST):
        case ToInt(SigninType::GUEST):
            // Without a usable device id there is no guest account to sign in to.
            return UsableDeviceId(r.deviceId) ? AutoSignin::PLAY_NOW : AutoSignin::HIDE_SPLASH;
        case ToInt(SigninType::OLVAREN):
            return credentials ? AutoSignin::SIGN_IN : AutoSignin::HIDE_SPLASH;
        case ToInt(SigninType::QUZ):
            return credentials ? AutoSignin::SIGN_IN_QUZ : AutoSignin::HIDE_SPLASH;
        // Stored credentials play no part here; the outcome waits for SocialSigninReady.
        case ToInt(SigninType::FACEBOOK):
            return AutoSignin::WAIT_FACEBOOK;
        default:  // NONE, any other value of 0 or less, APPLEID and kinds this platform lacks
            return AutoSignin::HIDE_SPLASH;
    }
}

std::string SigninRules::CheckSignin(std::string_view username, std::string_view password) {
    if (username.empty()) return USERNAME_MISSING;
    if (password.empty()) return PASSWORD_MISSING;
    return {};
}

std::string SigninRules::CheckSignup(std::string_view username, std::string_view password,
                                     std::string_view rePassword) {
    if (username.empty()) return USERNAME_MISSING;
    if (password.empty()) return PASSWORD_MISSING;
    // Tested before the comparison, so an empty repeat is reported as missing rather than as
    // different.
    if (rePassword.empty()) return REPASSWORD_MISSING;
    if (password != rePassword) return REPASSWORD_WRONG;
    return {};
}

std::string SigninRules::CheckSignupQuz(std::string_view username, std::string_view password,
                                        std::string_view rePassword, std::string_view email,
                                        std::string_view captcha, bool policyTicked) {
    // The shared checks come first, so their notices win over those for email, captcha and policy.
    if (std::string first = CheckSignup(username, password, rePassword); !first.empty()) return first;
    if (email.empty()) return "50_PopupContents/UI_EMAIL_MISSING";
    if (captcha.empty()) return CODE_MISSING;
    if (!policyTicked) return "50_PopupContents/SU_MUST_ALLOW_POLICY";
    return {};
}

std::string SigninRules::CheckResetPassQuz(std::string_view username, std::string_view email,
                                           std::string_view captcha) {
    // Either one is enough; only both empty is refused.
    if (username.empty() && email.empty()) return "50_PopupContents/SU_USERNAME_OR_EMAIL_EMPTY";
    if (captcha.empty()) return CODE_MISSING;
    return {};
}

std::string SigninRules::CheckUpdatePassQuz(std::string_view newPassword, std::string_view rePassword,
                                            std::string_view code) {
    if (newPassword.empty()) return PASSWORD_MISSING;
    if (rePassword.empty()) return REPASSWORD_MISSING;
    if (newPassword != rePassword) return REPASSWORD_WRONG;
    if (code.empty()) return CODE_MISSING;
    return {};
}

// Stops at the first refusal, and filtered is non-empty only for an accepted name. The length is
// measured before bad words are masked.
SigninRules::DisplayName SigninRules::CheckDisplayName(std::string_view input,
                                                       const std::vector<std::string>* badWords) {
    DisplayName out;
    out.trimmed = NxSdk::NxCommon::Trim(input);
    if (out.trimmed.empty()) {
        out.notice = "50_PopupContents/SU_DISPLAYNAME_MISSING";
        return out;
    }
    // Both limits are inclusive. A character beyond the basic plane counts as two units, so three
    // such emoji make 6 and pass. Too short and too long share one notice.
    const std::size_t units = NxSdk::NxUtf8::Utf16Length(out.trimmed);
    if (units < DISPLAYNAME_MIN || units > DISPLAYNAME_MAX) {
        out.notice = "50_PopupContents/SU_DISPLAYNAME_MIN";
        return out;
    }
    // A masked word leaves "*", which the special-character rule refuses.
    out.filtered = badWords ? NxSdk::NxCommon::ReplaceBadMessage(out.trimmed, *badWords)
                            : NxSdk::NxCommon::ReplaceBadMessage(out.trimmed);
    if (NxSdk::NxCommon::HasSpecialChar(out.filtered)) {
        out.notice = "50_PopupContents/SU_DISPLAYNAME_RULE";
        out.filtered.clear();
    }
    return out;
}

// The kind signed in with gets no button; each other kind handled here gets exactly one. A guest
// with an empty pid, a filled fb_id and pass false sees quzLink, fbUnlink and olvarenLink.
SigninRules::LinkButtons SigninRules::DecideLinkButtons(SigninType signedInWith, const DUserInfo& user) {
    LinkButtons b;
    // The conditional picks one of the two members itself, and the assignment sets that member.
    if (signedInWith != SigninType::QUZ) (user.pid.empty() ? b.quzLink : b.quzUnlink) = true;
    if (signedInWith != SigninType::FACEBOOK) (user.fb_id.empty() ? b.fbLink : b.fbUnlink) = true;
    if (signedInWith != SigninType::OLVAREN) (user.pass ? b.olvarenUnlink : b.olvarenLink) = true;
    if (signedInWith != SigninType::GUEST) (user.deviceid.empty() ? b.guestLink : b.guestUnlink) = true;
    return b;
}

}  // namespace vexaquz
