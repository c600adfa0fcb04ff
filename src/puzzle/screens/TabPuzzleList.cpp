/*
 * Connects the pager, the web service and a recycling list. Open and LoadMorePuzzle ask the pager
 * for a page number and send a request if they get one; OnWebServiceResponse feeds the answer back
 * and updates the rows if entries were added. Tapping a row leads to OpenPuzzle.
 */
#include "puzzle/screens/TabPuzzleList.h"

#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "puzzle/PuzzleSelection.h"
#include "puzzle/screens/UIPuzzleDoneItem.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "ui_kit/NxLayerController.h"

namespace vexaquz {

using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr const char* TAG = "TabPuzzleList";

NxSdk::NxLayerController* Layers() {
    return NxSdk::NxLayerController::Instance();
}
}  // namespace

TabPuzzleList::TabPuzzleList(NxSdk::NxUiContext& ui, vx::Vec2 size, std::string name)
    : vx::Node(std::move(name)), ui_(ui) {
    SetSize(size);
    auto& l = Add<NxSdk::NxRecyclingList<DPuzzleDoneItem>>(ui, "listDone");
    l.SetStretch(true);
    l.rowHeight = UIPuzzleDoneItem::HEIGHT;
    l.spacing = 8;
    l.createRow = [this] {
        auto row = std::make_unique<UIPuzzleDoneItem>(ui_);
        row->onOpen = [this](const DPuzzleDoneItem& d) { OpenPuzzle(d); };
        row->onLoadMore = [this] { LoadMorePuzzle(); };
        return row;
    };
    l.bind = [](vx::Node& row, const DPuzzleDoneItem& d, size_t) {
        if (auto* item = dynamic_cast<UIPuzzleDoneItem*>(&row)) item->LoadDone(d);
    };
    list = &l;
}

void TabPuzzleList::Open() {
    SetActive(true);
    if (const auto page = pager.AskFirst()) Send(*page);
}

void TabPuzzleList::CloseTab() {
    SetActive(false);
}

// Pager and list are cleared together, because Show compares the number of rows with the number of
// items loaded before.
void TabPuzzleList::Forget() {
    pager.Reset();
    list->Clear();
}

void TabPuzzleList::LoadMorePuzzle() {
    if (const auto page = pager.Ask()) Send(*page);
}

void TabPuzzleList::Send(int page) {
    // The loading display raised here is taken down in OnWebServiceResponse, for failed answers
    // too.
    if (auto* layers = Layers()) layers->ShowLoading();
    GameWebService::SendGetVexaDone(page, pager.Number());
}

bool TabPuzzleList::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                         const std::string& data) {
    if (code != APICode::VEXA_DONE) return false;
    if (auto* layers = Layers()) layers->HideLoading();
    // Has to be read before Receive, which appends to the items; Show needs the old count to find
    // where the new rows begin.
    const size_t oldItems = pager.Items().size();
    if (status != NxWebServiceStatus::OK) {
        // Tells the pager that the wait is over; without this, Ask would go on returning none and
        // load-more would stop working.
        pager.Receive(nullptr);
        return true;
    }
    auto page = vx::ParseRecord<DPuzzleDoneList>(data);
    if (!page) vx::LogWarning(TAG, "unreadable solved page: " + page.error);
    if (pager.Receive(page ? &*page : nullptr)) Show(oldItems);
    return true;
}

// Rows already shown keep their place: the old load-more row gives way to the new entries.
void TabPuzzleList::Show(size_t oldItems) {
    // With 20 items and a load-more row the list counts 21, so the last row goes. On the first
    // page both numbers are 0 and nothing is removed.
    if (list->Count() > oldItems) list->RemoveAt(list->Count() - 1);
    // If the list is out of step with the pager, it is rebuilt as a whole instead of appending at
    // the wrong place.
    if (list->Count() != oldItems) {
        list->SetData(pager.Rows());
        return;
    }
    const auto rows = pager.Rows();
    list->Append(std::vector<DPuzzleDoneItem>(rows.begin() + std::ptrdiff_t(oldItems), rows.end()));
}

void TabPuzzleList::OpenPuzzle(const DPuzzleDoneItem& d) {
    DatabaseManager* store = DatabaseManager::Instance();
    // No store or no matching bag item leaves this null, which leads to the package screen just as
    // an energy count of 0 does.
    const DBagItem* energy =
        store ? store->GetBagItemContain(ProductType::PUZZLE, ShopImgID::PUZZLE_ENERGINE) : nullptr;
    auto* layers = Layers();
    if (!layers) return;
    if (energy && energy->GetNumber() > 0) {
        // The choice is made and the holder told before the puzzle screen is shown, so both are in
        // place by the time it opens.
        PuzzleSelection::Select(d.id_data, false);
        if (onPuzzleOpened) onPuzzleOpened();
        layers->ShowLayer("LGamePuzzle");
    } else {
        layers->ShowLayer("LPuzzlePackage");
    }
}

}  // namespace vexaquz
