#pragma once

// Interfaces through which the headless board rules reach what lies above them. The rules
// hold plain data; the presentation (scene nodes, markers, cues) and the puzzle session
// implement these and are connected at wiring time. Every hook is optional: a null pointer
// means nothing is shown or told, which is how tools and tests run the rules.

namespace vexaquz {

// Display of one board point (its five markers live in the implementation).
class TableItemView {
public:
    virtual ~TableItemView() = default;
    virtual void ShowCanAttack() {}
};

// Display of one piece.
class ChessView {
public:
    virtual ~ChessView() = default;
};

// Display of the whole board: state cues.
class GamePlayView {
public:
    virtual ~GamePlayView() = default;
    // The check cue (sound "checkmate").
    virtual void Checkmate() {}
};

// The puzzle session, told when the player has no legal move left (mate or stalemate).
// It asks the engine for confirmation; the board does not end the game by itself.
class PuzzleEndgameListener {
public:
    virtual ~PuzzleEndgameListener() = default;
    virtual void PuzzleCheckmateEndgame(bool isWin) = 0;
};

}  // namespace vexaquz
