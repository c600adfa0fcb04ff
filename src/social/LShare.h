#pragma once

#include <cstdint>
#include <string>

#include "runtime/Signal.h"
#include "runtime/services/ShareService.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxInputField;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

// The share popup (layer "LShare"): a title and a message the player may edit, prefilled with
// translated defaults, and the link into the game. Opening it asks for a short link and waits
// up to 5 s for it; without one the long link is shared. Share hands title, message and link
// to the platform's share sheet (on a desktop: the clipboard, which the notice says). Copy puts
// the link alone on the clipboard.
class LShare : public NxSdk::NxLayer {
public:
    static constexpr const char* KEY = "LShare";
    static constexpr double LINK_WAIT_SECONDS = 5;

    explicit LShare(NxSdk::NxUiContext& ui);

    // Opens the popup: `title` the popup's title key, `strTitle` / `strContent` the keys of the
    // default title and message, `param` and `actionType` what the link opens.
    static LShare* OpenShare(const std::string& title, const std::string& strTitle,
                             const std::string& strContent, const std::string& param,
                             std::int32_t actionType);
    void Init(const std::string& title, const std::string& strTitle, const std::string& strContent,
              const std::string& param, std::int32_t actionType);

    void BtShareClickListener();
    void BtCopyLinkClickListener();
    void BtCloseClickListener();

    // The platform's share sheet, set by the app (null: sharing is not available).
    static void SetShareService(vx::ShareService* service);

    std::int32_t actionType = -1;
    std::string strTitleDefault;
    std::string strContentDefault;
    std::string strLinkDefault;

    NxSdk::NxText* txtTitle = nullptr;
    NxSdk::NxInputField* inputTitle = nullptr;
    NxSdk::NxInputField* inputContent = nullptr;
    NxSdk::NxText* txtLink = nullptr;
    vx::Node* goShare = nullptr;  // the share sheet's button group
    NxSdk::NxButton* btShare = nullptr;
    NxSdk::NxButton* btCopyLink = nullptr;
    NxSdk::NxButton* btClose = nullptr;

    bool WaitingForLink() const { return waiting_; }

    void HideLayer() override;

private:
    void StartLinkWait();
    void StopLinkWait(const std::string& taken);
    void OnShared(vx::ShareResult result);

    std::string longLink_;  // the action link; shared when no short link comes
    bool waiting_ = false;
    double waitLeft_ = 0;
    std::uint64_t shareRequest_ = 0;  // the share whose answer this popup acts on
    vx::Connection share_, copy_, close_;
};

}  // namespace vexaquz
