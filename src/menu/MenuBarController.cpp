/*
 * Keeps one bar of tabs, player data, energy and badges over whichever main screen is showing.
 * Build creates the parts, the constructor connects them to the web answers, the user store and
 * the energy state, and ShowMenu makes the bar visible over a screen. Tabs and buttons go through
 * OpenMainScreen, which ends in ShowMenu when the main screen changes. Answers and store changes
 * update the timers and badges, and a repeating task counts them down while the bar shows. The
 * energy countdown is kept as a due time, so it can be picked up again after HideMenu.
 */
#include "menu/MenuBarController.h"
#include "menu/MenuLook.h"

#include <algorithm>
#include <array>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "backend/APICode.h"
#include "backend/DListMail.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "menu/MenuPageScreen.h"
#include "menu/UIPlayerInfo.h"
#include "puzzle/PuzzleGameState.h"
#include "runtime/Log.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxCanvasScaler.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxLayer.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxButton;
using NxSdk::NxLayer;
using NxSdk::NxPanel;
using NxSdk::NxText;
using NxSdk::WebService::NxWebServiceStatus;

namespace {

MenuBarController* g_instance = nullptr;

// Tells OpenMainScreen to leave the page alone. It must stay different from every real page
// number, since it is compared with them.
constexpr int NO_PAGE = -2;
// The screens of the three tabs and the pages they open on.
constexpr std::array<const char*, 3> TAB_KEYS = {"LShop", "LMainMenu", "LPuzzleStatistic"};
// Entry i belongs to entry i of TAB_KEYS and TAB_LABELS, and the order must match the TAB_
// constants: OnTabChange uses the strip's index for both keys and pages.
constexpr std::array<int, 3> TAB_PAGES = {MenuPageScreen::PAGE_LAST, NO_PAGE,
                                          MenuPageScreen::PAGE_STATISTIC_RANKING};
// These are translation keys, not the shown text; the language handler in Build passes them to
// Translate.
constexpr std::array<const char*, 3> TAB_LABELS = {"SHOP", "HOME", "RANK"};

NxText& Label(vx::Node& parent, const std::string& name, float size, vx::Color color) {
    return NxText::AddCentered(parent, name, size, color, false);
}

// A red count badge in the top-right corner of `parent`.
NxPanel& Badge(vx::Node& parent, const std::string& name, NxText** count) {
    auto& badge = parent.Add<NxPanel>(name, MenuLook::Inlay(T::RED, T::CREAM, 17));
    badge.SetAnchor({1, 0});
    badge.SetSize({38, 34});
    badge.SetPosition({-4, 6});
    // With a `count` pointer the caller gets the text node back to write numbers into; with null
    // the badge carries a fixed "!", as the shop tab's does.
    if (count) {
        *count = &Label(badge, name + "Count", 20, T::CREAM);
        (*count)->SetStretch(true);
    } else {
        auto& dot = Label(badge, "mark", 22, T::CREAM);
        dot.SetStretch(true);
        dot.SetText("!");
    }
    // Badges start hidden and wait for a check to find something to report.
    badge.SetActive(false);
    return badge;
}

// The glyph is half the button's size, so an 84 button gets a 42 glyph. The light gold glyph suits
// the dark faces; callers using the gold button style recolour it dark red afterwards.
NxButton& RoundButton(NxSdk::NxUiContext& ui, vx::Node& parent, const std::string& name,
                      const std::string& glyph, float size, const NxSdk::NxPanelStyle& style) {
    auto& b = parent.Add<NxButton>(ui, name);
    b.SetPanelStyle(style);
    b.SetSize({size, size});
    b.SetLabel(glyph);
    b.Label().SetFontSize(size * 0.5F);
    b.Label().SetColor(T::GOLD_LIGHT);
    return b;
}

}  // namespace

MenuBarController::MenuBarController(NxSdk::NxUiContext& ui, NxSdk::NxLayerController& layers)
    : vx::Node("MenuBarController"), ui_(ui), layers_(layers), layersAlive_(layers.Life().Watch()) {
    // The first bar built stays the instance, and the destructor clears the pointer only for that
    // same bar, so destroying a second one leaves it intact.
    if (!g_instance) g_instance = this;
    SetStretch(true);
    // Has to come before the connections: their handlers use the parts it assigns, and
    // heartCountdown and nxMenuSlide are dereferenced further down in this constructor.
    Build();
    // The bar scales with the screens it draws over.
    layers_.uiCanvasScalers.push_back(this);
    // When the controller already has a scale, the bar takes it now instead of waiting for a later
    // pass over the list.
    if (layers_.canvasScale > 0 || layers_.screenRatio > 0)
        NxSdk::NxCanvasScaler::Apply(*this, layers_.canvasScale);

    // Each source is connected only if it exists at this moment; the bar does not look for it
    // again to listen later.
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                       const std::string& data,
                                       const std::string&) { OnWebServiceResponse(code, status, data); });
    if (auto* store = DatabaseManager::Instance()) {
        // A user change reaches the player panel field by field. The level is not part of the
        // record: the store derives it from the experience points.
        user_ = store->AddListener([this](const DUserInfoShort& info) {
            uiPlayerInfo->UpdateGold(info.gold_money);
            uiPlayerInfo->UpdateAvatar(info.display_name, info.avatar);
            uiPlayerInfo->UpdateBorder(info.border);
            uiPlayerInfo->UpdateName(info.display_name);
            if (auto* s = DatabaseManager::Instance()) uiPlayerInfo->LoadLevel(s->GetLevel(info.exp));
        });
        counters_ = store->OnPuzzleCountersChanged.Connect([this] { LoadPuzzleInfo(); });
    }
    if (auto* puzzles = PuzzleGameState::Instance())
        energy_ = puzzles->OnEnergyChanged.Connect([this](double countdown) {
            // The countdown goes first because LoadPuzzleInfo reads the time left from it to work
            // out timeFull.
            LoadPuzzleHearCountDown(countdown);
            LoadPuzzleInfo();
        });
    countdownDone_ = heartCountdown->OnCountDownComplete.Connect([this] { OnPuzzleHearCountDownDone(); });
    tabs_ = nxMenuSlide->OnTabChange.Connect([this](int index) { OnTabChange(index); });
    nxMenuSlide->Init(TAB_STATISTIC);
    // Hidden until a main screen shows it.
    SetSubtreeInput(false);
    SetActive(false);
}

MenuBarController::~MenuBarController() {
    // The scene may take the controller down first.
    if (layersAlive_.Alive()) std::erase(layers_.uiCanvasScalers, static_cast<vx::Node*>(this));
    if (g_instance == this) g_instance = nullptr;
}

MenuBarController* MenuBarController::Instance() {
    return g_instance;
}

void MenuBarController::Build() {
    // --- Top: the player, the energy, inbox and events ---
    auto& top = Add<NxPanel>("goTopBar", [] {
        NxSdk::NxPanelStyle s = T::Button(T::WOOD, T::WOOD_DARK, T::GOLD_DARK);
        s.radius = 30;
        s.highlight = 0;
        s.shadowBlur = 0;  // its gold edge is enough over the screen
        return s;
    }());
    top.SetAnchor({0.5F, 0});
    top.SetPivot({0.5F, 0});
    // The extra 30 is pushed above the top edge by the position below, which hides the upper
    // rounded corners of radius 30 and leaves TOP_HEIGHT (196) in view.
    top.SetSize({770, TOP_HEIGHT + 30});
    top.SetPosition({0, -30});
    top.SetInputEnabled(true);  // taps on the bar never reach the screen under it
    goTopBar = &top;

    auto& player = top.Add<UIPlayerInfo>(ui_);
    player.SetAnchor({0, 1});
    player.SetPivot({0, 1});
    player.SetPosition({18, -16});
    player.maxNameLength = MAX_NAME_LENGTH;
    uiPlayerInfo = &player;
    clicks_[0] = player.btPlayerInfo->AddClickListener([this] { BtPlayerInfoClickListener(); });

    auto& addGold = RoundButton(ui_, top, "btAddGold", "+", 44, T::ButtonGold());
    addGold.SetAnchor({0, 1});
    // The sum starts from the player panel's left offset of 18 and runs across its avatar and gold
    // bar, less 24 to overlap the bar's end. Moving the player panel means changing this too.
    addGold.SetPosition({18 + 14 + UIPlayerInfo::AVATAR + 22 + UIPlayerInfo::BAR_WIDTH - 24, -16 - 34});
    addGold.Label().SetColor(T::RED_DARK);
    btAddGold = &addGold;
    clicks_[1] = addGold.AddClickListener([this] {
        ui_.PlaySound("buttonclick_1");
        OpenTabShop(0);
    });

    // Energy: a heart with the count, the time to the next point under it, and "+".
    auto& energy = top.Add<NxPanel>("goPuzzleHeart", MenuLook::Inlay(MenuLook::PILL, T::GOLD_DARK, 32));
    energy.SetAnchor({1, 1});
    energy.SetPivot({1, 1});
    energy.SetSize({250, 64});
    energy.SetPosition({-20, -112});
    auto& heart = energy.Add<NxPanel>("imgHeart", MenuLook::Inlay(T::RED, T::GOLD, 27));
    heart.SetAnchor({0, 0.5F});
    heart.SetSize({54, 54});
    heart.SetPosition({32, 0});
    Label(heart, "mark", 30, T::CREAM).SetText("♥");
    heart.Find("mark")->SetStretch(true);
    auto& count = Label(energy, "txtPuzzleHeart", 30, T::GOLD_LIGHT);
    count.SetAnchor({0, 0.5F});
    // LoadPuzzleHearCountDown moves this text up to make room for the clock and back again, so its
    // x of 96 is repeated there.
    count.SetPosition({96, 0});
    count.SetSize({60, 36});
    count.SetText("0");
    txtPuzzleHeart = &count;
    auto& clock = energy.Add<NxSdk::NxCountDownLite>(ui_, "heartCountdown");
    clock.SetAnchor({0, 0.5F});
    clock.SetPosition({110, 16});
    clock.SetSize({110, 26});
    clock.typeCountDown = NxSdk::NxCountDownType::MINUS;
    clock.autoChangeType = true;
    clock.colorNormal = T::CREAM;
    if (clock.txtCountDown) {
        clock.txtCountDown->SetFontSize(20);
        clock.txtCountDown->SetColor(T::CREAM);
    }
    clock.SetActive(false);
    heartCountdown = &clock;
    auto& addHeart = RoundButton(ui_, energy, "btAddHeart", "+", 46, T::ButtonGold());
    addHeart.SetAnchor({1, 0.5F});
    addHeart.SetPosition({-32, 0});
    addHeart.Label().SetColor(T::RED_DARK);
    btAddHeart = &addHeart;
    clicks_[2] = addHeart.AddClickListener([this] {
        ui_.PlaySound("buttonclick_1");
        OpenTabShop(0);
    });

    // Inbox and events, each with its count badge.
    auto& inbox = RoundButton(ui_, top, "btInbox", "✉", 84, T::ButtonSecondary());
    inbox.SetAnchor({1, 1});
    inbox.SetPosition({-206, -56});
    btInbox = &inbox;
    goInboxNotify = &Badge(inbox, "goInboxNotify", &txtInboxCount);
    clicks_[3] = inbox.AddClickListener([this] { BtInboxClickListener(); });

    // Sits at the same anchor and position as the event button added next; 108 against 84 leaves a
    // ring of 12 around it. ShowMenu turns it on when the game config has an event.
    auto& glow =
        top.Add<NxPanel>("goEventEffect", MenuLook::Inlay(vx::Color::Hex(0x9A7240), T::GOLD_LIGHT, 54));
    glow.SetAnchor({1, 1});
    glow.SetSize({108, 108});
    glow.SetPosition({-72, -56});
    glow.SetActive(false);
    goEventEffect = &glow;
    auto& event = RoundButton(ui_, top, "btEvent", "★", 84, T::ButtonPrimary());
    event.SetAnchor({1, 1});
    event.SetPosition({-72, -56});
    btEvent = &event;
    goEventNotify = &Badge(event, "goEventNotify", &txtEventCount);
    clicks_[4] = event.AddClickListener([this] { BtEventClickListener(); });

    // --- Bottom: the three tabs ---
    auto& tabs = Add<NxSdk::NxButtonSlide>(ui_, "nxMenuSlide");
    tabs.SetAnchor({0.5F, 1});
    tabs.SetPivot({0.5F, 1});
    tabs.SetPosition({0, -10});
    tabs.BuildTabs({TAB_LABELS.begin(), TAB_LABELS.end()}, {730, TAB_HEIGHT - 12});
    // The labels follow a change of language made while the bar shows (the profile's settings).
    if (NxSdk::NxLocalization* loc = NxSdk::NxLanguage::GetLocalization())
        language_ = loc->onLocalize.Connect([this] {
            // nxMenuSlide is assigned further down in Build, so this must not run before Build
            // ends. Both sizes are checked because the strip owns its list of labels.
            for (size_t i = 0; i < nxMenuSlide->txtButtons.size() && i < TAB_LABELS.size(); ++i)
                if (vx::TextNode* label = nxMenuSlide->txtButtons[i])
                    label->SetText("<b>" + ui_.Translate(TAB_LABELS[i]) + "</b>");
        });
    tabs.timeChange = 0.18F;
    if (auto* track = dynamic_cast<NxPanel*>(tabs.Find("track"))) {
        track->SetInputEnabled(true);
        // Opaque: a translucent strip over the whole width costs a blend of every pixel each frame.
        NxSdk::NxPanelStyle style = track->Style();
        style.fillTop = style.fillBottom = vx::Color{46, 26, 15, 255};
        track->SetStyle(style);
    }
    nxMenuSlide = &tabs;
    // The badge is a child of the shop tab's button. Without that button goShopNotify stays null,
    // which ApplyShopBadge allows for.
    if (!tabs.buttons.empty() && tabs.buttons[0])
        goShopNotify = &Badge(*tabs.buttons[0], "goShopNotify", nullptr);
}

// The stored pointer is read only after the lifetime checks pass. A layer that is alive but no
// longer in its position's stack also counts as gone, so a closed screen is not taken for the
// current one.
NxLayer* MenuBarController::LastLayer() const {
    if (!uiLayerLast_ || !uiLayerLastAlive_.Alive() || !layersAlive_.Alive()) return nullptr;
    const auto& stack = layers_.Layers(uiLayerLast_->position);
    return std::find(stack.begin(), stack.end(), uiLayerLast_) != stack.end() ? uiLayerLast_ : nullptr;
}

// Safe to call again for the same screen: nothing is closed, the order and player data are
// refreshed, and a running check task is left as it is.
void MenuBarController::ShowMenu(NxLayer* layer) {
    if (!layer) return;
    SetSubtreeInput(true);
    const DatabaseManager* store = DatabaseManager::Instance();
    goEventEffect->SetActive(store && store->_gameConfig.isEvent);
    // The new main screen takes the old one's place; the old one closes here, once.
    NxLayer* last = LastLayer();
    if (last && last != layer) {
        // The order and distance are copied before the old screen is hidden; after that call
        // `last` is not touched again.
        layer->SetSortOrder(last->SortOrder());
        layer->planeDistance = last->planeDistance;
        layers_.HideLayer(last);
    }
    uiLayerLast_ = layer;
    uiLayerLastAlive_ = layer->Life().Watch();
    SetActive(true);
    // A screen at order 5 puts the bar at 8, and a screen at distance 100 puts it at 75.
    SetSortingOrder(layer->SortOrder() + ORDER_ABOVE);
    planeDistance = layer->planeDistance - PLANE_NEARER;
    LoadInfo();
    StartCheckInbox();
}

// Stops the task but keeps uiLayerLast_ and heartDue_, so the next ShowMenu still knows the
// previous screen and can catch up on the energy countdown.
void MenuBarController::HideMenu() {
    SetSubtreeInput(false);
    SetActive(false);
    goEventEffect->SetActive(false);
    StopCheckInbox();
}

// Leaves the strip with no tab selected, for a shown screen that belongs to none of them, such as
// "LUserInfo".
void MenuBarController::HideSelected() {
    nxMenuSlide->SetNone(false);
}

// Only moves the selection; the callers open the screen themselves.
void MenuBarController::SelectTab(int index) {
    if (nxMenuSlide->currentIndex != index) nxMenuSlide->Init(index);
}

void MenuBarController::OpenTabMainMenu() {
    SelectTab(TAB_MAIN_MENU);
    OpenMainScreen(TAB_KEYS[TAB_MAIN_MENU], NO_PAGE, true);
}

void MenuBarController::OpenTabShop(int tabIndex) {
    SelectTab(TAB_SHOP);
    // Before any main screen (still signing in) there is nothing to open the shop over.
    if (!LastLayer() && !layers_.GetLayer(TAB_KEYS[TAB_SHOP])) return;
    OpenMainScreen(TAB_KEYS[TAB_SHOP], tabIndex, true);
}

// With `reuse`, a layer the controller already has for the key is taken as it is and only its page
// may change. A page request to a screen that is not a MenuPageScreen is ignored. Returns null,
// with the current main screen untouched, when the layer cannot be shown.
NxLayer* MenuBarController::OpenMainScreen(const std::string& key, int page, bool reuse) {
    NxLayer* screen = reuse ? layers_.GetLayer(key) : nullptr;
    if (!screen) screen = layers_.ShowLayer(key);
    if (!screen) return nullptr;  // nobody registered it: the controller logged "not found"
    // A screen that did not report itself still becomes the main screen.
    if (LastLayer() != screen) ShowMenu(screen);
    if (page != NO_PAGE)
        if (auto* paged = dynamic_cast<MenuPageScreen*>(screen)) paged->OpenMenuPage(page);
    return screen;
}

// An index outside the three tabs is dropped before it can be used on the key and page arrays.
void MenuBarController::OnTabChange(int index) {
    if (index < 0 || index >= static_cast<int>(TAB_KEYS.size())) return;
    ui_.PlaySound("tabclick_1");
    if (OpenMainScreen(TAB_KEYS[size_t(index)], TAB_PAGES[size_t(index)], true)) return;
    // The tab's screen could not open: the selection goes back to the screen still shown.
    NxLayer* last = LastLayer();
    const std::string shown = last ? last->layerKey : std::string();
    for (size_t i = 0; i < TAB_KEYS.size(); ++i) {
        if (shown == TAB_KEYS[i]) {
            nxMenuSlide->Init(static_cast<int>(i));
            return;
        }
    }
    // The shown screen is not a tab's screen, or there is none.
    HideSelected();
}

void MenuBarController::BtPlayerInfoClickListener() {
    ui_.PlaySound("buttonclick_1");
    OpenMainScreen("LUserInfo", MenuPageScreen::PAGE_USER_STATISTIC, true);
}

// The inbox and the profile statistics are two pages of the same layer, so with one open the other
// button just turns the page.
void MenuBarController::BtInboxClickListener() {
    ui_.PlaySound("buttonclick_1");
    OpenMainScreen("LUserInfo", MenuPageScreen::PAGE_USER_INBOX, true);
}

void MenuBarController::BtEventClickListener() {
    ui_.PlaySound("buttonclick_1");
    OpenMainScreen("LEvent", NO_PAGE, true);
}

// Copies the whole player record from the store; the constructor's listener handles later changes.
void MenuBarController::LoadInfo() {
    DatabaseManager* store = DatabaseManager::Instance();
    if (!store) return;
    const DUserInfo& u = store->_user;
    uiPlayerInfo->LoadUserInfo(u.display_name, u.gold_money, u.exp, u.avatar, u.border, u.IsVip());
}

// 120 unread shows "99+". A negative count is written as 0, and the badge is hidden for both.
void MenuBarController::MailCheck(int unRead) {
    goInboxNotify->SetActive(unRead > 0);
    txtInboxCount->SetText(unRead > 99 ? "99+" : std::to_string(std::max(unRead, 0)));
}

void MenuBarController::FreeCheck(double timeGold, double timeHeart) {
    timeFreeGold = timeGold;
    timeFreeHeart = timeHeart;
    // Until this is set the timers' initial -1 would read as due and light the shop badge before
    // any answer came.
    giftsKnown_ = true;
    ApplyShopBadge();
}

void MenuBarController::ApplyShopBadge() {
    if (goShopNotify) goShopNotify->SetActive(giftsKnown_ && (timeFreeGold <= 0 || timeFreeHeart <= 0));
}

// Counts up to three things: the daily reward, the first-purchase gift and the level rewards. The
// level rewards add one however many are waiting. Without a store or any bag items the badge is
// hidden, whatever the other records say.
void MenuBarController::EventCheck() {
    DatabaseManager* store = DatabaseManager::Instance();
    if (!store || store->_items.data.empty()) {
        goEventNotify->SetActive(false);
        return;
    }
    int count = 0;
    const DateTime now = store->UpdateServerTime();
    if (store->_userCache) {
        if (!store->_userCache->GetEventByType(GameEventType::DAILY_REWARD).IsReceived(now, true)) ++count;
        // Only a gift the player may claim now counts: one who has bought nothing has none yet.
        if (firstPayClaimable_ &&
            !store->_userCache->GetEventByType(GameEventType::FIRST_PAY).IsReceived(now, false))
            ++count;
    }
    if (!store->_levelReward.rewards.empty() && store->_levelReward.HaveReward(store->GetLevel().level))
        ++count;
    goEventNotify->SetActive(count > 0);
    txtEventCount->SetText(std::to_string(count));
}

// The two clocks have different zero points, so a time from one must not be subtracted from a time
// of the other; `onServer` tells the caller which one it got.
double MenuBarController::ClockNow(bool* onServer) const {
    DatabaseManager* store = DatabaseManager::Instance();
    const bool server = store && store->_items.timeServer != DateTime{};
    if (onServer) *onServer = server;
    if (server) return static_cast<double>(store->UpdateServerTime().time_since_epoch().count());
    return ui_.GetScheduler().Now();
}

// A countdown of 120 set at clock time 1000 is due at 1120, so at 1090 this gives 30. Once the due
// time has passed it gives 0, never a negative value.
double MenuBarController::HeartCountDownLeft() const {
    if (!heartDue_) return 0;
    bool onServer = false;
    const double now = ClockNow(&onServer);
    // The clock changed under the countdown (the bag arrived): trust the widget.
    if (onServer != heartDueOnServer_) return heartCountdown->GetSeconds();
    return std::max(0.0, *heartDue_ - now);
}

// Zero or less clears the countdown and hides the clock. Otherwise the due time is stored next to
// starting the widget, so the time left does not depend on the widget running while the bar is
// hidden.
void MenuBarController::LoadPuzzleHearCountDown(double seconds) {
    if (seconds <= 0) {
        heartDue_.reset();
        heartCountdown->StopCountDown();
        heartCountdown->SetActive(false);
        txtPuzzleHeart->SetPosition({96, 0});  // alone in the pill: centred
        return;
    }
    heartDue_ = ClockNow(&heartDueOnServer_) + seconds;
    // Raised by 9 to leave room for the clock under it.
    txtPuzzleHeart->SetPosition({96, -9});
    heartCountdown->SetActive(true);
    heartCountdown->SetSeconds(static_cast<float>(seconds));
    heartCountdown->StartCountDown();
}

// The count is not raised locally; the server is asked for the new energy.
void MenuBarController::OnPuzzleHearCountDownDone() {
    heartDue_.reset();
    GameWebService::SendGetVexaEnergie();
}

// With a maximum of 5, 600 seconds per point, 2 points and 100 seconds left on the countdown,
// timeFull is 100 + 600 * 2 = 1300. With 4 points it is just the 100 left. With 2 points and no
// countdown running it is 600 * 3 = 1800. A missing bag item counts as 0 points.
void MenuBarController::LoadPuzzleInfo() {
    DatabaseManager* store = DatabaseManager::Instance();
    if (!store) return;
    const DBagItem* item = store->GetBagItemContain(ProductType::PUZZLE, ShopImgID::PUZZLE_ENERGINE);
    const std::int64_t n = item ? item->GetNumber() : 0;
    const std::int64_t max = store->_gameConfig.maxHeart;
    const double perHeart = store->_gameConfig.timeAddHeart;
    txtPuzzleHeart->SetText(std::to_string(n));
    const double left = HeartCountDownLeft();
    if (n >= max) {
        timeFull = 0;
        // Full energy has no next point to wait for, so a countdown still running is cleared.
        LoadPuzzleHearCountDown(0);
    } else if (left <= 0) {
        timeFull = perHeart * static_cast<double>(max - n);
    } else if (max - n - 1 > 0) {
        timeFull = left + perHeart * static_cast<double>(max - n - 1);
    } else {
        timeFull = left;
    }
}

// Brings the timers up to date before starting the task: gifts first, then the energy countdown,
// then LoadPuzzleInfo, which needs the time left. Does nothing while the task runs, so switching
// between main screens does not restart it.
void MenuBarController::StartCheckInbox() {
    if (IsCheckRunning()) return;
    DatabaseManager* store = DatabaseManager::Instance();
    // The bar was hidden (a puzzle, the sign-in): its timers count again from server now.
    if (store && store->_items.timeServer != DateTime{} && !store->_freeGold.time_server.empty()) {
        // Needs both a server time from the bag and a gift record with its own time; lacking
        // either, the gift timers keep their last values.
        const DateTime now = store->UpdateServerTime();
        FreeCheck(static_cast<double>(store->_freeGold.CountdownGold(now)),
                  static_cast<double>(store->_freeGold.CountdownHeart(now)));
    }
    if (heartDue_) {
        const double left = HeartCountDownLeft();
        if (left > 0) {
            LoadPuzzleHearCountDown(left);
        } else {
            LoadPuzzleHearCountDown(0);
            OnPuzzleHearCountDownDone();  // it ran out while the bar was hidden
        }
    }
    LoadPuzzleInfo();
    // Asks for mail right away, so the badge need not wait for the first step of the task.
    GameWebService::SendGetMailCheckRequest();
    ieCheckInbox_ = ui_.GetScheduler().Every(*checkLife_, CHECK_SECONDS, [this] { CheckStep(); });
}

// The zero id is what IsCheckRunning tests, so it must be reset or the next start would return
// early.
void MenuBarController::StopCheckInbox() {
    if (!IsCheckRunning()) return;
    ui_.GetScheduler().Cancel(ieCheckInbox_);
    ieCheckInbox_ = 0;
}

// Runs every CHECK_SECONDS and takes that much off each timer still above 0. Once both gifts are
// due, both timers settle at -1: with gold at 20 and heart at 10, gold drops to -10, then heart to
// -20, and the second block sets both to -1.
void MenuBarController::CheckStep() {
    if (timeFreeGold > 0) {
        timeFreeGold -= CHECK_SECONDS;
        if (timeFreeGold <= 0 && timeFreeHeart <= 0) timeFreeGold = timeFreeHeart = -1;
    }
    if (timeFreeHeart > 0) {
        timeFreeHeart -= CHECK_SECONDS;
        if (timeFreeHeart <= 0 && timeFreeGold <= 0) timeFreeGold = timeFreeHeart = -1;
    }
    // Either gift due shows the badge, whichever step made it due.
    ApplyShopBadge();
    // Stops at 0, which means full: 20 becomes 0, not -10.
    if (timeFull > 0) timeFull = std::max(0.0, timeFull - CHECK_SECONDS);
    GameWebService::SendGetMailCheckRequest();
}

void MenuBarController::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                             const std::string& data) {
    // Comes before the status test so that a failed answer also takes the loading screen down.
    if (code == APICode::BAG_USE_ITEM) {
        layers_.HideLoading();
        return;
    }
    if (status != NxWebServiceStatus::OK) return;
    DatabaseManager* store = DatabaseManager::Instance();
    if (code == APICode::MAIL_CHECK) {
        auto mails = vx::ParseRecord<DListMail>(data);
        if (!mails) {
            vx::LogWarning("menu", "mailCheck answer unreadable: " + mails.error);
            return;
        }
        // Counts the unread mails in this answer afresh, so the badge follows mails that were read
        // as well as new ones.
        MailCheck(static_cast<int>(std::count_if(mails->data.begin(), mails->data.end(),
                                                 [](const DMailItem& m) { return !m.IsRead(); })));
    } else if (code == APICode::FREE_GOLD_CHECK) {
        auto timers = vx::ParseRecord<DFreeGold>(data);
        if (!timers || !store) return;
        // The record goes into the store first, and the countdowns are taken from there;
        // StartCheckInbox later recomputes from the same record.
        store->_freeGold = std::move(*timers);
        FreeCheck(static_cast<double>(store->_freeGold.CountdownGold()),
                  static_cast<double>(store->_freeGold.CountdownHeart()));
    } else if (code == APICode::EVENT_LIST) {
        auto events = DEventList::FromAnswer(data);
        if (!events || !store) return;
        store->SetEvent(std::move(*events));
        EventCheck();
    } else if (code == APICode::EVENT_FIRSTPAY_CHECK) {
        auto record = vx::ParseRecord<DEventFisrtPurchase>(data);
        if (!record) return;
        // Kept as a flag because EventCheck also runs for other answers and has to remember this
        // one.
        firstPayClaimable_ = record->isFirstPurchase && !record->isReceived;
        EventCheck();
    } else if (code == APICode::EVENT_FIRSTPAY_RECEIVED) {
        // The gift is claimed, so the flag drops at once and the badge is counted again without
        // another check.
        firstPayClaimable_ = false;
        EventCheck();
    } else if (code == APICode::UPDATE_DISPLAYNAME) {
        // The name is read from the store's user record, not from the answer's data.
        if (store) uiPlayerInfo->UpdateName(store->_user.display_name);
    }
}

}  // namespace vexaquz
