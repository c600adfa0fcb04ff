// The engine's fast board and the game's board rules are separate implementations of Xiangqi:
// their perft counts must agree on every catalogue position (each checks the other).
#include <gtest/gtest.h>
#include <filesystem>

#include <string>
#include <vector>

#include "analysis/MoveGen.h"
#include "analysis/Puzzles.h"
#include "board/BoardPerft.h"
#include "board/GamePlayManager.h"
#include "board/SfsBoardFEN.h"

TEST(CrossCheck, EnginePerftMatchesBoardRules) {
    std::vector<vexaquz::analysis::PuzzleRecord> records;
    std::string error;
    ASSERT_TRUE(vexaquz::analysis::LoadPuzzles(
        (std::filesystem::path(VX_SOURCE_DATA_DIR) / "puzzles/puzzles.json").string(), records, &error))
        << error;
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
    const std::size_t count = std::min<std::size_t>(records.size(), 40);
#else
    const std::size_t count = records.size();
#endif
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& fen = records[i].fen;
        vexaquz::analysis::Position pos;
        ASSERT_TRUE(pos.SetFen(fen, &error)) << error;
        const auto parsed = vexaquz::SfsBoardFEN::ParseStrict(fen, error);
        ASSERT_TRUE(parsed) << fen << ": " << error;
        vexaquz::GamePlayManager::ResetStatics();
        vexaquz::GamePlayManager board;
        ASSERT_TRUE(board.PlaceBoard(*parsed, &error)) << fen << ": " << error;
        EXPECT_EQ(vexaquz::analysis::Perft(pos, 3), vexaquz::Perft(board, 3)) << fen;
    }
}
