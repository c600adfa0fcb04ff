/*
 * Displays one piece and carries out the moves and animations its ChessBase asks for. The node
 * itself holds the position, while the clips scale and fade the child "visual", so a clip can run
 * during a move without disturbing it. The piece changes parents as it goes: its board point at
 * rest, the top layer in flight, and the remembered real parent when it is put away. A move's
 * tween and timers share the owner moveWork_, which lets them be cancelled together.
 */
#include "board/view/ChessNode.h"

#include <algorithm>
#include <string>

#include "board/GamePlayManager.h"
#include "board/view/BoardLayout.h"
#include "board/view/GamePlayBoardView.h"
#include "board/view/TableItemNode.h"

namespace vexaquz {

namespace {

void ShowSprite(vx::ImageNode& image, const NxSdk::NxSprite& sprite) {
    image.SetTexture(sprite.texture);
    image.SetSource(sprite.source);
    image.SetPivot(sprite.pivot);
    image.SetNativeSize();
}

}  // namespace

ChessNode::ChessNode(ChessBase& chess, GamePlayBoardView& board)
    : vx::Node(std::string(chess.player == ChessPlayer::RED ? "red_" : "black_") +
               std::string(ChessTypeCode(chess.type)) + (chess.isUp ? "_up" : "")),
      chess_(chess),
      board_(board),
      animator_(board.Scheduler(), board.Tweens()),
      moveWork_(std::make_unique<vx::Lifetime>()) {
    SetSize({BoardLayout::PIECE, BoardLayout::PIECE});
    visual_ = &Add<vx::Node>("visual");
    imgChess_ = &visual_->Add<vx::ImageNode>("imgChess");
    imgChess_->SetSize({BoardLayout::PIECE_IMAGE, BoardLayout::PIECE_IMAGE});
    imgText_ = &visual_->Add<vx::ImageNode>("imgText");
    imgText_->SetActive(false);
    BuildClips();
    clipEnd_ = animator_.onClipEnd.Connect([this](const std::string& clip) {
        if (clip != "Hide" || !hideDone_) return;
        // The callback is moved out and cleared before it runs, so it can start another hide
        // without its new callback being wiped afterwards.
        std::function<void()> done = std::move(hideDone_);
        hideDone_ = nullptr;
        done();
    });
}

ChessNode::~ChessNode() = default;

void ChessNode::BuildClips() {
    vx::Node& v = *visual_;
    animator_.AddClip("Idle").Scale(v, {1, 1}, 0.08, vx::Ease::OutQuad);
    animator_.AddClip("Selected").Scale(v, {LIFT, LIFT}, 0.14, vx::Ease::OutBack);
    animator_.AddClip("UnSelected").Scale(v, {1, 1}, 0.1, vx::Ease::OutQuad);
    animator_.AddClip("Move").Scale(v, {LIFT + 0.04F, LIFT + 0.04F}, 0.1, vx::Ease::OutQuad);
    animator_.AddClip("EndMove").Scale(v, {1, 1}, 0.16, vx::Ease::OutBack);
    // Hide leaves the visual enlarged and at zero opacity. SetShown(true) restores only the
    // opacity; AttachToRealParent restores both.
    animator_.AddClip("Hide")
        .Scale(v, {1.35F, 1.35F}, 0.3, vx::Ease::OutQuad)
        .Fade(v, 0, 0.3, vx::Ease::InQuad);
}

void ChessNode::LoadChess(const NxSdk::NxSprite& body, const NxSdk::NxSprite* glyph, vx::Color glyphTint,
                          vx::Vec2 posText) {
    ShowSprite(*imgChess_, body);
    hasGlyph_ = glyph != nullptr;
    if (glyph) {
        ShowSprite(*imgText_, *glyph);
        imgText_->SetPosition(posText);
        glyphTint_ = glyphTint;
    }
    // A glyph shows only if the piece has one and text is switched on. The two flags are kept
    // apart, so SetTextShown and a reload may come in either order.
    imgText_->SetActive(hasGlyph_ && textShown_);
    ApplyTints();
}

void ChessNode::LoadChessUp(const NxSdk::NxSprite& body) {
    ShowSprite(*imgChess_, body);
    hasGlyph_ = false;
    imgText_->SetActive(false);
    ApplyTints();
}

// The glyph's own tint is kept in glyphTint_, so grey can be switched on and off without loading
// the pictures again.
void ChessNode::ApplyTints() {
    const vx::Color tint = gray_ ? GRAY : vx::Color::White();
    imgChess_->SetTint(tint);
    imgText_->SetTint(glyphTint_.Modulate(tint));
}

// Takes the current parent as the piece's home, so it must be called while the piece is there,
// before it is attached elsewhere.
void ChessNode::RememberRealParent() {
    realParent_ = Parent();
    SetActive(false);
}

void ChessNode::SetShown(bool shown) {
    if (shown) visual_->SetOpacity(1);
    SetActive(shown);
}

void ChessNode::SetGray(bool gray) {
    gray_ = gray;
    ApplyTints();
}

void ChessNode::SetTextShown(bool shown) {
    textShown_ = shown;
    imgText_->SetActive(hasGlyph_ && shown);
}

void ChessNode::ResetScale() {
    SetScale(1.0F);
    visual_->SetScale(1.0F);
}

void ChessNode::PlayTrigger(std::string_view trigger) {
    animator_.SetTrigger(trigger);
}

void ChessNode::PlayHide(std::function<void()> done) {
    hideDone_ = std::move(done);
    // If the trigger is refused, no clip end will follow, so the callback runs at once and the
    // caller is not left waiting.
    if (!animator_.SetTrigger("Hide") && hideDone_) {
        std::function<void()> now = std::move(hideDone_);
        hideDone_ = nullptr;
        now();
    }
}

void ChessNode::AttachToPoint(TableItem& item) {
    GamePlayBoardView::Reparent(*this, board_.PointNode(item), false);
    SetPosition({0, 0});
}

void ChessNode::AttachToTopLayer() {
    GamePlayBoardView::Reparent(*this, board_.TopLayer(), true);
}

void ChessNode::AttachToRealParent() {
    // Pending work is ended first; a tween or a delayed settle would otherwise move the piece
    // after its return. A waiting hide callback is dropped without being called.
    EndMoveWork();
    animator_.Stop();
    hideDone_ = nullptr;
    if (realParent_) GamePlayBoardView::Reparent(*this, *realParent_, false);
    SetActive(false);
    SetPosition({0, 0});
    SetScale(1.0F);
    visual_->SetScale(1.0F);
    visual_->SetOpacity(1);
}

void ChessNode::BringToFront() {
    SetAsLastSibling();
}

// Measured in layout units, not squares: two columns and one row apart is the root of 152² + 76²,
// about 170.
float ChessNode::DistanceBetween(const TableItem& from, const TableItem& to) const {
    return (BoardLayout::Point(from.x, from.y) - BoardLayout::Point(to.x, to.y)).Length();
}

void ChessNode::EndMoveWork() {
    board_.Tweens().KillOwner(*moveWork_, false);
    board_.Scheduler().CancelOwner(*moveWork_);
    // A fresh owner separates the next move's tween and timers from the ones just cancelled.
    moveWork_ = std::make_unique<vx::Lifetime>();
}

void ChessNode::StartMove(TableItem& to, double seconds) {
    EndMoveWork();
    // The target is expressed in the top layer's space, so the piece must already be attached
    // there when the move starts.
    const vx::Vec2 target = board_.TopLayer().WorldToLocal(board_.PointNode(to).WorldPosition());
    board_.Tweens()
        .Move(*this, target, seconds)
        .SetEase(vx::Ease::OutQuad)
        .SetOwner(*moveWork_)
        .OnComplete([this, target] {
            SetPosition(target);
            chess_.OnMoveArrived();
        });
    // A move of 0.3 s reports its coming end at 0.26 s, arrives at 0.3 s and settles under its
    // point at 0.45 s. The max keeps the delay from going negative for moves shorter than 0.04 s.
    board_.Scheduler().After(*moveWork_, std::max(0.0, seconds - 0.04), [this] { chess_.OnEndMoveDue(); });
    board_.Scheduler().After(*moveWork_, seconds + 0.15, [this] { SettleUnderPoint(); });
}

// Runs from a timer, so the piece may have changed since the move began: one that is no longer
// live or has no point is left alone. The current itemNow is used, not the target of that move.
void ChessNode::SettleUnderPoint() {
    // A piece selected again meanwhile stays on top.
    if (!chess_.isLive || !chess_.itemNow || chess_.animState == "Selected") return;
    AttachToPoint(*chess_.itemNow);
}

// With complete the piece jumps to its current point; without it, it stays where the move was
// broken off, under the same parent.
void ChessNode::StopMove(bool complete) {
    EndMoveWork();
    if (complete && chess_.itemNow) AttachToPoint(*chess_.itemNow);
}

}  // namespace vexaquz
