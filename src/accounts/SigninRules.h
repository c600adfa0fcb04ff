#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/DUserInfo.h"
#include "backend/StoreEnums.h"

namespace vexaquz {

// The decisions of the sign-in screens that depend on nothing but their inputs: what the
// automatic sign-in does with what was remembered, the field checks of every form (the first
// failing check names the notice shown), the display-name rule, and which link buttons show.
// The screens call these and do the rest (requests, popups, the splash).
class SigninRules {
public:
    // What the automatic sign-in does at once.
    enum class AutoSignin {
        HIDE_SPLASH,    // nothing to sign in with: the player chooses
        PLAY_NOW,       // "playNow" with the device id
        SIGN_IN,        // "signIn" with the stored user name and password
        SIGN_IN_QUZ,    // "signInQuz" likewise
        WAIT_FACEBOOK,  // wait for the social network SDK, then SocialDecision
    };
    struct Remembered {
        int signinType = -2;  // the stored SigninType value (any integer)
        bool savePasswordOn = true;
        std::string username;
        std::string password;  // the remembered password in clear, empty when none
        std::string deviceId;  // "n/a" or empty when the device gives none
    };
    static AutoSignin DecideAutoSignin(const Remembered& remembered);
    // After the wait for the SDK: SIGN_IN_FACEBOOK needs an initialised SDK with a token.
    static bool SocialSigninReady(bool initialized, std::string_view token) {
        return initialized && !token.empty();
    }
    // A device id the guest account can use.
    static bool UsableDeviceId(std::string_view deviceId) { return !deviceId.empty() && deviceId != "n/a"; }

    // --- Field checks: the notice key of the first failing check, empty when all pass. The
    // inputs are trimmed by the caller. ---
    static std::string CheckSignin(std::string_view username, std::string_view password);
    static std::string CheckSignup(std::string_view username, std::string_view password,
                                   std::string_view rePassword);
    static std::string CheckSignupQuz(std::string_view username, std::string_view password,
                                      std::string_view rePassword, std::string_view email,
                                      std::string_view captcha, bool policyTicked);
    static std::string CheckResetPassQuz(std::string_view username, std::string_view email,
                                         std::string_view captcha);
    static std::string CheckUpdatePassQuz(std::string_view newPassword, std::string_view rePassword,
                                          std::string_view code);

    // --- Display name ---
    static constexpr std::size_t DISPLAYNAME_MIN = 6;  // UTF-16 units
    static constexpr std::size_t DISPLAYNAME_MAX = 16;
    struct DisplayName {
        std::string notice;    // set when refused
        std::string filtered;  // what "updateInfo" sends when accepted
        std::string trimmed;   // what the store keeps on success
    };
    // `badWords` null: the shipped word list.
    static DisplayName CheckDisplayName(std::string_view input,
                                        const std::vector<std::string>* badWords = nullptr);

    // --- Link buttons: one link and one unlink button per kind ---
    struct LinkButtons {
        bool quzLink = false, quzUnlink = false;
        bool fbLink = false, fbUnlink = false;
        bool olvarenLink = false, olvarenUnlink = false;
        bool guestLink = false, guestUnlink = false;
        bool appleLink = false, appleUnlink = false;  // never on this platform
        bool operator==(const LinkButtons&) const = default;
    };
    static LinkButtons DecideLinkButtons(SigninType signedInWith, const DUserInfo& user);
};

}  // namespace vexaquz
