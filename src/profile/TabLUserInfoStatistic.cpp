#include "profile/TabLUserInfoStatistic.h"

#include "backend/APICode.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/screens/TabPuzzleList.h"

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
    loadedAtSolve_ = SolvesSoFar();
}

void TabLUserInfoStatistic::Init() {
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
    loadedAtSolve_ = SolvesSoFar();
}

void TabLUserInfoStatistic::OnVexaDone(NxSdk::WebService::NxWebServiceStatus status,
                                       const std::string& data) {
    list->OnWebServiceResponse(APICode::VEXA_DONE, status, data);
}

}  // namespace vexaquz
