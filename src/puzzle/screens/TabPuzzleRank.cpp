/*
 * Shows one of two ranking tables and fetches each through GameWebService when it is first needed.
 * Open and SwitchTab both end in ShowCurrent, which shows a stored table at once or clears the
 * list and sends a request. The answer comes back through OnWebServiceResponse, which stores it
 * under its own tab and passes it to ShowTable only while that tab is current and active.
 * ShowTable finds the player's row, sizes the list through Fit and fills it.
 */
#include "puzzle/screens/TabPuzzleRank.h"

#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "puzzle/screens/PuzzleRankTable.h"
#include "puzzle/screens/UIPuzzleRankItem.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxLayerController.h"

namespace vexaquz {

using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr const char* TAG = "TabPuzzleRank";
constexpr float TABS_HEIGHT = 92;
constexpr float TABS_GAP = 20;
}  // namespace

TabPuzzleRank::TabPuzzleRank(NxSdk::NxUiContext& ui, vx::Vec2 size, std::string name)
    : vx::Node(std::move(name)), ui_(ui), size_(size) {
    SetSize(size);
    auto& slide = Add<NxSdk::NxButtonSlide>(ui, "tabSlide");
    slide.SetAnchor({0.5F, 0});
    slide.SetPivot({0.5F, 0});
    slide.BuildTabs({ui.Translate("TODAY"), ui.Translate("ALL_TIME")}, {600, TABS_HEIGHT});
    tabSlide = &slide;
    tabChange_ = slide.OnTabChange.Connect([this](int tab) {
        ui_.PlaySound("tabclick_1");
        SwitchTab(tab);
    });

    auto& rect = Add<vx::Node>("rectList");
    rect.SetAnchor({0.5F, 0});
    rect.SetPivot({0.5F, 0});
    rect.SetPosition({0, TABS_HEIGHT + TABS_GAP});
    rectList = &rect;
    auto& l = rect.Add<NxSdk::NxRecyclingList<DPuzzleRankItem>>(ui, "listRank");
    l.SetStretch(true);
    l.rowHeight = UIPuzzleRankItem::HEIGHT;
    l.spacing = 8;
    l.createRow = [this] { return std::make_unique<UIPuzzleRankItem>(ui_); };
    // Reads own_ when a row is bound, so own_ has to describe the new table before the list gets
    // its data.
    l.bind = [this](vx::Node& row, const DPuzzleRankItem& d, size_t i) {
        if (auto* item = dynamic_cast<UIPuzzleRankItem*>(&row)) item->LoadRank(d, own_ && *own_ == i);
    };
    list = &l;

    auto& me = Add<UIPuzzleRankItem>(ui, "uiRankMe");
    me.SetAnchor({0.5F, 0});
    me.SetPivot({0.5F, 0});
    me.SetActive(false);
    uiRankMe = &me;
    // Comes last because Fit uses both rectList and uiRankMe.
    Fit(OFFSET_LISTED);
}

void TabPuzzleRank::Fit(float bottomOffset) {
    // The offsets count from the screen's foot, the menu bar's strip included: the tab already
    // stands above the strip, so only the pinned row's share is taken from the list.
    const float height = std::max(200.0F, size_.y - TABS_HEIGHT - TABS_GAP - (bottomOffset - OFFSET_LISTED));
    rectList->SetSize({size_.x, height});
    uiRankMe->SetPosition({0, size_.y - UIPuzzleRankItem::HEIGHT - 8});
}

void TabPuzzleRank::Relabel() {
    const char* keys[] = {"TODAY", "ALL_TIME"};
    for (size_t i = 0; i < tabSlide->txtButtons.size() && i < 2; ++i)
        tabSlide->txtButtons[i]->SetText(ui_.Translate(keys[i]));
}

void TabPuzzleRank::Open() {
    SetActive(true);
    Relabel();
    tabSlide->Init(current_);
    ShowCurrent();
}

void TabPuzzleRank::CloseTab() {
    // Only the rows go; the stored tables stay, so the next Open can show them without a request.
    list->Clear();
    SetActive(false);
}

void TabPuzzleRank::SwitchTab(int tab) {
    // current_ indexes asked_, which has two entries, so other tab numbers must not get past here.
    if (tab != TAB_TODAY && tab != TAB_ALL) return;
    current_ = tab;
    ShowCurrent();
}

void TabPuzzleRank::Forget() {
    rankDaily.reset();
    rankAll.reset();
}

void TabPuzzleRank::ShowCurrent() {
    const std::optional<DPuzzleRank>& table = current_ == TAB_TODAY ? rankDaily : rankAll;
    if (table) {
        ShowTable(*table);
        return;
    }
    list->Clear();
    uiRankMe->SetActive(false);
    if (asked_[current_]) return;  // its answer is on the way
    asked_[current_] = true;
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLoading();
    if (current_ == TAB_TODAY)
        GameWebService::SendGetVexaRankDaily();
    else
        GameWebService::SendGetVexaRank();
}

bool TabPuzzleRank::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                         const std::string& data) {
    const bool daily = code == APICode::VEXA_RANK_DAILY;
    if (!daily && code != APICode::VEXA_RANK) return false;
    const int tab = daily ? TAB_TODAY : TAB_ALL;
    // Cleared before the status is looked at, so after a failed or unreadable answer the next
    // ShowCurrent can ask again.
    asked_[tab] = false;
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->HideLoading();
    if (status != NxWebServiceStatus::OK) return true;
    auto rank = vx::ParseRecord<DPuzzleRank>(data);
    if (!rank) {
        vx::LogWarning(TAG, "unreadable ranking: " + rank.error);
        return true;
    }
    // Numbered before it is stored, so showing the kept table later needs no second pass.
    PuzzleRankTable::Number(*rank);
    (daily ? rankDaily : rankAll) = std::move(*rank);
    // A late answer is kept for its tab; it shows only when that tab is the current one.
    if (tab == current_ && ActiveSelf()) ShowTable(daily ? *rankDaily : *rankAll);
    return true;
}

void TabPuzzleRank::ShowTable(const DPuzzleRank& rank) {
    const DatabaseManager* store = DatabaseManager::Instance();
    const DUserInfo user = store ? store->_user : DUserInfo{};
    own_ = PuzzleRankTable::FindOwn(rank, user.userid);
    if (own_) {
        uiRankMe->SetActive(false);
        Fit(OFFSET_LISTED);
    } else {
        uiRankMe->SetActive(true);
        Fit(OFFSET_PINNED);
        uiRankMe->LoadRank(PuzzleRankTable::OwnRow(rank.user_rank, user), true);
    }
    // Must follow the assignment of own_, which the bind callback compares with each row index.
    list->SetData(rank.list_rank);
}

}  // namespace vexaquz
