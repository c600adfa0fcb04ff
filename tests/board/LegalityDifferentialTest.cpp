// The board rules against a brute-force oracle over many positions (fixed seeds): the lists
// must equal the legal moves exactly, and "no legal move" must be reported exactly.
#include <gtest/gtest.h>

#include <random>

#include "BoardTestUtil.h"
#include "XiangqiOracle.h"

namespace vexaquz::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int SCALE = 4;  // fewer positions under the sanitizers
#else
constexpr int SCALE = 1;
#endif

char KindLetter(ChessType type) {
    return "kabnrcp"[static_cast<int>(type)];
}

class CountingEndgame : public PuzzleEndgameListener {
public:
    void PuzzleCheckmateEndgame(bool isWin) override {
        ++calls;
        lastIsWin = isWin;
    }
    int calls = 0;
    bool lastIsWin = true;
};

struct Stats {
    int positions = 0;
    int inCheck = 0;
    int noMove = 0;
    int noMoveInCheck = 0;
};

class LegalityDifferentialTest : public BoardTest {
protected:
    OraclePosition Snapshot() const {
        OraclePosition pos;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 9; ++x) {
                const ChessBase* chess = board.GetTableItem(x, y)->chess;
                if (!chess) continue;
                pos.At(x, y) = {KindLetter(chess->type), chess->player == ChessPlayer::RED, chess->isUp};
            }
        }
        pos.redToMove = board.playerTurn == ChessPlayer::RED;
        pos.ordinary = GamePlayManager::gameType == GamePlayType::CO_NGUA;
        return pos;
    }

    // Compares the current position; with Red to move also the puzzle's no-move hand-over.
    void Compare(const std::string& context) {
        const OraclePosition pos = Snapshot();
        const std::vector<std::string> expected = XiangqiOracle::LegalMoves(pos);
        const bool check = XiangqiOracle::InDanger(pos, pos.redToMove);
        ++stats.positions;
        stats.inCheck += check;
        stats.noMove += expected.empty();
        stats.noMoveInCheck += expected.empty() && check;

        // A general is only ever taken in a position that was already lost; the hand-over is
        // about positions of play.
        if (pos.redToMove && XiangqiOracle::FindKing(pos, true) >= 0) {
            // The puzzle's check handling runs on the same turn the lists are built for.
            CountingEndgame endgame;
            board.puzzle = &endgame;
            board.isPuzzleChess = true;
            GamePlayManager::isMyTurn = true;
            ++GamePlayManager::currentTurn;
            board.RecomputeRestrictions();
            board.isPuzzleChess = false;
            board.puzzle = nullptr;
            ASSERT_EQ(endgame.calls, expected.empty() ? 1 : 0) << context << " " << Fen();
        }
        std::vector<std::string> actual;
        for (const BoardMove& move : LegalMoves(board))
            actual.push_back(move.ToIccs());
        std::sort(actual.begin(), actual.end());
        ASSERT_EQ(Join(actual), Join(expected)) << context << " " << Fen();
    }

    std::string Fen() const {
        std::string fen;
        for (int y = 9; y >= 0; --y) {
            int empty = 0;
            for (int x = 0; x < 9; ++x) {
                const ChessBase* chess = board.GetTableItem(x, y)->chess;
                if (!chess) {
                    ++empty;
                    continue;
                }
                if (empty) fen += std::to_string(empty);
                empty = 0;
                fen +=
                    chess->isUp ? (chess->player == ChessPlayer::RED ? "X" : "x") : chess->GetFENStringType();
            }
            if (empty) fen += std::to_string(empty);
            if (y) fen += "/";
        }
        fen += board.playerTurn == ChessPlayer::RED ? " w" : " b";
        if (GamePlayManager::gameType != GamePlayType::CO_NGUA) fen += " (face-down game)";
        return fen;
    }

    Stats stats;
};

// Whole games of random legal play from the opening, taking moves back now and then.
TEST_F(LegalityDifferentialTest, RandomPlayFromTheOpening) {
    std::mt19937 rng(20240611);
    const int games = 60 / SCALE;
    for (int game = 0; game < games; ++game) {
        Place(START_FEN);
        for (int ply = 0; ply < 150; ++ply) {
            const std::string context = "game " + std::to_string(game) + " ply " + std::to_string(ply);
            ASSERT_NO_FATAL_FAILURE(Compare(context));
            const std::vector<BoardMove> moves = LegalMoves(board);
            if (moves.empty()) break;
            const BoardMove move = moves[rng() % moves.size()];
            const std::string before = Moves();
            const BoardMoveRecord record = board.ApplyMove(*move.from, *move.to);
            std::string why;
            ASSERT_TRUE(board.IsOk(&why)) << context << ": " << why;
            if (rng() % 8 == 0) {
                // Taking the move back restores the position and its lists.
                board.RevertMove(record);
                ASSERT_TRUE(board.IsOk(&why)) << context << ": " << why;
                ASSERT_EQ(Moves(), before) << context;
                board.ApplyMove(*move.from, *move.to);
            }
        }
    }
    EXPECT_GT(stats.positions, 3000 / SCALE);
    EXPECT_GT(stats.inCheck, 100 / SCALE);
}

// Places pieces at random. `lawful` keeps every piece on a point it can reach in an ordinary
// game; otherwise advisors and elephants may stand anywhere, and some games are face-down
// games (face-up pieces roam freely there, face-down ones stand on their opening points).
class RandomPositions {
public:
    RandomPositions(std::uint32_t seed, bool lawful) : rng_(seed), lawful_(lawful) {}

    SfsBoardFEN Next(bool& faceDownGame) {
        taken_.fill(false);
        SfsBoardFEN fen;
        fen.isRedMove = rng_() % 2 == 0;
        faceDownGame = !lawful_ && rng_() % 3 == 0;
        for (bool red : {true, false}) {
            int x = 0, y = 0;
            do {
                x = 3 + static_cast<int>(rng_() % 3);
                y = static_cast<int>(rng_() % 3);
                if (!red) y = 9 - y;
            } while (taken_[y * 9 + x]);
            Put(fen, x, y, red, "KING");
        }
        // Sparse, with the kinds that make checks and pins most often over-represented.
        const std::pair<const char*, int> kinds[] = {{"ROOK", 2}, {"CANNON", 2}, {"KNIGHT", 2},
                                                     {"PAWN", 5}, {"GUARD", 2},  {"BISHOP", 2}};
        for (bool red : {true, false}) {
            for (const auto& [rank, max] : kinds) {
                const int count = static_cast<int>(rng_() % (max + 1));
                for (int i = 0; i < count; ++i) {
                    if (rng_() % 3 == 0) continue;
                    int x = 0, y = 0;
                    if (PickPoint(rank, red, x, y)) Put(fen, x, y, red, rank);
                }
            }
        }
        if (faceDownGame) {
            // A few face-down pieces on opening points.
            for (int i = 0; i < 3; ++i) {
                const int x = static_cast<int>(rng_() % 9);
                const int y = std::array<int, 4>{0, 2, 3, 6}[rng_() % 4];
                const bool red = y < 5;
                const bool opening = (y == 0 && x != 4) || (y == 2 && (x == 1 || x == 7)) ||
                                     ((y == 3 || y == 6) && x % 2 == 0);
                if (opening && !taken_[y * 9 + x]) Put(fen, x, y, red, "NONE");
            }
        }
        return fen;
    }

private:
    void Put(SfsBoardFEN& fen, int x, int y, bool red, const char* rank) {
        taken_[y * 9 + x] = true;
        fen.pieces.push_back({x, y, red, false, rank});
    }

    bool PickPoint(const std::string& rank, bool red, int& x, int& y) {
        static const int GUARD_POINTS[5][2] = {{3, 0}, {5, 0}, {4, 1}, {3, 2}, {5, 2}};
        static const int BISHOP_POINTS[7][2] = {{2, 0}, {6, 0}, {0, 2}, {4, 2}, {8, 2}, {2, 4}, {6, 4}};
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (lawful_ && rank == "GUARD") {
                const auto& p = GUARD_POINTS[rng_() % 5];
                x = p[0];
                y = p[1];
            } else if (lawful_ && rank == "BISHOP") {
                const auto& p = BISHOP_POINTS[rng_() % 7];
                x = p[0];
                y = p[1];
            } else {
                x = static_cast<int>(rng_() % 9);
                y = static_cast<int>(rng_() % 10);
            }
            if ((lawful_ && (rank == "GUARD" || rank == "BISHOP")) && !red) y = 9 - y;
            if (rank == "PAWN") {
                // Never behind its starting rank; before the river only on the opening files.
                const int forward = red ? y : 9 - y;
                if (forward < 3 || (forward < 5 && x % 2 == 1)) continue;
            }
            if (!taken_[y * 9 + x]) return true;
        }
        return false;
    }

    std::mt19937 rng_;
    bool lawful_;
    std::array<bool, 90> taken_{};
};

TEST_F(LegalityDifferentialTest, RandomSparsePositions) {
    RandomPositions positions(7, true);
    const int count = 6000 / SCALE;
    for (int i = 0; i < count; ++i) {
        bool faceDown = false;
        const SfsBoardFEN fen = positions.Next(faceDown);
        ASSERT_TRUE(board.PlaceBoard(fen));
        ASSERT_NO_FATAL_FAILURE(Compare("sparse " + std::to_string(i)));
        // One random move further, so the lists are also checked after a rules-level move.
        const std::vector<BoardMove> moves = LegalMoves(board);
        if (!moves.empty()) {
            board.ApplyMove(*moves[i % moves.size()].from, *moves[i % moves.size()].to);
            ASSERT_NO_FATAL_FAILURE(Compare("sparse " + std::to_string(i) + " after one move"));
        }
    }
    EXPECT_GT(stats.inCheck, 500 / SCALE);
    EXPECT_GT(stats.noMoveInCheck, 20 / SCALE);
}

TEST_F(LegalityDifferentialTest, RandomPositionsWithRoamingPiecesAndFaceDownGames) {
    RandomPositions positions(99, false);
    const int count = 3000 / SCALE;
    for (int i = 0; i < count; ++i) {
        bool faceDown = false;
        const SfsBoardFEN fen = positions.Next(faceDown);
        ASSERT_TRUE(board.PlaceBoard(fen));
        if (faceDown) GamePlayManager::gameType = GamePlayType::CO_UP;
        ASSERT_NO_FATAL_FAILURE(Compare("roaming " + std::to_string(i)));
    }
    EXPECT_GT(stats.inCheck, 200 / SCALE);
}

}  // namespace
}  // namespace vexaquz::test
