#pragma once

#include <string>

#include "backend/NxWebServiceController.h"
#include "runtime/Node.h"

namespace NxSdk {
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

class TabPuzzleList;

// The profile's statistics tab: the player's solved puzzles, paged, in the list the statistics
// screen uses. The pages stay across openings of the tab until a puzzle is solved: the tab
// compares the game-wide count of solves with the one its pages were loaded at, so a solve made
// while the profile was hidden (or not made yet) still makes the next opening fetch afresh.
class TabLUserInfoStatistic : public vx::Node {
public:
    TabLUserInfoStatistic(NxSdk::NxUiContext& ui, vx::Vec2 size);

    // Shown; the first page is asked for when none is kept.
    void Init();
    void Close();
    bool IsOpen() const { return ActiveSelf(); }
    // Forgets the pages: the next Init asks again.
    void ClearData();
    // The answer to "vexaDone"; pages advance only when their entries arrive.
    void OnVexaDone(NxSdk::WebService::NxWebServiceStatus status, const std::string& data);

    TabPuzzleList* list = nullptr;
    // Shown when the backend says the player solved nothing yet.
    NxSdk::NxText* txtEmpty = nullptr;

private:
    int loadedAtSolve_ = -1;  // the game's solve count when the pages were forgotten last
};

}  // namespace vexaquz
