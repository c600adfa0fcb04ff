#pragma once

#include <array>
#include <vector>

#include "runtime/Button.h"
#include "runtime/Lifetime.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"

namespace NxSdk {
class NxObjectPoolItem;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class GamePlayBoardView;

enum class ChessArrowAction : int { LESSON = 0, PUZZLE = 1 };

// The puzzle session, asked to play the hinted move when a puzzle arrow is clicked.
class ChessArrowListener {
public:
    virtual ~ChessArrowListener() = default;
    virtual void PuzzleArrowMove() = 0;
};

// The hint (or lesson) arrow over the board from a move's source point to its target: a bent
// arrow through the horse's leg for a horse move, a straight one otherwise, with an optional
// move number and, view-only, a click button. One reusable object lent by a pool; its parent
// is where it was borrowed to.
//
// Shapes at zero rotation and unit scale, with the source point at the shape's origin:
// [0] horse, one column left and two rows up; [1] horse, two columns left and one row up;
// [2] straight, pointing up, its rectangle (rectArrow3) as long as the move.
// rotationDegrees is the straight arrow's angle counter-clockwise with y up (360 for a move up
// the board, 270 to the right); the node turns by the same amount on screen.
class ChessLessonArrow : public vx::Node {
public:
    // marker: the pool's marker of this copy (null outside a pool).
    ChessLessonArrow(GamePlayBoardView& board, NxSdk::NxObjectPoolItem* marker);
    ~ChessLessonArrow() override;

    void LoadArrow(int colFrom, int rowFrom, int colTo, int rowTo, bool isKnight, int index, bool isViewOnly,
                   ChessArrowAction aAction);
    void ButtonArrowClickListener();
    // Back to the pool: label visible again, back under its shape, nothing in use.
    void OnGiveBack();

    std::array<vx::Node*, 3> goArrows{};
    std::array<vx::Node*, 3> goNumbers{};
    std::array<NxSdk::NxText*, 3> txtNumbers{};
    std::vector<vx::Button*> goButtons;
    vx::Node* rectArrow3 = nullptr;
    vx::Node* tranNumberParent = nullptr;
    ChessArrowAction arrowAction = ChessArrowAction::LESSON;
    int turnIndex = -1;
    vx::Node* tranParent = nullptr;
    vx::Node* tranArrow = nullptr;
    vx::Node* tranNumber = nullptr;
    float rotationDegrees = 0;
    ChessArrowListener* listener = nullptr;

    // The label positions under their shapes.
    std::array<vx::Vec2, 3> numberPositions{};

protected:
    void OnActiveChanged(bool active) override;

private:
    bool LabelOutside() const;

    GamePlayBoardView& board_;
    vx::Lifetime::Weak numberAlive_;
    std::vector<vx::Connection> connections_;
};

}  // namespace vexaquz
