#pragma once

#include <memory>
#include <string>

#include "backend/NxWebServiceController.h"
#include "menu/MenuPageScreen.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxButtonSlide;
}  // namespace NxSdk

namespace vexaquz {

class TabLUserInfoBag;
class TabLUserInfoInbox;
class TabLUserInfoSetting;
class TabLUserInfoStatistic;

// The profile (layer "LUserInfo"), a main screen under the menu bar: the player's solved puzzles,
// the bag, the inbox and the settings, one tab at a time (tabSlide: 0 statistics, 1 bag, 2 inbox,
// 3 settings). The bar opens it on the statistics (the avatar), the inbox (its button) and the
// shop on the bag's category (PAGE_USER_BAG + n).
//
// While shown it listens to the web service and hands each answer to the tab it belongs to;
// hidden, it closes the open tab and stops listening.
class LUserInfo : public NxSdk::NxLayer, public MenuPageScreen {
public:
    static constexpr const char* KEY = "LUserInfo";
    static constexpr int TAB_STATISTIC = 0;
    static constexpr int TAB_BAG = 1;
    static constexpr int TAB_INBOX = 2;
    static constexpr int TAB_SETTING = 3;
    static constexpr int TAB_COUNT = 4;
    static constexpr int BAG_CATEGORIES = 4;

    explicit LUserInfo(NxSdk::NxUiContext& ui);
    ~LUserInfo() override;

    void OpenMenuPage(int page) override;
    void OnTabChange(int index);

    void OpenTabStatistic();
    void OpenTabBag(int index);
    void OpenTabInbox();
    void OpenTabSetting();
    void FirstOpenTabStatistic();
    void FirstOpenTabBag(int tabIndex);
    void FirstOpenTabInbox();

    // The open tab (TAB_*), or -1 when none is.
    int OpenTab() const { return openTab_; }

    TabLUserInfoStatistic* tabStatistic = nullptr;
    TabLUserInfoBag* tabBag = nullptr;
    TabLUserInfoInbox* tabInbox = nullptr;
    TabLUserInfoSetting* tabSetting = nullptr;
    NxSdk::NxButtonSlide* tabSlide = nullptr;
    NxSdk::NxButton* btBack = nullptr;

    // --- Hooks ---
    void ShowLayer() override;
    void ReloadLayer() override;
    void HideLayer() override;
    bool OnBackKey() override;

    void BtBackClickListener();

private:
    void CloseOpenTab();
    void LoadTabLabels();
    void SelectTab(int index);
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);

    int openTab_ = -1;
    int lastTab_ = TAB_STATISTIC;
    bool pageAsked_ = false;  // a page was asked for since the screen was shown
    vx::Connection web_, back_, tabs_, language_;
    std::unique_ptr<vx::Lifetime> life_ = std::make_unique<vx::Lifetime>();
};

}  // namespace vexaquz
