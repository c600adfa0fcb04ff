/*
 * Turns a list of moves into numbered pair texts and lays them out in a scroll view, either as one
 * sideways row or as wrapped rows. SetMoves and Redraw go through Rebuild, which writes the texts,
 * groups them into pairs_ and calls Layout. SetHighlight and SetViewSize change only the
 * arrangement, so they call Layout directly. Place maps a move index to its pair and side for both
 * stages, and relies on blackFirst_ being set beforehand. Row nodes are created on demand by RowAt
 * and reused from one layout to the next.
 */
#include "puzzle/screens/UIMoveList.h"

#include <algorithm>
#include <cmath>

#include "board/SfsBoardFEN.h"
#include "puzzle/NotationPreference.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxScrollView.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxText;

namespace {

// Cell widths by notation: four Chinese characters, or up to five Latin ones.
constexpr float NUMBER_W = 50;
constexpr float CELL_W_CHINESE = 128;
constexpr float CELL_W_LATIN = 86;
constexpr float PAIR_GAP = 14;
constexpr float FONT = 26;

constexpr vx::Color RED_MOVE = vx::Color::Hex(0xFFB8A8);
constexpr vx::Color BLACK_MOVE = T::CREAM;

NxSdk::NxPanelStyle Background() {
    NxSdk::NxPanelStyle s = T::Round(vx::Color{38, 21, 12, 215}, T::GOLD_DARK, 16);
    s.border = 2;
    return s;
}

NxText& Cell(vx::Node& parent, const char* name, float x, float w, vx::Color color) {
    auto& t = parent.Add<NxText>(name);
    t.SetAnchor({0, 0.5F});
    t.SetPivot({0, 0.5F});
    t.SetPosition({x, 0});
    t.SetSize({w, UIMoveList::ROW_H});
    t.SetFontSize(FONT);
    t.SetColor(color);
    t.SetAlign(vx::TextAlign::Left);
    t.SetVAlign(vx::TextVAlign::Middle);
    return t;
}

}  // namespace

UIMoveList::UIMoveList(NxSdk::NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    auto& bg = Add<NxSdk::NxPanel>("bg", Background());
    bg.SetStretch(true);
    background_ = &bg;
    auto& scroll = Add<NxSdk::NxScrollView>(ui_, "scroll");
    scroll.SetStretch(true, {PAD, 0, PAD, 0});
    scroll_ = &scroll;
    // Added to the content before RowAt creates any pair, so it lies behind the texts it marks.
    auto& marker = scroll.Content().Add<NxSdk::NxPanel>("goHighlight", T::Round(T::GOLD, T::GOLD_LIGHT, 10));
    marker.SetAnchor({0, 0});
    marker.SetPivot({0, 0.5F});
    marker.SetActive(false);
    marker_ = &marker;
    auto& empty = Add<NxText>("txtEmpty");
    empty.SetStretch(true, {PAD * 2, 0, PAD * 2, 0});
    empty.SetFontSize(FONT - 4);
    empty.SetColor(T::PAPER_DARK);
    empty.SetAlign(vx::TextAlign::Center);
    empty.SetVAlign(vx::TextVAlign::Middle);
    empty_ = &empty;
}

std::vector<std::string> UIMoveList::Texts(const std::string& startFen, const std::vector<SfsMove>& moves,
                                           NotationSystem system, NotationOptions options) {
    // The moves are replayed on this local position, because each text depends on where the pieces
    // stand just before its move.
    NotationPosition position = NotationPosition::FromFen(SfsBoardFEN::Parse(startFen));
    std::vector<std::string> texts;
    texts.reserve(moves.size());
    const auto onBoard = [](int f, int r) { return f >= 0 && f < 9 && r >= 0 && r < 10; };
    for (const SfsMove& m : moves) {
        if (!onBoard(m.fromCol, m.fromRow) || !onBoard(m.toCol, m.toRow)) {
            // An empty text keeps the result aligned with the moves, since Rebuild uses the index
            // in texts as the move index. The position stays as it was.
            texts.emplace_back();
            continue;
        }
        std::string text;
        if (position.At(m.fromCol, m.fromRow).type != ChessType::NONE)
            text = MoveNotation::Write(position, m, system, options);
        // A move from an empty square, or one the notation writer returns nothing for, falls back
        // to its coordinate text.
        texts.push_back(text.empty() ? m.ToString() : text);
        // Played after the text is written and whichever form it took, so the following moves see
        // the updated position. The target is filled before the source is emptied, which also
        // removes a captured piece.
        position.At(m.toCol, m.toRow) = position.At(m.fromCol, m.fromRow);
        position.At(m.fromCol, m.fromRow) = {};
    }
    return texts;
}

void UIMoveList::SetMoves(const std::string& startFen, std::vector<SfsMove> moves, int highlight) {
    startFen_ = startFen;
    moves_ = std::move(moves);
    // An index past the end becomes -1, no mark: with 5 moves, 4 marks the last one and 5 marks
    // none.
    highlight_ = highlight < static_cast<int>(moves_.size()) ? highlight : -1;
    // Needed before Rebuild, since Place shifts every move by this flag.
    blackFirst_ = !SfsBoardFEN::Parse(startFen).isRedMove;
    Rebuild();
}

void UIMoveList::SetHighlight(int highlight) {
    highlight_ = highlight < static_cast<int>(moves_.size()) ? highlight : -1;
    Layout();
}

void UIMoveList::SetViewSize(vx::Vec2 size) {
    SetSize(size);
    // The limit is 2 * 50 + 10 = 110: a height of 109 gives one sideways row, 110 gives wrapped
    // rows.
    oneRow_ = size.y < 2 * ROW_H + PAD;
    Layout();
}

void UIMoveList::Redraw() {
    Rebuild();
}

void UIMoveList::SetEmptyText(const std::string& text) {
    empty_->SetText(text);
}

std::string UIMoveList::HighlightedText() const {
    if (highlight_ < 0) return {};
    const auto [pair, side] = Place(highlight_);
    if (pair >= pairs_.size()) return {};
    return side == 0 ? pairs_[pair].red : pairs_[pair].black;
}

std::pair<size_t, int> UIMoveList::Place(int move) const {
    // When Black starts, the count is shifted by one so that Red's first cell is skipped: move 0
    // goes to pair 0, side 1, and move 1 to pair 1, side 0. When Red starts, move 3 goes to pair
    // 1, side 1.
    const int ply = move + (blackFirst_ ? 1 : 0);
    return {static_cast<size_t>(ply / 2), ply % 2};
}

float UIMoveList::CellWidth() const {
    return system_ == NotationSystem::CHINESE ? CELL_W_CHINESE : CELL_W_LATIN;
}

float UIMoveList::PairWidth() const {
    // Comes to 50 + 256 + 14 = 320 in Chinese notation and 50 + 172 + 14 = 236 in the others.
    return NUMBER_W + 2 * CellWidth() + PAIR_GAP;
}

UIMoveList::Row& UIMoveList::RowAt(size_t i) {
    // Rows are added up to the index asked for and never removed. The returned reference holds
    // only until rows_ grows again, so it should not be kept across another call. The widths given
    // here are provisional; Layout sets them for the current notation.
    while (rows_.size() <= i) {
        auto& node = scroll_->Content().Add<vx::Node>("pair" + std::to_string(rows_.size() + 1));
        node.SetAnchor({0, 0});
        node.SetPivot({0, 0.5F});
        Row row;
        row.node = &node;
        row.number = &Cell(node, "txtNumber", 0, NUMBER_W, T::GOLD);
        row.red = &Cell(node, "txtRed", NUMBER_W, CELL_W_CHINESE, RED_MOVE);
        row.black = &Cell(node, "txtBlack", NUMBER_W + CELL_W_CHINESE, CELL_W_CHINESE, BLACK_MOVE);
        rows_.push_back(row);
    }
    return rows_[i];
}

// The pairs' texts from the moves, in the notation of now.
void UIMoveList::Rebuild() {
    // Kept in a member so that the cell widths in Layout match the notation these texts were
    // written in, even if the preference changes before the next Rebuild.
    system_ = NotationPreference::Current();
    const std::vector<std::string> texts = Texts(startFen_, moves_, system_, NotationPreference::Options());
    pairs_.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto [pair, side] = Place(static_cast<int>(i));
        // Moves arrive in order, so the pair index is at most one past the end and a single push
        // is enough.
        if (pairs_.size() <= pair) pairs_.push_back({std::to_string(pair + 1) + ".", {}, {}});
        (side == 0 ? pairs_[pair].red : pairs_[pair].black) = texts[i];
    }
    if (blackFirst_ && !pairs_.empty()) pairs_[0].red = "…";
    Layout();
}

// Layout roadmap:
// Step 1. One row: pairs side by side; several rows: as many pairs a row as fit, row under row.
// Step 2. Each pair's three cells at their places, in the cell width of the notation.
// Step 3. The marker behind the highlighted move; the scroll brings it (or the newest pair) in.
void UIMoveList::Layout() {
    // Until the scroll view has a width, the panel's own size less the side padding stands in for
    // it.
    const vx::Vec2 view = scroll_->Size().x > 0 ? scroll_->Size() : Size() - vx::Vec2{2 * PAD, 0};
    const float pairW = PairWidth();
    const float cell = CellWidth();
    // At least one pair per row, because perRow is a divisor below. A view 720 wide takes 2
    // Chinese pairs of 320 or 3 pairs of 236.
    const size_t perRow = oneRow_ ? std::max<size_t>(1, pairs_.size())
                                  : std::max<size_t>(1, static_cast<size_t>(view.x / pairW));
    // Gives the left edge and vertical centre of a pair, matching the row pivot of {0, 0.5}.
    // Wrapped rows are centred at 30, 80, 130 and so on.
    const auto origin = [&](size_t i) {
        const size_t col = i % perRow, row = i / perRow;
        return vx::Vec2{static_cast<float>(col) * pairW,
                        (oneRow_ ? view.y / 2 : ROW_H / 2 + PAD / 2) + static_cast<float>(row) * ROW_H};
    };
    for (size_t i = 0; i < pairs_.size(); ++i) {
        Row& row = RowAt(i);
        row.node->SetActive(true);
        row.node->SetPosition(origin(i));
        row.node->SetSize({pairW, ROW_H});
        row.number->SetText(pairs_[i].number);
        row.red->SetText(pairs_[i].red);
        row.black->SetText(pairs_[i].black);
        row.red->SetSize({cell, ROW_H});
        row.black->SetPosition({NUMBER_W + cell, 0});
        row.black->SetSize({cell, ROW_H});
        // Colours are set again each time, because an earlier layout may have left the highlight's
        // ink colour on a reused cell.
        row.red->SetColor(RED_MOVE);
        row.black->SetColor(BLACK_MOVE);
    }
    for (size_t i = pairs_.size(); i < rows_.size(); ++i)
        rows_[i].node->SetActive(false);
    empty_->SetActive(pairs_.empty());

    // Rounds up: 7 pairs at 3 a row use 3 rows, which makes the content 160 high.
    const size_t rowsUsed = pairs_.empty() ? 0 : (pairs_.size() + perRow - 1) / perRow;
    const vx::Vec2 content = oneRow_ ? vx::Vec2{static_cast<float>(pairs_.size()) * pairW, view.y}
                                     : vx::Vec2{view.x, static_cast<float>(rowsUsed) * ROW_H + PAD};
    scroll_->vertical = !oneRow_;
    scroll_->horizontal = oneRow_;
    scroll_->SetContentSize(content);

    marker_->SetActive(false);
    size_t focus = pairs_.empty() ? 0 : pairs_.size() - 1;
    if (highlight_ >= 0) {
        const auto [pair, side] = Place(highlight_);
        if (pair < pairs_.size()) {
            focus = pair;
            Row& row = rows_[pair];
            (side == 0 ? row.red : row.black)->SetColor(T::INK);
            const vx::Vec2 at = origin(pair);
            marker_->SetActive(true);
            marker_->SetSize({cell - 4, ROW_H - 12});
            // Starts 8 left of the text and is 4 narrower than the cell. In Chinese notation the
            // Red mark covers 42 to 166 and the Black one starts at 170, so the two places don't
            // overlap.
            marker_->SetPosition({at.x + NUMBER_W - 8 + (side == 0 ? 0 : cell), at.y});
        }
    }
    // The focused pair at the far end of the view (the newest with nothing before it hidden).
    if (oneRow_) {
        // Scrolled by whole pairs, so that the first pair seen is not cut at the left edge; the
        // content runs on past the last pair as far as that needs.
        const float end = origin(focus).x + pairW;
        // With pairs of 236 in a view of 720 and the fifth pair in focus, end is 1180, so 460 must
        // be hidden; that rounds up to 2 pairs, 472. The content then grows from 1180 to 1192 to
        // make that offset reachable.
        const float scroll = std::ceil(std::max(0.0F, end - view.x) / pairW) * pairW;
        if (scroll + view.x > content.x) scroll_->SetContentSize({scroll + view.x, content.y});
        const float hidden = std::max(content.x, scroll + view.x) - view.x;
        scroll_->SetHorizontalNormalizedPosition(hidden > 0 ? std::clamp(scroll / hidden, 0.0F, 1.0F) : 0);
    } else {
        // The position runs from 1 at the top to 0 at the bottom. With 12 rows (610 high) in a
        // view of 300, 310 is hidden; focus on the eighth row ends at 410, giving 1 - 110 / 310,
        // about 0.65.
        const float hidden = content.y - view.y;
        const float end = origin(focus).y + ROW_H / 2 + PAD / 2;
        scroll_->SetVerticalNormalizedPosition(
            hidden > 0 ? 1 - std::clamp((end - view.y) / hidden, 0.0F, 1.0F) : 1);
    }
}

}  // namespace vexaquz
