#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct SocialSignInResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

struct SocialProfile {
    std::string id;
    std::string name;
    std::string email;
};

class SocialSignIn {
public:
    virtual ~SocialSignIn() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsAvailable() const = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignIn(const std::vector<std::string>& readPermissions,
                        std::function<void(const SocialSignInResult&)> done) = 0;
    virtual void SignOut() = 0;
    virtual std::string AccessToken() const = 0;  // empty when signed out
    virtual void QueryProfile(std::function<void(std::optional<SocialProfile>)> done) = 0;
    // Encoded picture bytes (PNG/JPEG) of the avatar at about `size` pixels.
    virtual void QueryAvatar(int size, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void Poll() = 0;
    // Told false while the SDK's own interface (a sign-in dialog) covers the game and true when
    // the game shows again. An SDK that never covers the game never calls it.
    virtual void SetGameShownListener(std::function<void(bool gameShown)> listener) { (void)listener; }
};

}  // namespace vx
