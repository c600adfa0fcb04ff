#pragma once

#include <string>

#include "accounts/FBPlayer.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"

namespace vx {
class MainLoop;
class Renderer;
class SocialSignIn;
}  // namespace vx

namespace NxSdk {

// The social network's sign-in over the platform's social sign-in service: initialisation, the
// sign-in dialog, sign-out, the access token, the player's profile and avatar. Every outcome is
// raised as OnFacebookResult(action, success) on the main loop.
//
// One for the run (the app makes it and it survives scene changes); Instance() is the first one
// made and still alive. While the SDK's own interface covers the game the game clock stops (time
// scale 0) and runs again (1) when the game shows. A desktop without a configured service reports
// initialisation done and not signed in, and every sign-in as failed.
class NxFacebookManager {
public:
    static constexpr const char* PROFILE_QUERY =
        "/me?fields=name,first_name,last_name,age_range,gender,birthday";

    // `renderer` makes the avatar picture's texture; without one no avatar is kept.
    NxFacebookManager(vx::SocialSignIn& sdk, vx::MainLoop& loop, vx::Renderer* renderer = nullptr);
    ~NxFacebookManager();
    NxFacebookManager(const NxFacebookManager&) = delete;
    NxFacebookManager& operator=(const NxFacebookManager&) = delete;

    static NxFacebookManager* Instance();

    vx::Signal<FacebookAction, bool> OnFacebookResult;

    void InitFacebook();
    void FBlogin();
    void FBlogout();
    void FBGetMyData();
    void FBGetAvatar(int size);
    bool IsLoggedIn() const;
    bool IsInitialized() const;
    const std::string& GetUserId() const { return fbPlayer.id; }

    std::string accessToken;  // empty while signed out
    FBPlayer fbPlayer;

    // The "/me/picture" query of an avatar of size x size.
    static std::string AvatarQuery(int size);

private:
    void OnGameShown(bool shown);
    void TakeToken();

    vx::SocialSignIn& sdk_;
    vx::MainLoop& loop_;
    vx::Renderer* renderer_;
    bool initStarted_ = false;
    vx::Lifetime life_;  // SDK callbacks arriving after the manager went are dropped
};

}  // namespace NxSdk
