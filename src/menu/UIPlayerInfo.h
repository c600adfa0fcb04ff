#pragma once

#include <cstdint>
#include <string>

#include "assets/AssetManager.h"
#include "backend/DUserInfo.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {
class NxButton;
class NxPanel;
class NxText;
class NxTextValueChange;
}  // namespace NxSdk

namespace vexaquz {

// The player panel: avatar in its frame, name, level with its experience bar, gold counter and
// VIP tick. The whole panel is one button (btPlayerInfo).
//
// Avatars: an id with "http" is a picture address fetched through the asset catalogue, any other
// id a built-in picture; without a picture the panel shows the name's first letter. A fetched
// picture that arrives after the panel moved on to another avatar is released, never shown.
class UIPlayerInfo : public vx::Node {
public:
    static constexpr float WIDTH = 430;
    static constexpr float HEIGHT = 150;
    static constexpr float AVATAR = 118;
    static constexpr float BAR_WIDTH = 250;
    // Experience spans above this are the last level's: "MAX" and an empty bar.
    static constexpr std::int32_t EXP_MAX_SHOWN = 9999990;

    explicit UIPlayerInfo(NxSdk::NxUiContext& ui, std::string name = "uiPlayerInfo");
    ~UIPlayerInfo() override;

    NxSdk::NxButton* btPlayerInfo = nullptr;
    vx::ImageNode* imgAvatar = nullptr;
    vx::ImageNode* imgBorder = nullptr;
    NxSdk::NxPanel* goAvatarLetter = nullptr;  // shown while no avatar picture is
    NxSdk::NxText* txtAvatarLetter = nullptr;
    NxSdk::NxPanel* progressBar = nullptr;  // the fill of the experience bar
    NxSdk::NxText* txtName = nullptr;
    NxSdk::NxText* txtExp = nullptr;
    NxSdk::NxText* txtLevel = nullptr;
    NxSdk::NxTextValueChange* txtGold = nullptr;
    vx::Node* goVip = nullptr;
    // Names longer than this many characters are cut; 0: no limit.
    int maxNameLength = 0;
    std::string idAvatar;
    std::string idBorder;
    std::string playerName;

    void LoadUserInfo(const std::string& name, std::int64_t gold, std::int64_t exp, const std::string& avatar,
                      const std::string& border, bool userVip);
    void LoadLevel(const DUserlevel& dLevel);
    void UpdateAvatar(const std::string& name, const std::string& avatar);
    void UpdateBorder(const std::string& border);
    void UpdateName(const std::string& name);
    void UpdateGold(std::int64_t gold);

    // The share of the experience bar that is filled, 0..1.
    float BarFill() const { return barFill_; }
    // The name as shown (cut to maxNameLength).
    static std::string CutName(const std::string& name, int maxLength);

private:
    void ShowAvatar(const std::string& avatar);
    void ShowSprite(const NxSdk::NxSprite& sprite);
    void ShowLetter();
    void ReleaseFetched();

    NxSdk::NxUiContext& ui_;
    float barFill_ = 0;
    NxSdk::NxSprite fetched_;  // a downloaded avatar this panel shows
};

}  // namespace vexaquz
