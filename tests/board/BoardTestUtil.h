/*
 * Gives board tests a fixture that sets up a position from FEN text and turns points, targets and
 * moves into short strings, so that one string comparison checks a whole set. A test calls Place
 * first and then asks for Targets, Captures or Moves.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardPerft.h"
#include "board/GamePlayManager.h"

namespace vexaquz::test {

// Ranks run from 9 down to 0, so the eighth group, 1C5C1, is rank 2 and puts cannons on b2 and h2.
inline const char* const START_FEN = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

// A fresh board with the game-wide flags reset, as a new screen would see them.
class BoardTest : public ::testing::Test {
protected:
    BoardTest() { GamePlayManager::ResetStatics(); }
    // The flags are static and outlive the board, so a test that changed the turn would otherwise
    // affect the next one.
    ~BoardTest() override { GamePlayManager::ResetStatics(); }

    // Places a position read with the game's lenient FEN reader.
    void Place(const std::string& fen) {
        std::string error;
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(board.PlaceBoard(SfsBoardFEN::Parse(fen), &error)) << fen << ": " << error;
        std::string why;
        ASSERT_TRUE(board.IsOk(&why)) << why;
    }

    // Needs a file letter and a rank digit: "h2" gives x 7, y 2.
    TableItem* At(const std::string& point) { return board.GetTableItem(point[0] - 'a', point[1] - '0'); }
    ChessBase* PieceAt(const std::string& point) {
        TableItem* item = At(point);
        return item ? item->chess : nullptr;
    }

    static std::string Name(const TableItem* item) {
        return {static_cast<char>('a' + item->x), static_cast<char>('0' + item->y)};
    }
    static std::vector<std::string> Names(const std::vector<TableItem*>& items) {
        std::vector<std::string> names;
        for (const TableItem* item : items)
            names.push_back(Name(item));
        return names;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    // The targets of the piece on `point` for this turn, sorted ("e1 e2 ...").
    std::string Targets(const std::string& point) {
        ChessBase* chess = PieceAt(point);
        // Differs from the empty string, which means a piece without targets.
        if (!chess) return "<no piece>";
        // Refills the piece's own list, which stays loaded for later scans.
        chess->LoadChessAction();
        return Join(Sorted(Names(chess->itemCanMoves)));
    }
    std::string Captures(const std::string& point) {
        ChessBase* chess = PieceAt(point);
        if (!chess) return "<no piece>";
        chess->LoadChessAction();
        return Join(Sorted(Names(chess->itemAttacks)));
    }
    std::string Moves() {
        std::vector<std::string> names;
        for (const BoardMove& move : LegalMoves(board))
            names.push_back(move.ToIccs());
        return Join(Sorted(names));
    }
    static std::string Join(const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }

    GamePlayManager board;
};

}  // namespace vexaquz::test
