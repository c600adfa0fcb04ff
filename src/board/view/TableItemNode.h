#pragma once

#include "board/BoardHooks.h"
#include "board/TableItem.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"

namespace vexaquz {

struct BoardTextures;

// The display of one board point: the tap area and its five markers (white pictures tinted
// with the style's colours). Pieces standing here are its later children, drawn above the
// markers.
class TableItemNode : public vx::Node, public TableItemView {
public:
    TableItemNode(TableItem& item, const BoardTextures& textures);

    TableItem& Item() const { return item_; }
    void ShowMarkers(const TableItem& item) override;
    // Selected and can-move markers take canMove, the capture marker attack, the last-move
    // frame lastMove1 and its dot lastMove2.
    void LoadColor(vx::Color lastMove1, vx::Color lastMove2, vx::Color canMove, vx::Color attack);
    void OnClick(vx::PointerEvent&) override { item_.ItemClickListener(); }

    vx::ImageNode* imgLastMoveDot = nullptr;
    vx::ImageNode* imgLastMove = nullptr;
    vx::ImageNode* imgCanMove = nullptr;
    vx::ImageNode* imgAttack = nullptr;
    vx::ImageNode* imgSelected = nullptr;

private:
    TableItem& item_;
};

}  // namespace vexaquz
