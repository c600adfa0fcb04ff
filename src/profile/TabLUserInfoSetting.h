#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/SUserCache.h"
#include "backend/ServerDate.h"
#include "backend/StoreEnums.h"
#include "board/MoveNotation.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"

namespace NxSdk {
class NxButton;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

// The profile's settings tab: the account (its kind and id, edit, linking, sign-out), the sound
// and music ticks, the move notation, and the buttons to the language screen, the gift code (for
// players here at least GIFTCODE_DAYS whole days), news, fan page, support and the store review.
// The labels follow the language by themselves; the account text is redrawn on a change.
class TabLUserInfoSetting : public vx::Node {
public:
    static constexpr int GIFTCODE_DAYS = 5;

    TabLUserInfoSetting(NxSdk::NxUiContext& ui, vx::Vec2 size);

    void Init();
    void Close();
    bool IsOpen() const { return ActiveSelf(); }

    // "<kind> - ID: <id>": the translated "GUEST" or the account service's name.
    static std::string AccountText(SigninType kind, std::string_view id,
                                   const std::function<std::string(std::string_view)>& translate);
    // Whether a player whose first guest sign-in the cache recorded may enter gift codes now.
    static bool GiftcodeAllowed(const std::optional<SUserCache>& cache, DateTime serverNow);

    // --- Buttons ---
    void BtSoundClickListener();
    void BtMusicClickListener();
    void BtNotationClickListener(NotationSystem system);
    void BtLinkAccountClickListener();
    void BtEditAccountClickListener();
    void BtAccountInfoClickListener();
    void BtSignoutClickListener();
    void BtGiftcodeClickListener();
    void BtLanguageClickListener();
    void BtNewsClickListener();
    void BtFanpageClickListener();
    void BtSupportClickListener();
    void BtRateClickListener();

    void LoadAccount();

    NxSdk::NxButton* btSound = nullptr;
    NxSdk::NxButton* btMusic = nullptr;
    NxSdk::NxButton* btGiftcode = nullptr;
    NxSdk::NxButton* btNews = nullptr;
    NxSdk::NxText* txtAccount = nullptr;
    NxSdk::NxText* txtVersion = nullptr;
    std::vector<std::pair<NotationSystem, NxSdk::NxButton*>> btNotations;

private:
    void LoadTicks();
    void LoadVersion();
    void LoadNotation();
    // The link buttons fill their grid in order, whichever of them shows.
    void LayoutLinks();
    void OpenLayer(const std::string& key);

    NxSdk::NxUiContext& ui_;
    std::vector<NxSdk::NxButton*> links_;
    std::vector<vx::Connection> clicks_;
    vx::Connection notation_;
};

}  // namespace vexaquz
