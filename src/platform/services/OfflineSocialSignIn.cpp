/*
 * Plays a sign-in service whose answers come from Poll, in the order they were asked for. SignIn
 * succeeds only with a test account; the avatar query answers nullopt even then.
 */
#include "platform/services/OfflineSocialSignIn.h"

namespace vx {

void OfflineSocialSignIn::Initialize(std::function<void()> done) {
    pending_.push_back([this, done] {
        initialized_ = true;
        if (done) done();
    });
}

void OfflineSocialSignIn::SignIn(const std::vector<std::string>&,
                                 std::function<void(const SocialSignInResult&)> done) {
    pending_.push_back([this, done] {
        SocialSignInResult r;
        if (!account_) {
            r.error = "social sign-in is not available on this device";
        } else {
            signedIn_ = true;
            r.ok = true;
        }
        if (done) done(r);
    });
}

void OfflineSocialSignIn::QueryProfile(std::function<void(std::optional<SocialProfile>)> done) {
    // signedIn_ is read when the call runs, not when it is queued, so a query made right after
    // SignIn gets the profile in the same Poll.
    pending_.push_back([this, done] {
        if (done) done(signedIn_ ? std::optional(account_->profile) : std::nullopt);
    });
}

void OfflineSocialSignIn::QueryAvatar(int, std::function<void(std::optional<std::string>)> done) {
    pending_.push_back([done] {
        if (done) done(std::nullopt);
    });
}

void OfflineSocialSignIn::Poll() {
    RunQueued(pending_);
}

}  // namespace vx
