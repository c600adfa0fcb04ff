/*
 * Holds the state of a simulated social sign-in: an optional account given at construction, two
 * flags and a queue of calls. Availability depends on the account alone, while signedIn_ rises
 * only when Poll runs a queued SignIn and falls at once on SignOut.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/ServiceCallQueue.h"
#include "runtime/services/SocialSignIn.h"

namespace vx {

// Not available unless constructed with a test account, as an SDK without its app configured.
class OfflineSocialSignIn : public SocialSignIn {
public:
    struct TestAccount {
        SocialProfile profile;
        std::string accessToken;
    };
    explicit OfflineSocialSignIn(std::optional<TestAccount> account = {}) : account_(std::move(account)) {}
    void Initialize(std::function<void()> done) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsAvailable() const override { return account_.has_value(); }
    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(const std::vector<std::string>& readPermissions,
                std::function<void(const SocialSignInResult&)> done) override;
    void SignOut() override { signedIn_ = false; }
    // signedIn_ implies that account_ holds a value, since SignIn raises it only then and no
    // method resets the account.
    std::string AccessToken() const override { return signedIn_ ? account_->accessToken : std::string(); }
    void QueryProfile(std::function<void(std::optional<SocialProfile>)> done) override;
    void QueryAvatar(int size, std::function<void(std::optional<std::string>)> done) override;
    void Poll() override;

private:
    std::optional<TestAccount> account_;
    bool initialized_ = false;
    bool signedIn_ = false;
    // Queued calls capture this, so the object must outlive the Poll that runs them; calls still
    // queued at destruction are never made.
    ServiceCallQueue pending_;
};

}  // namespace vx
