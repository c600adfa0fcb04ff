#pragma once

#include <string>
#include <vector>

#include "board/MoveNotation.h"
#include "board/SfsMove.h"
#include "runtime/Node.h"

namespace NxSdk {
class NxPanel;
class NxScrollView;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

// The moves of a game as numbered pairs (Red, Black) in the player's notation: "1. 炮二平五
// 马８进７". One row of pairs scrolls sideways; a taller panel wraps the pairs into rows and
// scrolls down. The highlighted move is marked and scrolled into view (the newest one while a
// game is played). Texts are written from the start position, so the list never depends on the
// board on screen; Redraw() writes them again (another notation, another language).
class UIMoveList : public vx::Node {
public:
    static constexpr float ROW_H = 50;
    static constexpr float PAD = 10;

    explicit UIMoveList(NxSdk::NxUiContext& ui, std::string name = "goMoveList");

    // The moves played from `startFen` (placement and side), and the one to mark (-1: none).
    void SetMoves(const std::string& startFen, std::vector<SfsMove> moves, int highlight);
    void SetHighlight(int highlight);
    // The panel's size on screen; lays the pairs out for it.
    void SetViewSize(vx::Vec2 size);
    // The texts again, in the notation and language of now.
    void Redraw();
    // The placeholder shown while there is no move.
    void SetEmptyText(const std::string& text);

    // One row of the list as it is shown.
    struct Pair {
        std::string number;  // "1."
        std::string red;     // empty when the pair starts with Black's move
        std::string black;   // empty until Black has replied
    };
    const std::vector<Pair>& Pairs() const { return pairs_; }
    // The text of the marked move, empty when none.
    std::string HighlightedText() const;
    int Highlight() const { return highlight_; }
    bool OneRow() const { return oneRow_; }
    NxSdk::NxScrollView& Scroll() const { return *scroll_; }

    // The texts of `moves` from `startFen`, one per move; a move the position cannot take (no
    // piece of the side to move on its source) writes as its ICCS form.
    static std::vector<std::string> Texts(const std::string& startFen, const std::vector<SfsMove>& moves,
                                          NotationSystem system, NotationOptions options);

private:
    struct Row {
        vx::Node* node = nullptr;
        NxSdk::NxText* number = nullptr;
        NxSdk::NxText* red = nullptr;
        NxSdk::NxText* black = nullptr;
    };

    void Rebuild();
    void Layout();
    float CellWidth() const;
    float PairWidth() const;
    Row& RowAt(size_t i);
    // Pair and side (0 Red, 1 Black) of a move.
    std::pair<size_t, int> Place(int move) const;

    NxSdk::NxUiContext& ui_;
    NxSdk::NxPanel* background_ = nullptr;
    NxSdk::NxScrollView* scroll_ = nullptr;
    NxSdk::NxPanel* marker_ = nullptr;
    NxSdk::NxText* empty_ = nullptr;
    std::vector<Row> rows_;
    std::vector<Pair> pairs_;
    std::string startFen_;
    std::vector<SfsMove> moves_;
    int highlight_ = -1;
    bool blackFirst_ = false;
    bool oneRow_ = true;
    NotationSystem system_ = NotationSystem::WXF;
};

}  // namespace vexaquz
