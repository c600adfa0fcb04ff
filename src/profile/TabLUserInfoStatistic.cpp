/*
 * Shows the solved puzzles by wrapping a TabPuzzleList and deciding when its pages are out of
 * date. Init compares the current solve count with loadedAtSolve_, drops old pages if they differ
 * and opens the list; OnVexaDone hands the answer on and sets the empty note.
 */
#include "profile/TabLUserInfoStatistic.h"

#include "backend/APICode.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/screens/TabPuzzleList.h"
#include "shell/DialogParts.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace {
int SolvesSoFar() {
    const PuzzleGameState* state = PuzzleGameState::Instance();
    return state ? state->Solves() : 0;
}
}  // namespace

TabLUserInfoStatistic::TabLUserInfoStatistic(NxSdk::NxUiContext& ui, vx::Vec2 size)
    : vx::Node("tabStatistic") {
    SetSize(size);
    list = &Add<TabPuzzleList>(ui, size, "tabList");
    list->SetStretch(true);
    txtEmpty = &DialogParts::AddText(*this, "txtEmpty", "PROFILE_NO_SOLVED", NxSdk::NxTheme::TEXT_BODY,
                                     NxSdk::NxTheme::GOLD_LIGHT);
    txtEmpty->SetStretch(true, {0, 0, 0, size.y / 2});
    txtEmpty->SetActive(false);
    loadedAtSolve_ = SolvesSoFar();
}

void TabLUserInfoStatistic::Init() {
    // Must come before Open, so that the list opens without the outdated pages. ClearData also
    // records the new count, so the next opening without a solve keeps them.
    if (SolvesSoFar() != loadedAtSolve_) ClearData();
    SetActive(true);
    list->Open();
}

void TabLUserInfoStatistic::Close() {
    list->CloseTab();
    SetActive(false);
}

void TabLUserInfoStatistic::ClearData() {
    list->Forget();
    txtEmpty->SetActive(false);
    loadedAtSolve_ = SolvesSoFar();
}

void TabLUserInfoStatistic::OnVexaDone(NxSdk::WebService::NxWebServiceStatus status,
                                       const std::string& data) {
    // The list takes the answer first, because the note below depends on its entry count.
    list->OnWebServiceResponse(APICode::VEXA_DONE, status, data);
    // An answer that came and held no entry: nothing solved (a failure keeps the note as it was).
    if (status == NxSdk::WebService::NxWebServiceStatus::OK) txtEmpty->SetActive(list->list->Count() == 0);
}

}  // namespace vexaquz
