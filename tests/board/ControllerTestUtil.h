#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BoardTestUtil.h"
#include "runtime/SoundPlayer.h"

namespace vexaquz::test {

inline std::string PointName(const TableItem& item) {
    return {static_cast<char>('a' + item.x), static_cast<char>('0' + item.y)};
}

// A piece display that animates nothing by itself: moves stay on their way until the test
// lets them arrive.
class SlowChessView : public ChessView {
public:
    explicit SlowChessView(ChessBase& chess) : chess_(chess) {}
    void StartMove(TableItem&, double seconds) override { lastSeconds = seconds; }
    float DistanceBetween(const TableItem& from, const TableItem& to) const override {
        return 100.0F * static_cast<float>(std::abs(from.x - to.x) + std::abs(from.y - to.y));
    }
    void Arrive() {
        chess_.OnEndMoveDue();
        chess_.OnMoveArrived();
    }
    double lastSeconds = 0;

private:
    ChessBase& chess_;
};

class RecordingSounds : public vx::SoundPlayer {
public:
    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    void PlayMusic(std::string_view name) override { music.emplace_back(name); }
    int Count(std::string_view name) const {
        int n = 0;
        for (const std::string& s : sounds)
            n += s == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> sounds;
    std::vector<std::string> music;
};

// Board display double: records cues and where tray entries go.
class RecordingBoardView : public GamePlayView {
public:
    struct Placed {
        ChessBooty* entry;
        BootyPlacement where;
    };
    void PlayAnim(StateAnimKey key) override { cues.push_back(key); }
    ChessBootyView* BorrowBooty() override { return &entryView; }
    void PlaceBooty(ChessBooty& entry, const BootyPlacement& where) override {
        placed.push_back({&entry, where});
    }
    void GiveBackAllBooties() override { ++givenBack; }

    std::vector<StateAnimKey> cues;
    std::vector<Placed> placed;
    int givenBack = 0;
    ChessBootyView entryView;
};

// The puzzle session's part of a tap: book the capture, play the move.
class PlayingPuzzle : public PuzzleMoveListener, public PuzzleEndgameListener {
public:
    explicit PlayingPuzzle(GamePlayManager& board) : board_(board) {}
    void PuzzleMoveChess(TableItem& from, TableItem& to) override {
        moves.push_back(PointName(from) + PointName(to));
        board_.PlayTappedMove(from, to);
    }
    void PuzzleCheckmateEndgame(bool isWin) override { endgames.push_back(isWin); }
    std::vector<std::string> moves;
    std::vector<bool> endgames;

private:
    GamePlayManager& board_;
};

// A board wired as the puzzle screen wires it, without a display of pieces and points.
class ControllerTest : public BoardTest {
protected:
    ControllerTest() {
        board.view = &view;
        board.audio = &sounds;
        board.puzzleMove = &puzzle;
        board.puzzle = &puzzle;
        board.Initialize();
    }

    // New puzzle (not running, glyphs hidden) then its start, as the puzzle screen does.
    void StartPuzzle(const std::string& fen) {
        ASSERT_TRUE(board.PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(fen), false, true)) << fen;
        board.StartBattle();
        board.ShowAllChessText();
        Check();
    }
    void Tap(const std::string& point) { board.SelectTableItem(*At(point)); }
    void Check() {
        std::string why;
        ASSERT_TRUE(board.IsOk(&why)) << why;
    }
    // Points whose marker of the given kind is shown, sorted.
    std::string Marked(bool TableMarkers::*marker) {
        std::vector<std::string> names;
        for (const auto& item : board.tableItems) {
            if (item->markers.*marker) names.push_back(Name(item.get()));
        }
        return Join(Sorted(names));
    }

    // Gives every piece a display whose moves wait for Arrive().
    void UseSlowViews() {
        for (auto* pool : {&board.chesses, &board.chessUps}) {
            for (auto& chess : *pool) {
                slowViews.push_back(std::make_unique<SlowChessView>(*chess));
                chess->view = slowViews.back().get();
            }
        }
    }
    SlowChessView& SlowView(ChessBase& chess) { return static_cast<SlowChessView&>(*chess.view); }

    RecordingBoardView view;
    RecordingSounds sounds;
    PlayingPuzzle puzzle{board};
    std::vector<std::unique_ptr<SlowChessView>> slowViews;
};

}  // namespace vexaquz::test
