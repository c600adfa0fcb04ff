#pragma once

#include "board/BoardHooks.h"
#include "board/ChessBooty.h"
#include "common/NxPicture.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"

namespace NxSdk {
class NxObjectPoolItem;
class NxText;
}  // namespace NxSdk

namespace vexaquz {

class GamePlayBoardView;
struct BoardTextures;

// The display of one tray entry, lent by the tray's pool: the piece's body and glyph (grey
// when it was taken face down) and a count badge shown from 2 on. The badge sits toward the
// board: above the entry in the own side's row, below it in the other.
class ChessBootyNode : public vx::Node, public ChessBootyView {
public:
    ChessBootyNode(GamePlayBoardView& board, const BoardTextures& textures);

    void SetBooty(const ChessBooty& entry) override;
    void ShowBooty(const ChessBooty& entry) override;
    void ResetScale() override { SetScale(1.0F); }
    // Pictures from the current style (also after a style change).
    void ReloadBooty(const NxSdk::NxSprite* sprIcon, const NxSdk::NxSprite* sprText, vx::Color textTint,
                     vx::Vec2 posText);

    // The count holder's height, in the row's units: above when isDown, below otherwise.
    static constexpr float NUMBER_UP = -28;
    static constexpr float NUMBER_DOWN = 25;
    static constexpr vx::Color GRAY{150, 150, 150, 255};

    vx::ImageNode* imgIcon = nullptr;
    vx::ImageNode* imgText = nullptr;
    vx::Node* goNumber = nullptr;
    NxSdk::NxText* txtNumber = nullptr;
    const ChessBooty* entry = nullptr;

private:
    GamePlayBoardView& board_;
};

}  // namespace vexaquz
