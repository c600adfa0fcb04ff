#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/NxWebServiceController.h"
#include "backend/ServerDate.h"
#include "runtime/Lifetime.h"
#include "runtime/Node.h"
#include "runtime/Scheduler.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {
class NxButton;
class NxButtonSlide;
class NxCountDownLite;
class NxLayer;
class NxLayerController;
class NxPanel;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class DatabaseManager;
class UIPlayerInfo;

// The menu bar over the main screens (main menu, shop, statistics, profile, events): the tab
// strip (0 shop, 1 main menu, 2 statistics), the player panel, the inbox, event and shop badges,
// the puzzle energy with the time to its next point, and the 30-second check task that keeps
// mail and gift timers up to date while the bar shows.
//
// One per main scene, next to its layer controller, drawn 3 orders above the main screen it was
// last shown with (uiLayerLast), which it closes when another main screen takes over. Screens it
// opens are reached by key only; a key nobody registered opens nothing and the bar stays as it was.
//
// Timers are seconds: timeFreeGold / timeFreeHeart until each free gift is due (0 or less: due),
// timeFull until the energy is full (0: full). They are recomputed from the store's server time
// whenever the check task starts, so the time the bar spent hidden (a whole puzzle) counts.
class MenuBarController : public vx::Node {
public:
    static constexpr int TAB_SHOP = 0;
    static constexpr int TAB_MAIN_MENU = 1;
    static constexpr int TAB_STATISTIC = 2;
    static constexpr double CHECK_SECONDS = 30;
    static constexpr int ORDER_ABOVE = 3;
    static constexpr float PLANE_NEARER = 25;
    static constexpr int MAX_NAME_LENGTH = 12;
    static constexpr float TOP_HEIGHT = 196;
    static constexpr float TAB_HEIGHT = 112;

    MenuBarController(NxSdk::NxUiContext& ui, NxSdk::NxLayerController& layers);
    ~MenuBarController() override;

    static MenuBarController* Instance();

    // --- Parts ---
    NxSdk::NxButtonSlide* nxMenuSlide = nullptr;
    UIPlayerInfo* uiPlayerInfo = nullptr;
    NxSdk::NxText* txtInboxCount = nullptr;
    vx::Node* goInboxNotify = nullptr;
    NxSdk::NxText* txtEventCount = nullptr;
    vx::Node* goEventNotify = nullptr;
    vx::Node* goShopNotify = nullptr;
    vx::Node* goEventEffect = nullptr;
    NxSdk::NxText* txtPuzzleHeart = nullptr;
    NxSdk::NxCountDownLite* heartCountdown = nullptr;
    NxSdk::NxButton* btInbox = nullptr;
    NxSdk::NxButton* btEvent = nullptr;
    NxSdk::NxButton* btAddGold = nullptr;
    NxSdk::NxButton* btAddHeart = nullptr;
    vx::Node* goTopBar = nullptr;

    // --- State ---
    double timeFreeGold = -1;
    double timeFreeHeart = -1;
    double timeFull = 0;
    float planeDistance = 0;

    // The main screen under the bar, or null (closed, gone, or none yet).
    NxSdk::NxLayer* LastLayer() const;
    bool IsCheckRunning() const { return ieCheckInbox_ != 0; }

    // --- Operations ---
    void ShowMenu(NxSdk::NxLayer* layer);
    void HideMenu();
    void HideSelected();
    void OpenTabMainMenu();
    void OpenTabShop(int tabIndex);
    void LoadInfo();
    void MailCheck(int unRead);
    void FreeCheck(double timeGold, double timeHeart);
    void EventCheck();
    void LoadPuzzleInfo();
    void LoadPuzzleHearCountDown(double seconds);
    void OnPuzzleHearCountDownDone();
    void StartCheckInbox();
    void StopCheckInbox();
    // Seconds left on the energy countdown; 0 when none runs.
    double HeartCountDownLeft() const;

    // --- Buttons ---
    void OnTabChange(int index);
    void BtPlayerInfoClickListener();
    void BtInboxClickListener();
    void BtEventClickListener();

private:
    void Build();
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);
    void CheckStep();
    void ApplyShopBadge();
    void SelectTab(int index);
    // Opens (or reuses, when it is the main screen) a paged screen on `page`.
    NxSdk::NxLayer* OpenMainScreen(const std::string& key, int page, bool reuse);
    // Seconds on the clock the timers follow: server time once the bag gave one, else the loop's.
    double ClockNow(bool* onServer = nullptr) const;

    NxSdk::NxUiContext& ui_;
    NxSdk::NxLayerController& layers_;
    vx::Lifetime::Weak layersAlive_;
    NxSdk::NxLayer* uiLayerLast_ = nullptr;
    vx::Lifetime::Weak uiLayerLastAlive_;
    vx::TaskId ieCheckInbox_ = 0;
    std::unique_ptr<vx::Lifetime> checkLife_ = std::make_unique<vx::Lifetime>();
    bool giftsKnown_ = false;
    // The last "eventFirstPayCheck" said the player may claim the first-purchase gift now.
    bool firstPayClaimable_ = false;
    // When the energy countdown ends, on ClockNow's clock; absent when none runs.
    std::optional<double> heartDue_;
    bool heartDueOnServer_ = false;
    vx::Connection web_, user_, counters_, energy_, countdownDone_;
    vx::Connection clicks_[6];
    vx::Connection tabs_, language_;
};

}  // namespace vexaquz
