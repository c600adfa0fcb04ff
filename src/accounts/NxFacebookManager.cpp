/*
 * Wraps the social sign-in service: calls start an SDK operation, its callback updates accessToken
 * or fbPlayer, and OnFacebookResult then reports the action with success or failure. State is
 * written before the signal, so listeners can read the new values at once. Callbacks carry a watch
 * on life_ and return early once the manager is gone.
 */
#include "accounts/NxFacebookManager.h"

#include <utility>

#include "common/NxCommon.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/services/SocialSignIn.h"

namespace NxSdk {

namespace {
constexpr const char* TAG = "facebook";
// Set by the first manager and cleared by its destructor. A second manager still alive at that
// point does not take over, so Instance() is null until another is made.
NxFacebookManager* registered = nullptr;
}  // namespace

NxFacebookManager::NxFacebookManager(vx::SocialSignIn& sdk, vx::MainLoop& loop, vx::Renderer* renderer)
    : sdk_(sdk), loop_(loop), renderer_(renderer) {
    if (registered == nullptr) {
        registered = this;
    } else {
        vx::LogWarning(TAG, "a second social network manager was made; Instance() keeps the first");
    }
    auto alive = life_.Watch();
    sdk_.SetGameShownListener([this, alive](bool shown) {
        if (alive.Alive()) OnGameShown(shown);
    });
}

NxFacebookManager::~NxFacebookManager() {
    // The listener refers to this object, so it is removed first.
    sdk_.SetGameShownListener({});
    // A dialog still open when the manager goes must not leave the game stopped.
    loop_.SetTimeScale(1);
    if (registered == this) registered = nullptr;
}

NxFacebookManager* NxFacebookManager::Instance() {
    return registered;
}

// For size 100 this gives /me/picture?type=square&height=100&width=100.
std::string NxFacebookManager::AvatarQuery(int size) {
    const std::string n = std::to_string(size);
    return "/me/picture?type=square&height=" + n + "&width=" + n;
}

void NxFacebookManager::OnGameShown(bool shown) {
    loop_.SetTimeScale(shown ? 1 : 0);
}

void NxFacebookManager::TakeToken() {
    accessToken = sdk_.AccessToken();
}

bool NxFacebookManager::IsLoggedIn() const {
    return sdk_.IsSignedIn();
}

bool NxFacebookManager::IsInitialized() const {
    return sdk_.IsInitialized();
}

void NxFacebookManager::InitFacebook() {
    // Initialised already, or on its way: the SDK only hears of the app's activation again.
    if (sdk_.IsInitialized() || initStarted_) return;
    // Never set back, so one manager starts initialisation at most once, even before the SDK has
    // answered.
    initStarted_ = true;
    fbPlayer = FBPlayer{};
    auto alive = life_.Watch();
    sdk_.Initialize([this, alive] {
        if (!alive.Alive()) return;
        // A session may already exist after initialisation; its token is picked up without a
        // sign-in dialog.
        if (sdk_.IsSignedIn()) TakeToken();
        OnFacebookResult.Emit(FacebookAction::Init, true);
    });
}

void NxFacebookManager::FBlogin() {
    auto alive = life_.Watch();
    sdk_.SignIn({"public_profile", "user_friends"}, [this, alive](const vx::SocialSignInResult& result) {
        if (!alive.Alive()) return;
        // All three must hold: a cancelled dialog or an error text counts as failure even when ok
        // is set.
        const bool ok = result.ok && !result.cancelled && result.error.empty();
        if (ok) {
            TakeToken();
        } else {
            // The reason is the SDK's text; it carries no token.
            vx::LogWarning(
                TAG, result.cancelled ? std::string("sign-in cancelled") : "sign-in failed: " + result.error);
        }
        OnFacebookResult.Emit(FacebookAction::Login, ok);
    });
}

void NxFacebookManager::FBlogout() {
    sdk_.SignOut();
    // Only the token is cleared; fbPlayer keeps the last player's data.
    accessToken.clear();
    OnFacebookResult.Emit(FacebookAction::Logout, true);
}

void NxFacebookManager::FBGetMyData() {
    auto alive = life_.Watch();
    sdk_.QueryProfile([this, alive](std::optional<vx::SocialProfile> profile) {
        if (!alive.Alive()) return;
        if (profile) {
            // Empty values do not overwrite what is already known.
            if (!profile->id.empty()) fbPlayer.id = profile->id;
            if (!profile->name.empty()) fbPlayer.name = profile->name;
        }
        OnFacebookResult.Emit(FacebookAction::GetMyData, profile.has_value());
    });
}

void NxFacebookManager::FBGetAvatar(int size) {
    // Zero or negative sizes become 1, because the size is also used for resizing below.
    if (size < 1) size = 1;
    auto alive = life_.Watch();
    sdk_.QueryAvatar(size, [this, alive, size](std::optional<std::string> bytes) {
        if (!alive.Alive()) return;
        bool ok = false;
        // Without bytes, a renderer or a decodable picture the old avatar stays and false is
        // reported.
        if (bytes && renderer_) {
            NxTexture2D picture = NxCommon::DecodeTexture2D(*renderer_, *bytes);
            if (picture) {
                fbPlayer.avatar = NxCommon::ResizeTexture2D(*renderer_, picture, size, size);
                ok = static_cast<bool>(fbPlayer.avatar);
            }
        }
        OnFacebookResult.Emit(FacebookAction::GetAvatar, ok);
    });
}

}  // namespace NxSdk
