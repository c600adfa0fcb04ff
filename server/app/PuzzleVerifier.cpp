/*
 * Judges a reported end position with cheap text tests first and a full board test last.
 * CountPieces turns the placement field of a FEN text into counts per letter and picks out the
 * side to move; CheckSolvedPosition compares those counts for the final and start positions. The
 * first test that fails decides the message.
 */
#include "app/PuzzleVerifier.h"

#include <array>

#ifdef VX_SERVER_HAS_ANALYSIS
#include "analysis/MoveGen.h"
#include "analysis/Position.h"
#endif

namespace vexaquz::server {

namespace {

// Piece counts by FEN letter of the placement field; false when the field is not a board.
bool CountPieces(const std::string& fen, std::array<int, 128>& counts, char& side) {
    counts.fill(0);
    int rows = 1, cols = 0;
    size_t i = 0;
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char ch = fen[i];
        if (ch == '/') {
            if (cols != 9) return false;
            ++rows, cols = 0;
        } else if (ch >= '1' && ch <= '9') {
            cols += ch - '0';
        } else if (std::string("kabnrcpKABNRCP").find(ch) != std::string::npos) {
            ++counts[static_cast<unsigned char>(ch)], ++cols;
        } else {
            return false;
        }
        if (cols > 9) return false;
    }
    // The last row has no slash after it, so its width is tested here, and a side letter must
    // follow the space.
    if (rows != 10 || cols != 9 || i + 1 >= fen.size()) return false;
    side = fen[i + 1];
    return counts['k'] == 1 && counts['K'] == 1;
}

}  // namespace

std::string CheckSolvedPosition(const std::string& startFen, const std::string& finalFen) {
    std::array<int, 128> start{}, fin{};
    char startSide = 0, finalSide = 0;
    if (finalFen.size() > 200 || !CountPieces(finalFen, fin, finalSide))
        return "The reported position is not readable.";
    if (!CountPieces(startFen, start, startSide)) return "This puzzle cannot be checked.";
    // Captures only lower a count and no xiangqi piece changes its letter, so a start with one R
    // rules out a final position with two.
    for (const char ch : std::string("kabnrcpKABNRCP"))
        if (fin[static_cast<unsigned char>(ch)] > start[static_cast<unsigned char>(ch)])
            return "The reported position cannot come from this puzzle.";
    if (finalSide != 'b') return "The reported position is not a finished game.";
#ifdef VX_SERVER_HAS_ANALYSIS
    analysis::Position pos;
    std::string error;
    if (!pos.SetFen(finalFen, &error)) return "The reported position is not legal.";
    if (analysis::HasLegalMove(pos)) return "The reported position is not a mate.";
#endif
    return {};
}

}  // namespace vexaquz::server
