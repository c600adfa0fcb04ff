/*
 * Builds three arrow shapes once, all hidden, and for each move shows the one that fits, placed on
 * the source point and mirrored or turned toward the target. If tranNumberParent is set before
 * LoadArrow, the shape's number label is moved out to that node, so it no longer follows the
 * arrow's visibility or lifetime by itself. OnGiveBack, OnActiveChanged and the destructor make up
 * for this. OnGiveBack must run before another shape is chosen, and LoadArrow sees to that when an
 * arrow is still in use.
 */
#include "board/view/ChessLessonArrow.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "board/GamePlayManager.h"
#include "board/view/BoardArt.h"
#include "board/view/BoardLayout.h"
#include "board/view/BoardTextures.h"
#include "board/view/GamePlayBoardView.h"
#include "board/view/TableItemNode.h"
#include "ui_kit/NxObjectPoolItem.h"
#include "ui_kit/NxText.h"

namespace vexaquz {

namespace {

constexpr vx::Color ARROW_TINT{255, 128, 24, 215};
constexpr vx::Color SHADOW_TINT{40, 16, 4, 70};
constexpr float PI = 3.14159265358979F;

vx::Node& MakeNumber(vx::Node& parent, const BoardTextures& textures, NxSdk::NxText*& text) {
    auto& number = parent.Add<vx::Node>("number");
    number.SetSize({40, 40});
    auto& badge = number.Add<vx::ImageNode>("badge");
    badge.SetTexture(textures.countBadge);
    badge.SetSize({40, 40});
    text = &number.Add<NxSdk::NxText>("txtNumber");
    text->SetSize({40, 40});
    text->SetFontSize(24);
    text->SetAlign(vx::TextAlign::Center);
    text->SetVAlign(vx::TextVAlign::Middle);
    text->SetRichText(false);
    return number;
}

// A picture whose pixel `origin` lands on the node's origin, with a soft shadow under it.
vx::Node& MakeKnightShape(vx::Node& parent, const char* name, const std::shared_ptr<vx::Texture>& texture,
                          vx::Vec2 origin, vx::Vec2 size) {
    auto& shape = parent.Add<vx::Node>(name);
    // The pivot is a fraction of the node's size while origin is in picture pixels, so size has to
    // match the picture's pixel size. An origin of 102 in a width of 136, for instance, gives
    // 0.75. An empty size falls back to the middle.
    const vx::Vec2 pivot{size.x > 0 ? origin.x / size.x : 0.5F, size.y > 0 ? origin.y / size.y : 0.5F};
    for (int layer = 0; layer < 2; ++layer) {
        auto& image = shape.Add<vx::ImageNode>(layer == 0 ? "shadow" : "image");
        image.SetTexture(texture);
        image.SetSize(size);
        image.SetPivot(pivot);
        image.SetPosition(layer == 0 ? vx::Vec2{3, 4} : vx::Vec2{0, 0});
        image.SetTint(layer == 0 ? SHADOW_TINT : ARROW_TINT);
    }
    return shape;
}

}  // namespace

ChessLessonArrow::ChessLessonArrow(GamePlayBoardView& board, NxSdk::NxObjectPoolItem* marker)
    : vx::Node("arrow"), board_(board) {
    const BoardTextures& textures = board.Textures();
    const float s = BoardLayout::SPACING;
    for (int i = 0; i < 2; ++i) {
        // With a spacing of 76 the shapes measure 136 x 212 and 212 x 136: the one-by-two step of
        // the horse plus 60 units for the stroke and head around its end points.
        const vx::Vec2 size{static_cast<float>(i + 1) * s + 60, static_cast<float>(2 - i) * s + 60};
        goArrows[i] = &MakeKnightShape(*this, i == 0 ? "arrow1" : "arrow2", textures.knightArrows[i],
                                       textures.knightOrigins[i], size);
    }
    numberPositions[0] = {0, -s};  // at the horse's leg
    numberPositions[1] = {-s, 0};

    goArrows[2] = &Add<vx::Node>("arrow3");
    rectArrow3 = &goArrows[2]->Add<vx::Node>("rectArrow3");
    // The pivot at the bottom centre holds the source end in place, so a new length grows toward
    // the target and a rotation turns about the source point.
    rectArrow3->SetPivot({0.5F, 1.0F});
    rectArrow3->SetSize({static_cast<float>(BoardArt::ARROW_WIDTH), s});
    for (int layer = 0; layer < 2; ++layer) {
        const vx::Color tint = layer == 0 ? SHADOW_TINT : ARROW_TINT;
        const vx::Vec2 offset = layer == 0 ? vx::Vec2{3, 4} : vx::Vec2{0, 0};
        auto& shaft = rectArrow3->Add<vx::ImageNode>(layer == 0 ? "shaftShadow" : "shaft");
        shaft.SetTexture(textures.arrowShaft);
        // The top inset ends the shaft 8 units inside the head, which leaves no gap at the joint.
        // Adding the offset on one side and subtracting it on the other shifts the shadow without
        // changing its size.
        shaft.SetStretch(
            true, {offset.x, static_cast<float>(BoardArt::ARROW_HEAD) - 8 + offset.y, -offset.x, -offset.y});
        shaft.SetTint(tint);
        auto& head = rectArrow3->Add<vx::ImageNode>(layer == 0 ? "headShadow" : "head");
        head.SetTexture(textures.arrowHead);
        // Anchored to the top edge, the head stays at the target end whatever length LoadArrow
        // gives the rectangle.
        head.SetAnchor({0.5F, 0});
        head.SetPivot({0.5F, 0});
        head.SetPosition(offset);
        head.SetSize({46, static_cast<float>(BoardArt::ARROW_HEAD)});
        head.SetTint(tint);
    }
    numberPositions[2] = {0, 0};

    for (int i = 0; i < 3; ++i) {
        // The straight arrow's label and button hang under the rectangle, not the shape node, so
        // that they follow its length.
        vx::Node& shapeParent = i == 2 ? *rectArrow3 : *goArrows[i];
        goNumbers[i] = &MakeNumber(shapeParent, textures, txtNumbers[i]);
        goNumbers[i]->SetPosition(numberPositions[i]);
        // A click area over the arrow's end.
        auto& button = shapeParent.Add<vx::Button>("button");
        button.SetSize({64, 64});
        // Zero alpha leaves the button unseen over the arrow while it still takes up its click
        // area.
        button.SetTint({255, 255, 255, 0});
        if (i == 2) {
            button.SetAnchor({0.5F, 0});
            button.SetPosition({0, 24});
        } else {
            // These are the unmirrored targets, {-76, -152} and {-152, -76}. Being children of the
            // shape, the buttons are mirrored along with it.
            button.SetPosition(i == 0 ? vx::Vec2{-s, -2 * s} : vx::Vec2{-2 * s, -s});
        }
        connections_.push_back(button.AddClickListener([this] { ButtonArrowClickListener(); }));
        button.SetActive(false);
        goButtons.push_back(&button);
        goArrows[i]->SetActive(false);
    }
    if (marker) connections_.push_back(marker->onGiveBack.Connect([this] { OnGiveBack(); }));
}

ChessLessonArrow::~ChessLessonArrow() {
    // A label lent to the number layer goes with the arrow.
    if (LabelOutside()) tranNumber->Detach();
}

// The life check comes before the ancestor test, which would otherwise follow a pointer to a label
// destroyed with its other parent. numberAlive_ is set only when a label is lent.
bool ChessLessonArrow::LabelOutside() const {
    return tranNumber && numberAlive_.Alive() && !IsAncestorOf(*tranNumber);
}

// LoadArrow roadmap:
// Step 1. Number texts, action, parent. Step 2. Everything hidden, buttons when view-only.
// Step 3. Onto the source point. Step 4. Horse: the shape for its width, mirrored toward the
// target. Step 5. Straight: as long as the move, turned toward the target.
// Step 6. The label into the number layer, upright; the arrow shown.
void ChessLessonArrow::LoadArrow(int colFrom, int rowFrom, int colTo, int rowTo, bool isKnight, int index,
                                 bool isViewOnly, ChessArrowAction aAction) {
    // Without this, tranNumber would be overwritten below and the earlier label would be left
    // behind in the number layer.
    if (tranArrow) OnGiveBack();
    turnIndex = index;
    // The index counts from 0 and the label from 1, so index 0 reads "1". A negative index means
    // no number; the last line of this method hides the label then.
    for (NxSdk::NxText* text : txtNumbers)
        text->SetText(std::to_string(index + 1));
    arrowAction = aAction;
    tranParent = Parent();

    for (vx::Node* shape : goArrows)
        shape->SetActive(false);
    for (vx::Node* number : goNumbers)
        number->SetRotation(0);
    for (vx::Button* button : goButtons)
        button->SetActive(isViewOnly);

    const GamePlayManager& rules = board_.Board();
    TableItem* source = rules.GetTableItem(colFrom, rowFrom);
    TableItem* target = rules.GetTableItem(colTo, rowTo);
    // A point off the board or a move onto itself shows nothing. No shape has been chosen yet, so
    // there is no label to bring back.
    if (!source || !target || source == target) {
        SetActive(false);
        return;
    }
    SetWorldPosition(board_.PointNode(*source).WorldPosition());
    SetRotation(0);

    const vx::Vec2 from = BoardLayout::Point(source->x, source->y);
    const vx::Vec2 to = BoardLayout::Point(target->x, target->y);
    int shapeIndex = 2;
    if (isKnight) {
        shapeIndex = std::abs(colTo - colFrom) > 1 ? 1 : 0;
        // The shapes point left and up, so a target to the right flips x and one on a lower row
        // flips y. From (1, 0) to (2, 2) the column distance of 1 picks shape 0 with scale {-1,
        // 1}.
        goArrows[shapeIndex]->SetScale({colTo < colFrom ? 1.0F : -1.0F, rowTo < rowFrom ? -1.0F : 1.0F});
        goArrows[shapeIndex]->SetRotation(0);
        rotationDegrees = 0;
    } else {
        const float length = (to - from).Length();
        rectArrow3->SetSize({static_cast<float>(BoardArt::ARROW_WIDTH), length});
        // Board rows grow upward: the angle is taken with y up, as the layout's shapes expect.
        rotationDegrees = std::atan2(from.y - to.y, to.x - from.x) * 180.0F / PI + 270.0F;
        // The added 270 makes up for a shape that points up, not right. A move to the left gives
        // 180 + 270 = 450, and the rotation of -450 is a quarter turn to the left on screen.
        goArrows[2]->SetScale(1.0F);
        goArrows[2]->SetRotation(-rotationDegrees);
    }
    tranArrow = goArrows[shapeIndex];
    tranNumber = goNumbers[shapeIndex];
    tranArrow->SetActive(true);

    if (tranNumberParent) {
        numberAlive_ = tranNumber->Life().Watch();
        GamePlayBoardView::Reparent(*tranNumber, *tranNumberParent, true);
        // Clears what the label took over from a turned or mirrored shape, which would leave the
        // digits tilted or reversed.
        tranNumber->SetRotation(0);
        tranNumber->SetScale(1.0F);
    }
    SetActive(true);
    // Has to follow SetActive, which ActiveInHierarchy depends on. A lent label is outside the
    // arrow's subtree and would show even under a hidden parent of the arrow.
    tranNumber->SetActive(ActiveInHierarchy() && turnIndex >= 0);
}

void ChessLessonArrow::OnActiveChanged(bool active) {
    // Applies to lent labels only; one still under its shape is hidden together with the arrow.
    if (tranNumber && numberAlive_.Alive()) tranNumber->SetActive(active && turnIndex >= 0);
}

void ChessLessonArrow::OnGiveBack() {
    for (int i = 0; i < 3; ++i) {
        vx::Node* number = goNumbers[i];
        // Only the label in use can have been moved, and its index tells which shape it belongs
        // under.
        if (number != tranNumber) continue;
        if (LabelOutside()) GamePlayBoardView::Reparent(*number, i == 2 ? *rectArrow3 : *goArrows[i], false);
        number->SetPosition(numberPositions[i]);
        number->SetRotation(0);
        number->SetActive(true);
    }
    // Cleared after the loop, because LabelOutside and the comparison there still need them.
    tranArrow = nullptr;
    tranNumber = nullptr;
    numberAlive_ = {};
}

void ChessLessonArrow::ButtonArrowClickListener() {
    board_.Board().PlaySound("buttonclick_1");
    // Both kinds of arrow make the click sound, but only a puzzle arrow with a listener plays the
    // move.
    if (arrowAction == ChessArrowAction::PUZZLE && listener) listener->PuzzleArrowMove();
}

}  // namespace vexaquz
