/*
 * Turns FEN text into a list of pieces and a side to move, through a lenient reader and a strict
 * one. Both walk the placement from row 9 down to row 0, with col counting the points passed in
 * the current rank, and both take a piece's side from letter case and its kind from ChessBase. The
 * strict reader stops at the first error and checks the generals only once the whole board is
 * read.
 */
#include "board/SfsBoardFEN.h"

#include <array>
#include <cctype>

#include "board/ChessBase.h"

namespace vexaquz {

SfsPiece::SfsPiece(const ChessBase& chess, BoardPos pos)
    : col(pos.x),
      row(pos.y),
      isRed(chess.player == ChessPlayer::RED),
      isUp(chess.isUp),
      rank(chess.GetServerStringType()) {}

// Reader roadmap (the dialect's own rules, in character order): a space opens the side field,
// whose first "w" or "b" ends the reading; "/" goes one rank down; a digit skips points; any
// other character is a piece at the current point.
SfsBoardFEN SfsBoardFEN::Parse(std::string_view fen) {
    SfsBoardFEN board;
    int row = 9;
    int col = 0;
    bool sideField = false;
    for (const char c : fen) {
        // Before the first space, w and b are handled as piece characters. After it, the first of
        // either returns at once, so later fields are not read.
        if (sideField && c == 'w') {
            board.isRedMove = true;
            return board;
        }
        if (sideField && c == 'b') {
            board.isRedMove = false;
            return board;
        }
        if (c == ' ') {
            sideField = true;
        } else if (c == '/') {
            col = 0;
            --row;
        } else if (c >= '0' && c <= '9') {
            // In "4k4" the k lands on col 4 and col ends at 9.
            col += c - '0';
        } else {
            SfsPiece piece;
            piece.col = col;
            piece.row = row;
            piece.isRed = std::isupper(static_cast<unsigned char>(c)) != 0;
            piece.isUp = false;
            piece.rank = ChessBase::GetServerStringTypeByFEN(c);
            board.pieces.push_back(std::move(piece));
            ++col;
        }
    }
    board.isRedMove = false;
    return board;
}

std::optional<SfsBoardFEN> SfsBoardFEN::ParseStrict(std::string_view fen, std::string& error) {
    // Pieces a side owns: general, advisors, elephants, horses, chariots, cannons, soldiers.
    static constexpr std::array<int, 7> MAX_PER_SIDE = {1, 2, 2, 2, 2, 2, 5};
    const auto fail = [&](std::string message) -> std::optional<SfsBoardFEN> {
        error = std::move(message);
        return std::nullopt;
    };
    while (!fen.empty() && std::isspace(static_cast<unsigned char>(fen.front())))
        fen.remove_prefix(1);
    while (!fen.empty() && std::isspace(static_cast<unsigned char>(fen.back())))
        fen.remove_suffix(1);
    // Without a space, find gives npos: placement is then the whole text and rest stays empty,
    // which is reported as a missing side.
    const std::size_t space = fen.find(' ');
    const std::string_view placement = fen.substr(0, space);
    if (placement.empty()) return fail("empty position");
    std::string_view rest = space == std::string_view::npos ? std::string_view() : fen.substr(space);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty()) return fail("missing side to move (expected \"w\" or \"b\" after the placement)");
    // Text after the side field, such as move counters, is ignored.
    const std::string_view side = rest.substr(0, rest.find(' '));
    if (side != "w" && side != "b")
        return fail("side to move must be \"w\" or \"b\", got \"" + std::string(side) + "\"");

    SfsBoardFEN board;
    board.isRedMove = side == "w";
    // Both this table and MAX_PER_SIDE are indexed by the ChessType value, so their order must
    // match the enumerators, and NONE has to be rejected before indexing.
    std::array<std::array<int, 7>, 2> counts{};
    int row = 9;
    int col = 0;
    for (const char c : placement) {
        if (c == '/') {
            if (col != 9)
                return fail("rank " + std::to_string(row) + " has " + std::to_string(col) + " points, not 9");
            if (--row < 0) return fail("more than 10 ranks");
            col = 0;
            continue;
        }
        // Unlike in Parse, 0 is not a skip here and goes to the piece branch.
        if (c >= '1' && c <= '9') {
            col += c - '0';
        } else {
            const ChessType type = ChessTypeFromCode(ChessBase::GetServerStringTypeByFEN(c));
            if (type == ChessType::NONE) return fail(std::string("unknown piece letter '") + c + "'");
            const bool isRed = std::isupper(static_cast<unsigned char>(c)) != 0;
            // A tenth piece in a rank is not stored, but col still rises to 10, so the check below
            // rejects the rank.
            if (col < 9)
                board.pieces.push_back({col, row, isRed, false, ChessBase::GetServerStringType(type)});
            int& count = counts[isRed ? 0 : 1][static_cast<int>(type)];
            if (++count > MAX_PER_SIDE[static_cast<int>(type)]) {
                return fail(std::string("too many pieces '") + c + "'");
            }
            ++col;
        }
        if (col > 9) return fail("rank " + std::to_string(row) + " has more than 9 points");
    }
    if (col != 9)
        return fail("rank " + std::to_string(row) + " has " + std::to_string(col) + " points, not 9");
    // Nine slashes bring row from 9 to 0. With eight, row is 1 and the message reports 9 ranks.
    if (row != 0) return fail("the position has " + std::to_string(10 - row) + " ranks, not 10");

    // A second general has already failed the limit of 1, so this catches only a missing one.
    for (int side = 0; side < 2; ++side) {
        if (counts[side][static_cast<int>(ChessType::KING)] != 1) {
            return fail(side == 0 ? "Red has no general" : "Black has no general");
        }
    }
    for (const SfsPiece& piece : board.pieces) {
        if (piece.rank != "KING") continue;
        // Files 3 to 5 are d to f; Red's palace covers ranks 0 to 2, Black's 7 to 9.
        const bool inPalace =
            piece.col >= 3 && piece.col <= 5 && (piece.isRed ? piece.row <= 2 : piece.row >= 7);
        if (!inPalace)
            return fail(piece.isRed ? "Red's general stands outside its palace"
                                    : "Black's general stands outside its palace");
    }
    return board;
}

}  // namespace vexaquz
