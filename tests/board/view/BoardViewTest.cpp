// The board's display: styles applied to a live board, piece presentation and the move's
// timing, tray rows with their overflow markers, the state cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BoardViewFixture.h"
#include "board/view/ChessBootyNode.h"
#include "board/view/ChessNode.h"
#include "board/view/StateAnimator.h"
#include "ui_kit/NxText.h"

namespace vexaquz::test {
namespace {

// Ranks are listed from rank 9 down to rank 0, so the first row ends up on a9 to i9 and the last
// on a0 to i0. Capitals are red pieces, small letters black, digits empty points: "1C5C1" is 1 + 1
// + 5 + 1 + 1 = 9 files, with red cannons on b2 and h2. The final w gives red the move.
const char* const START_FEN = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

// Identifies an image's texture by pointer against the five sprites of one style, so a texture of
// another style with an equal name still comes out as "<other>". The result refers to a static
// string or to a name inside the style, so the style has to outlive it.
const std::string& TextureName(const vx::ImageNode& image, const ChessResource& style) {
    static const std::string none = "<none>";
    static const std::string other = "<other>";
    const auto* t = image.GetTexture().get();
    if (!t) return none;
    for (const NxSdk::NxSprite* s : {&style.sprTable, &style.sprChessRed, &style.sprChessBlack,
                                     &style.sprNoneRed, &style.sprNoneBlack}) {
        if (s->texture.get() == t) return s->name;
    }
    return other;
}

TEST_F(BoardViewTest, StyleArrivingTwiceLeavesTheBoardInTheSecond) {
    auto first = MakeStyle("first");
    auto second = MakeStyle("second!");
    second->musicBG = "battle";
    second->outlineSetting = {true, {1, 1, 1, 1}, 0.5F};
    second->underlaySetting.underlayActive = true;
    // Two answers are queued for the single load below, and every later check is made against the
    // second, so anything left over from the first style fails it.
    styles.answers = {first, second};
    styles.glyphSets = {MakeGlyphs("first_glyphs"), MakeGlyphs("second!_glyphs")};
    view->LoadChessResource("Chess/second!", "Background/default1");
    Start(START_FEN);

    EXPECT_EQ(view->chessResource, second);
    EXPECT_EQ(TextureName(*view->imgTable, *second), "second!_table");
    ChessNode& redRook = view->PieceNode(*At("a0").chess);
    ChessNode& blackRook = view->PieceNode(*At("a9").chess);
    EXPECT_EQ(TextureName(redRook.Body(), *second), "second!_red");
    EXPECT_EQ(TextureName(blackRook.Body(), *second), "second!_black");
    // Index 4 is the rook's place among the red glyphs. Comparing with glyphSets[1] shows that the
    // glyph came from the set belonging to the second style.
    EXPECT_EQ(redRook.Glyph().GetTexture(), styles.glyphSets[1]->sprChessReds[4].texture);
    EXPECT_EQ(redRook.Glyph().Position(), (vx::Vec2{0, 2}));
    EXPECT_TRUE(redRook.Glyph().ActiveInHierarchy());
    EXPECT_EQ(Node("e5").imgCanMove->Tint(), second->cCanMove);
    // The selection mark shares the can-move colour, while the two last-move marks take separate
    // ones: cLastMove1 for the point reached and cLastMove2 for the dot on the point left.
    EXPECT_EQ(Node("e5").imgSelected->Tint(), second->cCanMove);
    EXPECT_EQ(Node("e5").imgAttack->Tint(), second->cAttack);
    EXPECT_EQ(Node("e5").imgLastMove->Tint(), second->cLastMove1);
    EXPECT_EQ(Node("e5").imgLastMoveDot->Tint(), second->cLastMove2);
    // The title takes the style's colour and its text settings.
    EXPECT_EQ(view->txtTable->GetColor(), second->cName);
    // Asserted rather than expected, because the next lines dereference the material.
    ASSERT_NE(view->txtTable->Material(), nullptr);
    EXPECT_TRUE(view->txtTable->Material()->outline);
    EXPECT_EQ(view->txtTable->Material()->outlineColor, vx::Color::White());
    EXPECT_TRUE(view->txtTable->Material()->underlay);
    // One label from each number row stands for the whole row; both take the same colour as the
    // title.
    EXPECT_EQ(view->txtNumberTops[3]->GetColor(), second->cName);
    EXPECT_EQ(view->txtNumberBottoms[3]->GetColor(), second->cName);
    EXPECT_EQ(sounds.music, std::vector<std::string>{"battle"});
}

TEST_F(BoardViewTest, StyleWithoutFaceUpBodiesShowsEveryPieceFaceDown) {
    // The false argument builds a style without face-up bodies. Both kings stand face up in the
    // start position, yet they have to fall back to the face-down body of their own colour.
    auto plain = MakeStyle("plain", false);
    styles.answers = {plain};
    view->LoadChessResource("Chess/plain", "Background/default1");
    Start(START_FEN);
    EXPECT_EQ(TextureName(view->PieceNode(*At("e0").chess).Body(), *plain), "plain_none_red");
    EXPECT_EQ(TextureName(view->PieceNode(*At("e9").chess).Body(), *plain), "plain_none_black");
}

TEST_F(BoardViewTest, BackgroundPictureShowsOnlyWhenTheStyleHasNone) {
    auto background = std::make_shared<BackgroundResource>();
    background->name = "Background/wood";
    background->sprBackground = FakeSprite(750, 1334, "bg");
    styles.background = background;
    // No style answer is queued here, so the style in use brings no picture and the separately
    // loaded background is shown, untinted.
    view->LoadChessResource("Chess/default", "Background/wood");
    EXPECT_EQ(view->imgBackground->GetTexture(), background->sprBackground.texture);
    EXPECT_EQ(view->imgBackground->Tint(), vx::Color::White());

    auto own = MakeStyle("own");
    own->sprBackground = FakeSprite(750, 1334, "own_bg");
    styles.answers = {own};
    // The same background is asked for again, so the only difference from the first load is that
    // the style now has its own picture, and that one wins.
    view->LoadChessResource("Chess/own", "Background/wood");
    EXPECT_EQ(view->imgBackground->GetTexture(), own->sprBackground.texture);
}

TEST_F(BoardViewTest, SelectionLiftsThePieceIntoTheTopLayerAndLettingGoPutsItBack) {
    Start(START_FEN);
    ChessNode& cannon = view->PieceNode(*At("h2").chess);
    EXPECT_EQ(cannon.Parent(), &Node("h2"));
    // Selecting changes the piece's parent but not its place on screen: the world position must
    // still equal that of its point, otherwise the piece would jump when tapped.
    Tap("h2");
    EXPECT_EQ(cannon.Parent(), &view->TopLayer());
    EXPECT_EQ(cannon.WorldPosition(), Node("h2").WorldPosition());
    EXPECT_TRUE(Node("h2").imgSelected->ActiveSelf());
    StepSeconds(0.3);
    // The lift scales the inner visual node and not the piece node itself. It is animated, hence
    // the 0.3 s of stepping before the scale is read.
    EXPECT_NEAR(cannon.Visual().Scale().x, ChessNode::LIFT, 1e-3);
    Tap("h2");
    EXPECT_EQ(cannon.Parent(), &Node("h2"));
    EXPECT_FALSE(Node("h2").imgSelected->ActiveSelf());
    StepSeconds(0.3);
    EXPECT_NEAR(cannon.Visual().Scale().x, 1, 1e-3);
    // Selecting and letting go are two taps, but together they make one click sound.
    EXPECT_EQ(sounds.Count("buttonclick_1"), 1);
}

TEST_F(BoardViewTest, MoveGlidesLandsAndSettlesOnItsTimes) {
    // Red rook on a0, red king on e0 and black king on d9, with the a file empty, so the rook can
    // run its full length.
    Start("3k5/9/9/9/9/9/9/9/9/R3K4 w");
    ChessNode& rook = view->PieceNode(*At("a0").chess);
    Tap("a0");
    Tap("a9");
    ChessBase& chess = rook.Chess();
    // The duration is computed from distance: nine ranks of 76 units each, 684 units in all.
    const double t = ChessBase::MoveDuration(9 * 76);
    EXPECT_NEAR(chess.moveDuration, t, 1e-6);
    EXPECT_EQ(rook.Parent(), &view->TopLayer());
    EXPECT_EQ(sounds.Count("move_slide"), 1);

    // Half-way it is between the two points; the landing cue comes 0.04 s before arrival.
    StepSeconds(t / 2);
    // World y gets smaller toward rank 9, so a rook under way up the file lies below a0's value
    // and above a9's.
    const float y = rook.WorldPosition().y;
    EXPECT_LT(y, Node("a0").WorldPosition().y);
    EXPECT_GT(y, Node("a9").WorldPosition().y);
    EXPECT_EQ(sounds.Count("move_place"), 0);
    // Together with the first half this stops at t - 0.04 - 1/60, one frame short of the landing
    // cue. Three frames later the time is about t - 0.007, past the cue but before arrival, and
    // three more bring it to about t + 0.043, past arrival.
    StepSeconds(t / 2 - 0.04 - 1.0 / 60);
    EXPECT_TRUE(chess.isMoving);
    Step(3);
    EXPECT_EQ(sounds.Count("move_place"), 1);
    Step(3);
    EXPECT_FALSE(chess.isMoving);
    EXPECT_EQ(rook.WorldPosition(), Node("a9").WorldPosition());
    EXPECT_TRUE(Node("a9").imgLastMove->ActiveSelf());
    EXPECT_TRUE(Node("a0").imgLastMoveDot->ActiveSelf());
    // Still drawn on top until t + 0.15 s, then under its point.
    EXPECT_EQ(rook.Parent(), &view->TopLayer());
    // Arrival has already passed, so 0.16 s more is certain to go beyond the 0.15 s for which the
    // piece stays on top.
    StepSeconds(0.16);
    EXPECT_EQ(rook.Parent(), &Node("a9"));
}

TEST_F(BoardViewTest, CapturedPieceLeavesOnArrivalAndNextMoveFinishesTheLastOne) {
    Start("r2k5/9/9/9/9/9/9/9/9/R3K4 w");
    ChessNode& taken = view->PieceNode(*At("a9").chess);
    Tap("a0");
    Tap("a9");
    EXPECT_TRUE(taken.ActiveSelf());  // still seen while the chariot glides
    // The capture is booked at arrival, not when the move is made, so the tray is still empty
    // here.
    EXPECT_TRUE(board().chessBooties.empty());
    // The reply comes before the chariot arrives: it lands at once and the capture is booked.
    ASSERT_TRUE(board().PuzzleAIMoveChess(SfsMove("d9d8")));
    ASSERT_EQ(board().chessBooties.size(), 1u);
    EXPECT_FALSE(taken.ActiveSelf());
    // A captured piece goes back to the parent it had before it was placed on the board.
    EXPECT_EQ(taken.Parent(), taken.RealParent());
    // The point a9 now holds the capturing rook. Being finished early, it is put under its point
    // at once, without the usual wait in the top layer.
    EXPECT_EQ(view->PieceNode(*At("a9").chess).Parent(), &Node("a9"));
    EXPECT_EQ(sounds.Count("capture"), 1);
}

TEST_F(BoardViewTest, TrayRowsHoldEntriesCountsAndOverflowMarkers) {
    Start(START_FEN);
    const char* codes[] = {"ROOK", "KNIGHT", "BISHOP", "GUARD", "CANNON", "PAWN"};
    for (bool red : {false, true}) {
        for (const char* code : codes)
            board().AddBooty({0, 0, red, false, code}, false);
    }
    // A second black rook equal to the first joins the existing entry and raises its count to 2.
    // The row therefore keeps six entries, and its marker stays hidden.
    board().AddBooty({0, 0, false, false, "ROOK"}, false);
    vx::Node& mine = *view->goMyBooty;
    vx::Node& theirs = *view->goEnemyBooty;
    EXPECT_EQ(mine.ChildCount(), 7u);  // six entries and the hidden marker
    EXPECT_FALSE(view->goMyBootyNone->ActiveSelf());
    // Captured black pieces lie in the own side's row, so the entry is looked up by the colour of
    // the piece and not by the side that took it.
    auto* rooks = dynamic_cast<ChessBootyNode*>(
        board().FindChessBooty(ChessPlayer::BLACK, ChessType::ROOK, false)->view);
    ASSERT_NE(rooks, nullptr);
    EXPECT_TRUE(rooks->goNumber->ActiveSelf());
    EXPECT_EQ(rooks->txtNumber->Text(), "2");
    EXPECT_EQ(rooks->goNumber->Position().y, ChessBootyNode::NUMBER_UP);
    EXPECT_EQ(rooks->Parent(), &mine);
    EXPECT_EQ(rooks->imgIcon->GetTexture(), view->chessResource->sprChessBlack.texture);

    // The seventh distinct entry of a side shows the row's marker: after six entries in the
    // own side's row, right after the newest entry in the other's.
    board().AddBooty({0, 0, false, true, "ROOK"}, false);
    board().AddBooty({0, 0, true, true, "ROOK"}, false);
    EXPECT_TRUE(view->goMyBootyNone->ActiveSelf());
    EXPECT_EQ(view->goMyBootyNone->SiblingIndex(), 6u);
    EXPECT_TRUE(view->goEnemyBootyNone->ActiveSelf());
    EXPECT_EQ(view->goEnemyBootyNone->SiblingIndex(), 1u);
    // The other side's row puts the newest entry in front, so child 0 is the rook just added and
    // the marker follows at index 1.
    auto* hiddenRook = dynamic_cast<ChessBootyNode*>(theirs.Child(0));
    ASSERT_NE(hiddenRook, nullptr);
    EXPECT_TRUE(hiddenRook->entry->realIsUp);
    EXPECT_EQ(hiddenRook->imgIcon->Tint(), ChessBootyNode::GRAY);
    EXPECT_EQ(hiddenRook->goNumber->Position().y, ChessBootyNode::NUMBER_DOWN);
    // Each row shows its six oldest entries from its own end (the own side's from the left,
    // the other's from the right), then the marker; the seventh entry is beyond the row.
    for (vx::Node* row : {&mine, &theirs}) {
        const bool fromRight = row == &theirs;
        vx::Node* marker = fromRight ? view->goEnemyBootyNone : view->goMyBootyNone;
        const vx::Rect r = row->LocalRect();
        const float left = row->LocalToWorld({r.x, 0}).x;
        const float right = row->LocalToWorld({r.x + r.w, 0}).x;
        // Measures from the end where the row begins, so one set of comparisons serves both rows.
        // In a row reaching from 0 to 600, x = 50 in the own row and x = 550 in the other both
        // give 50.
        const auto fromEnd = [&](const vx::Node* node) {
            const float x = node->WorldPosition().x;
            return fromRight ? right - x : x - left;
        };
        std::vector<float> entries;
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            // The marker is a child of the row like the entries, so it has to be left out: eight
            // children give seven distances.
            if (row->Child(i) != marker) entries.push_back(fromEnd(row->Child(i)));
        }
        ASSERT_EQ(entries.size(), 7u);
        // Child order differs between the rows, so the distances are sorted: [0] to [5] are the
        // visible entries and [6] the one pushed out beyond the row's width.
        std::sort(entries.begin(), entries.end());
        EXPECT_GT(entries[0], 0) << row->Name();
        EXPECT_LT(entries[5], fromEnd(marker)) << row->Name();
        EXPECT_LT(fromEnd(marker), right - left) << row->Name();
        EXPECT_GT(entries[6], right - left) << row->Name();
    }

    // A new position gives every entry back and hides the markers.
    ASSERT_TRUE(board().PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(START_FEN), false, true));
    // The one child left in each row is its marker, which stays there hidden and is not lent by
    // the pool.
    EXPECT_EQ(mine.ChildCount(), 1u);
    EXPECT_EQ(theirs.ChildCount(), 1u);
    EXPECT_FALSE(view->goMyBootyNone->ActiveSelf());
    EXPECT_FALSE(view->goEnemyBootyNone->ActiveSelf());
    for (NxSdk::NxObjectPoolItem* item : view->nxPoolBooty->Pool())
        EXPECT_FALSE(item->isUsing);
    // The pool lends the same copies again.
    const size_t copies = view->nxPoolBooty->Pool().size();
    board().AddBooty({0, 0, false, false, "ROOK"}, false);
    EXPECT_EQ(view->nxPoolBooty->Pool().size(), copies);
}

TEST_F(BoardViewTest, StateCueShowsItsWordAndHidesAtTheEnd) {
    StateAnimator& cue = *view->stateAnimator;
    EXPECT_FALSE(cue.ActiveSelf());
    // A cue with a word is shown and sounds at once; 2.5 s is enough for it to run out and hide by
    // itself.
    board().PlayStateAnim(StateAnimKey::WIN);
    EXPECT_TRUE(cue.ActiveSelf());
    EXPECT_EQ(cue.Label().Text(), StateAnimator::Word(StateAnimKey::WIN));
    EXPECT_EQ(sounds.Count("win"), 1);
    StepSeconds(2.5);
    EXPECT_FALSE(cue.ActiveSelf());
    // An attack has a sound but no display, so the cue node must stay hidden.
    board().PlayStateAnim(StateAnimKey::ATTACK);
    EXPECT_FALSE(cue.ActiveSelf());
    EXPECT_EQ(sounds.Count("capture"), 1);
    board().PlayStateAnim(StateAnimKey::LOSE);
    // Reporting the end by hand hides the cue immediately, with no time stepped after the start.
    board().OnAnimationDone();
    EXPECT_FALSE(cue.ActiveSelf());
}

TEST_F(BoardViewTest, FaceDownRevealHidesTheOldPieceWithItsAnimation) {
    // X is a red piece lying face down on a0, drawn with the red face-down body.
    Start("3k5/9/9/9/9/9/9/9/9/X3K4 w");
    ChessBase& hidden = *At("a0").chess;
    ChessNode& hiddenNode = view->PieceNode(hidden);
    EXPECT_EQ(TextureName(hiddenNode.Body(), *view->chessResource), "default_none_red");
    // No tap leads to this move, so the selected point and the turn are set by hand before the
    // lesson move is made.
    board().itemLastSelected = &At("a0");
    GamePlayManager::isMyTurn = false;
    board().LessonMoveChess(At("a5"), SfsPiece(0, 0, true, false, "ROOK"));
    StepSeconds(0.5);  // arrival: the reveal starts the hide animation
    // The piece on a5 is a different object from the one that started on a0: the old one glides
    // there and then gives way to it.
    ChessBase& revealed = *At("a5").chess;
    EXPECT_FALSE(revealed.isUp);
    EXPECT_EQ(view->PieceNode(revealed).Parent(), &Node("a5"));
    StepSeconds(0.5);  // the hide animation is over: the face-down piece is cleared
    EXPECT_FALSE(hiddenNode.ActiveSelf());
    EXPECT_EQ(hiddenNode.Parent(), hiddenNode.RealParent());
    EXPECT_EQ(hidden.itemNow, nullptr);
    std::string why;
    // After the swap the board's own consistency check must still hold; its explanation is printed
    // if it does not.
    EXPECT_TRUE(board().IsOk(&why)) << why;
}

}  // namespace
}  // namespace vexaquz::test
