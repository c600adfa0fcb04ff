#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/ChessTypes.h"
#include "board/SfsBoardFEN.h"
#include "board/SfsMove.h"

namespace vexaquz {

// The four ways players write a move.
enum class NotationSystem {
    CHINESE,     // 炮二平五, 馬８進７ (Traditional or Simplified characters)
    WXF,         // C2.5, H8+7
    VIETNAMESE,  // P2-5, M8.7
    ICCS,        // h2e2, the engine's form
};

// "chinese", "wxf", "vi", "iccs" and back; nullopt for any other name.
std::string_view NotationSystemName(NotationSystem system);
std::optional<NotationSystem> NotationSystemFromName(std::string_view name);

// What a move's text depends on: which piece stands where. Notation coordinates (file 0..8 =
// a..i from Red's left, rank 0..9 from Red's side), independent of the board controller.
struct NotationPosition {
    struct Piece {
        ChessType type = ChessType::NONE;
        bool red = false;
    };
    std::array<Piece, 90> points{};  // rank * 9 + file

    static NotationPosition FromFen(const SfsBoardFEN& fen);
    const Piece& At(int file, int rank) const { return points[static_cast<size_t>(rank * 9 + file)]; }
    Piece& At(int file, int rank) { return points[static_cast<size_t>(rank * 9 + file)]; }
};

// Writes a legal move as text and reads text back to a legal move, in each system.
//
// The rules, for the side that moves (files counted 1..9 from that side's right; "front" is
// nearer the other side):
//   piece and file, then the direction (advance, retreat, across) and a number: the target
//   file for an across move and for the diagonal pieces (advisor, elephant, horse), the ranks
//   moved otherwise;
//   two pieces of a kind in one file are front and rear instead of the file; three pawns are
//   front, middle and rear; four or five are counted from the front; when two files hold
//   several pawns each, the file number comes first and the position second.
//
//              plain   two      three pawns     four / five pawns          two files of pawns
//   Chinese    炮二    前炮 後炮  前兵 中兵 後兵   一兵 二兵 三兵 四兵 五兵     三前 三中 三後
//   WXF        C2      C+ C-    P+ P3 P-        ++ P+ (P3) P- --           3+ 33 3-
//   Vietnamese P2      Pt Ps    Bt Bg Bs        Btt Bt (Bg) Bs Bss         3t 3g 3s
//
// Directions: Chinese 進 退 平 (进 退 平), WXF + - ., Vietnamese . / -. Red's numbers in
// Chinese are numerals (一 … 九), Black's full-width digits (１ … ９).
struct NotationOptions {
    bool simplified = false;  // Chinese: Simplified characters (马８进７)
};

class MoveNotation {
public:
    // The text of `move`, which must move a piece of the side to move. Empty for a move that
    // starts on an empty point or leaves the board.
    static std::string Write(const NotationPosition& position, const SfsMove& move, NotationSystem system,
                             NotationOptions options = {});

    // The legal move `text` names, given the legal moves of the position. Accepts either
    // character set, full-width or ASCII digits, and spaces; on failure nullopt and `error`
    // says why (names no legal move, or more than one).
    static std::optional<SfsMove> Parse(const NotationPosition& position, std::string_view text,
                                        NotationSystem system, const std::vector<SfsMove>& legalMoves,
                                        std::string& error);
};

}  // namespace vexaquz
