/*
 * Switches between two child tabs that share one content area, and routes web answers to them.
 * Taps on the slide and calls from the menu both arrive at OpenMenuPage, which closes one tab,
 * records the page in page_ and opens the other. ShowLayer connects the web listener, drops old
 * data and then opens the page, in that order; HideLayer disconnects again.
 */
#include "puzzle/screens/LPuzzleStatistic.h"

#include "menu/MenuBarController.h"
#include "menu/MenuScreenFrame.h"
#include "puzzle/screens/TabPuzzleList.h"
#include "puzzle/screens/TabPuzzleRank.h"
#include "runtime/ImageNode.h"
#include "runtime/TextNode.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

using NxSdk::WebService::NxWebServiceStatus;

namespace {
// The area between the menu bar's top panel and its tab strip.
constexpr float TOP = MenuBarController::TOP_HEIGHT + 16;
constexpr float BOTTOM = MenuBarController::TAB_HEIGHT + 16;
constexpr float WIDTH = 680;
constexpr float PAGES_HEIGHT = 84;
constexpr float SCREEN_HEIGHT = 1280;
// Subtracts the page slide (84) and its gap (16) as well as both margins, so a tab placed at TOP +
// 84 + 16 ends exactly BOTTOM above the lower edge of a 1280 high screen.
constexpr float TAB_HEIGHT = SCREEN_HEIGHT - TOP - BOTTOM - PAGES_HEIGHT - 16;
}  // namespace

LPuzzleStatistic::LPuzzleStatistic(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Bootom;
    layerAnimType = AnimType::None;

    auto& content = MenuScreenFrame::AddContent(*this);

    auto& pages = content.Add<NxSdk::NxButtonSlide>(ui, "pageSlide");
    pages.SetAnchor({0.5F, 0});
    pages.SetPivot({0.5F, 0});
    pages.SetPosition({0, TOP});
    pages.BuildTabs({ui.Translate("RANK"), ui.Translate("2_Puzzle/PZ_SOLVED_LIST")}, {WIDTH, PAGES_HEIGHT});
    pageSlide = &pages;
    pageChange_ = pages.OnTabChange.Connect([this](int page) {
        Ui().PlaySound("tabclick_1");
        OpenMenuPage(page);
    });

    auto place = [&](vx::Node& tab) {
        tab.SetAnchor({0.5F, 0});
        tab.SetPivot({0.5F, 0});
        tab.SetPosition({0, TOP + PAGES_HEIGHT + 16});
        // Both tabs start inactive; opening a page activates the one that is needed.
        tab.SetActive(false);
    };
    tabRank = &content.Add<TabPuzzleRank>(ui, vx::Vec2{WIDTH, TAB_HEIGHT});
    place(*tabRank);
    tabList = &content.Add<TabPuzzleList>(ui, vx::Vec2{WIDTH, TAB_HEIGHT});
    place(*tabList);
    // Remembers that a puzzle was started from the list, so ReloadLayer knows the data shown may
    // be out of date.
    tabList->onPuzzleOpened = [this] { puzzleOpened_ = true; };
}

// A value that names neither page reopens the one in page_, so a return to the screen keeps the
// player's last choice.
void LPuzzleStatistic::OpenMenuPage(int page) {
    if (page == PAGE_STATISTIC_LIST)
        OpenTabList();
    else if (page == PAGE_STATISTIC_RANKING)
        OpenTabRank();
    else
        page_ == PAGE_STATISTIC_LIST ? OpenTabList() : OpenTabRank();
}

void LPuzzleStatistic::OpenTabRank() {
    tabList->CloseTab();
    page_ = PAGE_STATISTIC_RANKING;
    // The slide already stands on this page after a tap; it needs moving when the page was opened
    // from code.
    if (pageSlide->currentIndex != page_) pageSlide->Init(page_);
    tabRank->Open();
}

void LPuzzleStatistic::OpenTabList() {
    tabRank->CloseTab();
    page_ = PAGE_STATISTIC_LIST;
    if (pageSlide->currentIndex != page_) pageSlide->Init(page_);
    if (auto* bar = MenuBarController::Instance()) bar->HideSelected();
    tabList->Open();
}

void LPuzzleStatistic::Forget() {
    tabRank->Forget();
    tabList->Forget();
    puzzleOpened_ = false;
}

void LPuzzleStatistic::ShowLayer() {
    NxLayer::ShowLayer();
    // The check keeps a second show without a hide between from adding another listener, which
    // would handle each answer twice.
    if (!web_.Connected())
        if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
            web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                           const std::string& data,
                                           const std::string&) { OnWebServiceResponse(code, status, data); });
    if (auto* bar = MenuBarController::Instance()) bar->ShowMenu(this);
    // Cached screens outlive a change of language.
    const char* keys[] = {"RANK", "2_Puzzle/PZ_SOLVED_LIST"};
    for (size_t i = 0; i < pageSlide->txtButtons.size() && i < 2; ++i)
        pageSlide->txtButtons[i]->SetText(Ui().Translate(keys[i]));
    // Must precede OpenMenuPage: a list that still holds pages would send no request when opened.
    Forget();
    OpenMenuPage(PAGE_LAST);
}

void LPuzzleStatistic::ReloadLayer() {
    NxLayer::ReloadLayer();
    if (auto* bar = MenuBarController::Instance()) bar->ShowMenu(this);
    // Coming back without having started a puzzle keeps the loaded data and the open page.
    if (puzzleOpened_) {
        Forget();
        OpenMenuPage(PAGE_LAST);
    }
}

void LPuzzleStatistic::HideLayer() {
    NxLayer::HideLayer();
    // A list page still awaited now will not be delivered here; the Forget in the next ShowLayer
    // clears that wait, which would otherwise block new requests.
    web_.Disconnect();
}

void LPuzzleStatistic::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                            const std::string& data) {
    // The ranking gets the first look, and the list sees just the answers the ranking did not
    // claim.
    if (!tabRank->OnWebServiceResponse(code, status, data)) tabList->OnWebServiceResponse(code, status, data);
}

}  // namespace vexaquz
