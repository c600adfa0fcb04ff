// Hint arrows: shape, mirroring and rotation per move, the tip on the target, number label
// rules, buttons, and what giving the arrow back to its pool resets.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardViewFixture.h"
#include "board/view/BoardLayout.h"
#include "board/view/ChessLessonArrow.h"
#include "ui_kit/NxObjectPoolManager.h"
#include "ui_kit/NxText.h"

namespace vexaquz::test {
namespace {

// Counts requests for the hinted move, so a click that only sounds can be told from one that also
// asks for the move.
class ArrowListener : public ChessArrowListener {
public:
    void PuzzleArrowMove() override { ++moves; }
    int moves = 0;
};

class ChessLessonArrowTest : public BoardViewTest {
protected:
    // The base fixture has already built the view when this runs. The arrow is borrowed from a
    // pool rather than made directly, so that giving it back can be tested too.
    ChessLessonArrowTest() {
        pool =
            &view->ArrowLayer().Add<NxSdk::NxObjectPoolManager>("arrowPool", "arrow", view->ArrowTemplate());
        arrow = pool->BorrowObject<ChessLessonArrow>(&view->ArrowLayer());
        arrow->listener = &listener;
    }
    // Where the arrow's tip is on screen for the shape in use.
    vx::Vec2 Tip() const {
        const float s = BoardLayout::SPACING;
        if (arrow->tranArrow == arrow->goArrows[0]) return arrow->tranArrow->LocalToWorld({-s, -2 * s});
        if (arrow->tranArrow == arrow->goArrows[1]) return arrow->tranArrow->LocalToWorld({-2 * s, -s});
        const vx::Rect r = arrow->rectArrow3->LocalRect();
        return arrow->rectArrow3->LocalToWorld({r.x + r.w / 2, r.y});
    }
    vx::Vec2 PointAt(int x, int y) { return view->PointNode(*board().GetTableItem(x, y)).WorldPosition(); }
    // Half a unit absorbs the rounding of rotated coordinates and is tiny beside the spacing of
    // the points.
    static bool Near(vx::Vec2 a, vx::Vec2 b) {
        return std::fabs(a.x - b.x) < 0.5F && std::fabs(a.y - b.y) < 0.5F;
    }

    NxSdk::NxObjectPoolManager* pool = nullptr;
    ChessLessonArrow* arrow = nullptr;
    ArrowListener listener;
};

TEST_F(ChessLessonArrowTest, HorseArrowsPickTheirShapeAndMirrorTowardTheTarget) {
    struct Case {
        int fc, fr, tc, tr;
        int shape;
        vx::Vec2 scale;
    };
    // Shape 0 is for moves of two ranks, shape 1 for moves of two files. Unmirrored they point
    // left and toward higher ranks, so x is -1 when the target is to the right and y is -1 when it
    // is on a lower rank. From (4,5) to (6,4) is two files right and one rank down: shape 1, {-1,
    // -1}.
    const Case cases[] = {
        {1, 0, 2, 2, 0, {-1, 1}},  {2, 2, 0, 1, 1, {1, -1}},  {4, 5, 3, 7, 0, {1, 1}},
        {4, 5, 6, 4, 1, {-1, -1}}, {4, 5, 5, 3, 0, {-1, -1}}, {4, 5, 2, 6, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        arrow->LoadArrow(c.fc, c.fr, c.tc, c.tr, true, -9, false, ChessArrowAction::PUZZLE);
        const std::string name =
            std::to_string(c.fc) + std::to_string(c.fr) + std::to_string(c.tc) + std::to_string(c.tr);
        ASSERT_EQ(arrow->tranArrow, arrow->goArrows[static_cast<size_t>(c.shape)]) << name;
        EXPECT_EQ(arrow->tranArrow->Scale(), c.scale) << name;
        EXPECT_TRUE(arrow->tranArrow->ActiveSelf()) << name;
        // The same arrow is loaded again for each case without being given back, so this also
        // checks that the shape of the previous case was switched off.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(arrow->goArrows[i]->ActiveSelf(), i == static_cast<size_t>(c.shape)) << name;
        EXPECT_TRUE(Near(arrow->WorldPosition(), PointAt(c.fc, c.fr))) << name;
        EXPECT_TRUE(Near(Tip(), PointAt(c.tc, c.tr))) << name;
    }
}

TEST_F(ChessLessonArrowTest, StraightArrowTurnsTowardTheTargetAndSpansTheMove) {
    struct Case {
        int fc, fr, tc, tr;
        float degrees;
    };
    // The straight arrow is drawn pointing up and positive angles turn it left: 360 is up, 270
    // right, 180 down and 450, which is 360 + 90, left. The raw angle is compared, so 0 would not
    // pass for 360.
    const Case cases[] = {
        {0, 0, 0, 5, 360},
        {0, 0, 4, 0, 270},
        {4, 9, 4, 2, 180},
        {8, 3, 1, 3, 450},
    };
    for (const Case& c : cases) {
        arrow->LoadArrow(c.fc, c.fr, c.tc, c.tr, false, -9, false, ChessArrowAction::PUZZLE);
        EXPECT_EQ(arrow->tranArrow, arrow->goArrows[2]);
        EXPECT_NEAR(arrow->rotationDegrees, c.degrees, 1e-3);
        const float length = (PointAt(c.tc, c.tr) - PointAt(c.fc, c.fr)).Length();
        EXPECT_NEAR(arrow->rectArrow3->Size().y, length, 1e-3);
        EXPECT_TRUE(Near(Tip(), PointAt(c.tc, c.tr))) << c.degrees;
    }
}

TEST_F(ChessLessonArrowTest, PuzzleHintShowsNoNumberAndNoButton) {
    // The number argument is -9 and the button flag false, which together leave the bare arrow.
    arrow->LoadArrow(1, 0, 2, 2, true, -9, false, ChessArrowAction::PUZZLE);
    EXPECT_FALSE(arrow->tranNumber->ActiveSelf());
    for (vx::Button* button : arrow->goButtons)
        EXPECT_FALSE(button->ActiveSelf());
}

TEST_F(ChessLessonArrowTest, NumberLabelStaysUprightFollowsVisibilityAndReturnsOnGiveBack) {
    arrow->LoadArrow(0, 0, 4, 0, false, 2, true, ChessArrowAction::LESSON);
    vx::Node* label = arrow->tranNumber;
    // Index 2 is the straight shape. The number passed, also 2, counts from zero, so the label
    // reads "3".
    ASSERT_EQ(label, arrow->goNumbers[2]);
    EXPECT_EQ(label->Parent(), &view->ArrowNumberLayer());
    // The arrow itself is turned by 270 degrees here; the label stays upright because it has been
    // moved out to the number layer.
    EXPECT_EQ(label->Rotation(), 0);
    EXPECT_TRUE(label->ActiveSelf());
    EXPECT_EQ(arrow->txtNumbers[2]->Text(), "3");
    // It stays where it was drawn on the arrow: half-way along the move.
    EXPECT_TRUE(Near(label->WorldPosition(), (PointAt(0, 0) + PointAt(4, 0)) * 0.5F));

    // Since the label is no longer a child of the arrow, hiding the arrow does not hide it by
    // itself, so SetActive has to pass the state on.
    arrow->SetActive(false);
    EXPECT_FALSE(label->ActiveSelf());
    arrow->SetActive(true);
    EXPECT_TRUE(label->ActiveSelf());

    // View-only: the button is there; a lesson arrow's click only sounds.
    EXPECT_TRUE(arrow->goButtons[2]->ActiveInHierarchy());
    arrow->goButtons[2]->Click();
    EXPECT_EQ(listener.moves, 0);
    EXPECT_EQ(sounds.Count("buttonclick_1"), 1);

    // Giving back must undo the move to the other layer: the label returns under its shape,
    // switched on, and the pointers to the shape and label in use are cleared for the next
    // borrower.
    pool->GiveBackObject(*arrow);
    EXPECT_EQ(label->Parent(), arrow->rectArrow3);
    EXPECT_TRUE(label->ActiveSelf());
    EXPECT_EQ(arrow->tranArrow, nullptr);
    EXPECT_EQ(arrow->tranNumber, nullptr);
    EXPECT_FALSE(arrow->ActiveSelf());
    EXPECT_EQ(view->ArrowNumberLayer().ChildCount(), 0u);
}

TEST_F(ChessLessonArrowTest, PuzzleArrowClickAsksForTheHintedMove) {
    arrow->LoadArrow(0, 0, 0, 5, false, 0, true, ChessArrowAction::PUZZLE);
    arrow->goButtons[2]->Click();
    EXPECT_EQ(listener.moves, 1);
    // A move off the board draws nothing.
    arrow->LoadArrow(0, 0, 0, 12, false, 0, true, ChessArrowAction::PUZZLE);
    EXPECT_FALSE(arrow->ActiveSelf());
}

}  // namespace
}  // namespace vexaquz::test
