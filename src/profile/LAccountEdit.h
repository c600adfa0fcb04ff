#pragma once

#include <string>
#include <vector>

#include "accounts/DisplayNameChange.h"
#include "backend/NxWebServiceController.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxScrollView;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class UIAccountField;

// The account editor (layer "LAccountEdit"), opened from the profile's settings: the display-name
// change under the same rules and request as "LUpdateName", and the choice of the avatar in use
// among those the player owns (the bag's avatars, one tile each; "bagUseItem" with its picture id
// and the avatar type). The tiles keep picture ids, never the bag's records: the answer looks the
// item up again.
class LAccountEdit : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LAccountEdit";
    static constexpr float TILE = 120;

    explicit LAccountEdit(NxSdk::NxUiContext& ui);

    void ShowLayer() override;
    void HideLayer() override;

    void BtChangeClickListener();
    void SelectAvatar(const std::string& imgId);
    // The owned avatars as tiles, the one in use ticked.
    void LoadAvatars();

    UIAccountField* inputName = nullptr;
    NxSdk::NxText* txtNoAvatar = nullptr;
    NxSdk::NxScrollView* scrollAvatars = nullptr;
    // Image ids of the tiles, in the order shown.
    std::vector<std::string> avatarIds;

private:
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status);
    void OnAvatarUsed(bool ok);
    void Tick(const std::string& imgId);

    DisplayNameChange nameChange_;
    std::string usingAvatar_;  // the id sent with "bagUseItem"; empty when none is in flight
    std::vector<NxSdk::NxButton*> tiles_;
    std::vector<vx::Connection> tileClicks_;
    vx::Connection web_, change_, close_;
};

}  // namespace vexaquz
