/*
 * Hosts four tabs under one strip and keeps at most one of them open. A page request or a tap on
 * the strip ends in one of the OpenTab methods, which closes the open tab, records the new one in
 * openTab_ and lastTab_ and starts it with Init. Hiding the screen sets openTab_ back to -1, while
 * lastTab_ survives so that PAGE_LAST can return to it. Web service answers are listened for from
 * ShowLayer to HideLayer, and OnWebServiceResponse sorts them by their code.
 */
#include "profile/LUserInfo.h"

#include <array>
#include <vector>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "backend/APICode.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLook.h"
#include "menu/MenuScreenFrame.h"
#include "profile/TabLUserInfoBag.h"
#include "profile/TabLUserInfoInbox.h"
#include "profile/TabLUserInfoSetting.h"
#include "profile/TabLUserInfoStatistic.h"
#include "puzzle/screens/TabPuzzleList.h"
#include "runtime/ImageNode.h"
#include "runtime/TextNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
// The order must match the TAB_ constants, since one index picks both the label and the tab.
constexpr std::array<const char*, LUserInfo::TAB_COUNT> TAB_KEYS = {"PROFILE_STATISTIC", "INVENTORY", "INBOX",
                                                                    "SETTING"};
constexpr float TOP = MenuBarController::TOP_HEIGHT + 16;
constexpr float AREA_TOP = TOP + 100;
constexpr float AREA_BOTTOM = MenuBarController::TAB_HEIGHT + 10;
constexpr float SCREEN_W = 750;
constexpr float SCREEN_H = 1334;
}  // namespace

LUserInfo::LUserInfo(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Bootom;
    layerAnimType = AnimType::None;
    auto& content = MenuScreenFrame::AddContent(*this);

    // Under the menu bar's top panel: the back button and the tab strip, then the tab's content.
    auto& back = MenuScreenFrame::AddBackButton(ui, content, TOP);
    btBack = &back;
    back_ = back.AddClickListener([this] { BtBackClickListener(); });

    auto& slide =
        MenuScreenFrame::AddTabStrip(ui, content, TOP, {TAB_KEYS.begin(), TAB_KEYS.end()}, T::TEXT_SMALL - 2);
    tabSlide = &slide;
    // The strip and the solved rows follow a change of language (made from the settings, or
    // while the screen was cached).
    if (NxSdk::NxLocalization* loc = NxSdk::NxLanguage::GetLocalization())
        language_ = loc->onLocalize.Connect([this] {
            LoadTabLabels();
            // The signal is connected before the tabs are created below, so tabStatistic can still
            // be null here.
            if (tabStatistic) tabStatistic->list->list->Refresh();
        });
    tabs_ = slide.OnTabChange.Connect([this](int index) { OnTabChange(index); });

    auto& area = content.Add<vx::Node>("goTabs");
    area.SetStretch(true, {0, AREA_TOP, 0, AREA_BOTTOM});
    // The room left between the strip and the bottom bar on a 750 x 1334 layout, for the tabs that
    // are given their size as numbers.
    const vx::Vec2 areaSize{SCREEN_W, SCREEN_H - AREA_TOP - AREA_BOTTOM};
    tabStatistic = &area.Add<TabLUserInfoStatistic>(ui, vx::Vec2{680, areaSize.y - 16});
    tabStatistic->SetAnchor({0.5F, 0});
    tabStatistic->SetPivot({0.5F, 0});
    tabStatistic->SetActive(false);
    tabBag = &area.Add<TabLUserInfoBag>(ui);
    tabBag->SetActive(false);
    tabInbox = &area.Add<TabLUserInfoInbox>(ui);
    tabInbox->SetActive(false);
    tabSetting = &area.Add<TabLUserInfoSetting>(ui, areaSize);
    tabSetting->SetAnchor({0.5F, 0});
    tabSetting->SetPivot({0.5F, 0});
}

LUserInfo::~LUserInfo() = default;

// --- Pages and tabs ---

void LUserInfo::OpenMenuPage(int page) {
    // Tells the delayed check in ShowLayer that a page has been chosen.
    pageAsked_ = true;
    if (page == PAGE_LAST) {
        switch (lastTab_) {
            case TAB_BAG:
                FirstOpenTabBag(tabBag->CurrentCategory());
                return;
            case TAB_INBOX:
                FirstOpenTabInbox();
                return;
            case TAB_SETTING:
                // The settings have no FirstOpen method, so its two steps stand here: move the
                // strip, then open the tab.
                SelectTab(TAB_SETTING);
                OpenTabSetting();
                return;
            default:
                FirstOpenTabStatistic();
                return;
        }
    }
    // The bag's pages are a run of four numbers: PAGE_USER_BAG + 2 opens category 2. A page
    // outside these cases shows the statistics.
    if (page == PAGE_USER_INBOX)
        FirstOpenTabInbox();
    else if (page >= PAGE_USER_BAG && page < PAGE_USER_BAG + BAG_CATEGORIES)
        FirstOpenTabBag(page - PAGE_USER_BAG);
    else
        FirstOpenTabStatistic();
}

// Taps on the strip arrive here. An index outside 0 to 3 is dropped before the sound, and the bag
// opens on the category it was last on.
void LUserInfo::OnTabChange(int index) {
    if (index < 0 || index >= TAB_COUNT) return;
    Ui().PlaySound("tabclick_1");
    switch (index) {
        case TAB_BAG:
            OpenTabBag(tabBag->CurrentCategory());
            break;
        case TAB_INBOX:
            OpenTabInbox();
            break;
        case TAB_SETTING:
            OpenTabSetting();
            break;
        default:
            OpenTabStatistic();
            break;
    }
}

// The reset to -1 makes a second call harmless. It also lets the same tab open again after the
// screen was hidden; otherwise the early return in the OpenTab methods would leave it closed.
void LUserInfo::CloseOpenTab() {
    switch (openTab_) {
        case TAB_STATISTIC:
            tabStatistic->Close();
            break;
        case TAB_BAG:
            tabBag->Close();
            break;
        case TAB_INBOX:
            tabInbox->Close();
            break;
        case TAB_SETTING:
            tabSetting->Close();
            break;
        default:
            break;
    }
    openTab_ = -1;
}

// Moves the strip only when it stands elsewhere. Should that raise OnTabChange, the tab is already
// open when the caller goes on to its OpenTab method, which then returns early.
void LUserInfo::SelectTab(int index) {
    if (tabSlide->currentIndex != index) tabSlide->Init(index);
}

void LUserInfo::OpenTabStatistic() {
    if (openTab_ == TAB_STATISTIC) return;
    // Has to come before openTab_ changes, or the new tab would be closed instead of the old one.
    // The other OpenTab methods keep the same order.
    CloseOpenTab();
    openTab_ = lastTab_ = TAB_STATISTIC;
    tabStatistic->Init();
}

void LUserInfo::OpenTabBag(int index) {
    if (index < 0 || index >= BAG_CATEGORIES) index = 0;
    // Already open on that category: nothing; on another one it switches.
    if (openTab_ == TAB_BAG && tabBag->CurrentCategory() == index) return;
    // A change of category inside the open bag passes here too: the bag is closed and started
    // again, so Init sends a new request for its contents.
    CloseOpenTab();
    openTab_ = lastTab_ = TAB_BAG;
    tabBag->Init(index);
}

void LUserInfo::OpenTabInbox() {
    if (openTab_ == TAB_INBOX) return;
    CloseOpenTab();
    openTab_ = lastTab_ = TAB_INBOX;
    tabInbox->Init();
}

void LUserInfo::OpenTabSetting() {
    if (openTab_ == TAB_SETTING) return;
    CloseOpenTab();
    openTab_ = lastTab_ = TAB_SETTING;
    tabSetting->Init();
}

void LUserInfo::FirstOpenTabStatistic() {
    SelectTab(TAB_STATISTIC);
    OpenTabStatistic();
}

// The category is passed after the strip has moved, so it is applied even if the bag was already
// open on another one.
void LUserInfo::FirstOpenTabBag(int tabIndex) {
    SelectTab(TAB_BAG);
    OpenTabBag(tabIndex);
}

void LUserInfo::FirstOpenTabInbox() {
    SelectTab(TAB_INBOX);
    OpenTabInbox();
}

// --- Hooks ---

void LUserInfo::ShowLayer() {
    NxLayer::ShowLayer();
    if (auto* bar = MenuBarController::Instance()) {
        bar->ShowMenu(this);
        bar->HideSelected();
    }
    // Showing the screen twice without hiding it keeps the one listener, so an answer is not
    // handled twice.
    if (!web_.Connected())
        if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
            web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                           const std::string& data,
                                           const std::string&) { OnWebServiceResponse(code, status, data); });
    // Whoever opened the screen names its page in the same frame (the bar, the shop); opened
    // by key alone it shows the page it was last on.
    pageAsked_ = false;
    // The delay gives a caller time to run OpenMenuPage right after ShowLayer. openTab_ is tested
    // as well, for a tab opened directly, for example through OpenTabBag, which does not set
    // pageAsked_.
    Ui().GetScheduler().After(*life_, 0, [this] {
        if (!pageAsked_ && openTab_ < 0) OpenMenuPage(PAGE_LAST);
    });
}

// Labels and keys are paired by index; the two bounds allow the strip to have more or fewer labels
// than there are keys.
void LUserInfo::LoadTabLabels() {
    for (size_t i = 0; i < tabSlide->txtButtons.size() && i < TAB_KEYS.size(); ++i)
        if (vx::TextNode* label = tabSlide->txtButtons[i])
            label->SetText("<b>" + NxSdk::NxLanguage::GetLanguageTranslation(TAB_KEYS[i]) + "</b>");
}

void LUserInfo::ReloadLayer() {
    NxLayer::ReloadLayer();
    if (auto* bar = MenuBarController::Instance()) {
        bar->ShowMenu(this);
        bar->HideSelected();
    }
}

// The open tab is closed while the listener is still connected. The new life_ separates callbacks
// scheduled during this showing from those of the next.
void LUserInfo::HideLayer() {
    NxLayer::HideLayer();
    CloseOpenTab();
    web_.Disconnect();
    life_ = std::make_unique<vx::Lifetime>();
}

bool LUserInfo::OnBackKey() {
    BtBackClickListener();
    return true;
}

void LUserInfo::BtBackClickListener() {
    Ui().PlaySound("buttonclick_1");
    // Back is the main menu, which takes this screen's place under the bar.
    if (auto* bar = MenuBarController::Instance()) {
        // The bar makes the switch itself, so Close is left for the case where there is no bar.
        bar->OpenTabMainMenu();
        return;
    }
    Close();
}

// --- Answers ---

void LUserInfo::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                     const std::string& data) {
    const bool ok = status == NxWebServiceStatus::OK;
    auto hide = [this] {
        if (auto* layers = Controller()) layers->HideLoading();
    };
    if (code == APICode::VEXA_DONE) {
        // Done before the status is looked at, so a failed answer takes the loading sign away too.
        hide();
        tabStatistic->OnVexaDone(status, data);
    } else if (code == APICode::USER_BAG) {
        hide();
        // The store takes the bag from the same answer; the tab reads it once every listener had it.
        if (ok)
            Ui().GetScheduler().After(*life_, 0, [this] {
                // Tested when the callback runs, as the player may have left the bag tab since the
                // answer came.
                if (openTab_ == TAB_BAG && tabBag->IsOpen()) tabBag->LoadData();
            });
    } else if (code == APICode::BAG_USE_ITEM) {
        // Failures are passed on as well, because the tab then has to put its ticks back.
        tabBag->RequestSuccess(ok, data);
    } else if (code == APICode::MAIL_LIST) {
        hide();
        tabInbox->OnMailList(status, data);
    } else if (code == APICode::MAIL_READ) {
        hide();
        tabInbox->OnMailRead(status, data);
    } else if (code == APICode::USER_GIAITHE) {
        // The statistics are cleared after a good answer, but not while their tab is the open one.
        if (ok && openTab_ != TAB_STATISTIC) tabStatistic->ClearData();
    }
}

}  // namespace vexaquz
