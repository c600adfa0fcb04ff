#pragma once

#include <functional>
#include <memory>

#include "board/BoardHooks.h"
#include "board/ChessBase.h"
#include "common/NxPicture.h"
#include "runtime/Animator.h"
#include "runtime/ImageNode.h"
#include "runtime/Lifetime.h"
#include "runtime/Node.h"

namespace vexaquz {

class GamePlayBoardView;

// The display of one piece: body and glyph pictures inside a "visual" child that the clips
// scale and fade (lift when selected or moving, land, vanish), while the node itself carries
// the position and the parent (its point, the top layer, or its holder when out of play).
// The piece's rules decide; this node shows. Move: the node glides in the top layer to the
// new point, calls the piece back at t - 0.04 s (landing cue) and t (arrival), and settles
// under the new point at t + 0.15 s.
class ChessNode : public vx::Node, public ChessView {
public:
    ChessNode(ChessBase& chess, GamePlayBoardView& board);
    ~ChessNode() override;

    ChessBase& Chess() const { return chess_; }

    // Face up: body and, when there is one, glyph at posText (pictures at natural size).
    void LoadChess(const NxSdk::NxSprite& body, const NxSdk::NxSprite* glyph, vx::Color glyphTint,
                   vx::Vec2 posText);
    // Face down: the body only.
    void LoadChessUp(const NxSdk::NxSprite& body);

    vx::ImageNode& Body() const { return *imgChess_; }
    vx::ImageNode& Glyph() const { return *imgText_; }
    vx::Node& Visual() const { return *visual_; }
    vx::Node* RealParent() const { return realParent_; }
    // Remembers the holder it was made in (where it goes when out of play) and hides.
    void RememberRealParent();

    // --- ChessView ---
    void SetShown(bool shown) override;
    void SetGray(bool gray) override;
    void SetTextShown(bool shown) override;
    void ResetScale() override;
    void PlayTrigger(std::string_view trigger) override;
    void PlayHide(std::function<void()> done) override;
    void AttachToPoint(TableItem& item) override;
    void AttachToTopLayer() override;
    void AttachToRealParent() override;
    void BringToFront() override;
    float DistanceBetween(const TableItem& from, const TableItem& to) const override;
    void StartMove(TableItem& to, double seconds) override;
    void StopMove(bool complete) override;

    // Grey over body and glyph while SetGray(true).
    static constexpr vx::Color GRAY{179, 179, 179, 255};
    static constexpr float LIFT = 1.08F;

private:
    void BuildClips();
    void ApplyTints();
    void EndMoveWork();
    void SettleUnderPoint();

    ChessBase& chess_;
    GamePlayBoardView& board_;
    vx::Node* realParent_ = nullptr;
    vx::Node* visual_ = nullptr;
    vx::ImageNode* imgChess_ = nullptr;
    vx::ImageNode* imgText_ = nullptr;
    vx::Animator animator_;
    vx::Connection clipEnd_;
    std::unique_ptr<vx::Lifetime> moveWork_;
    std::function<void()> hideDone_;
    vx::Color glyphTint_ = vx::Color::White();
    bool hasGlyph_ = false;
    bool textShown_ = true;
    bool gray_ = false;
};

}  // namespace vexaquz
