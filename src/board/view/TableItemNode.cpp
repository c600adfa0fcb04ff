/*
 * Builds the five marker pictures of a board point and switches them to match the point's state.
 * The constructor creates them hidden and then calls ShowMarkers; later calls to it repeat that
 * sync, while LoadColor changes only the tints.
 */
#include "board/view/TableItemNode.h"

#include <string>

#include "board/view/BoardLayout.h"
#include "board/view/BoardTextures.h"

namespace vexaquz {

namespace {

// The parent owns the new node; the returned pointer is a plain reference to it for later
// switching and tinting.
vx::ImageNode* AddMarker(vx::Node& parent, const char* name, const std::shared_ptr<vx::Texture>& texture) {
    auto& marker = parent.Add<vx::ImageNode>(name);
    marker.SetTexture(texture);
    marker.SetSize({BoardLayout::MARKER_IMAGE, BoardLayout::MARKER_IMAGE});
    marker.SetActive(false);
    return &marker;
}

}  // namespace

TableItemNode::TableItemNode(TableItem& item, const BoardTextures& textures)
    : vx::Node("point" + std::to_string(item.x) + std::to_string(item.y)), item_(item) {
    SetSize({BoardLayout::SPACING, BoardLayout::SPACING});
    SetInputEnabled(true);
    // Creation order is child order, so the selected marker comes last, above the others.
    imgLastMoveDot = AddMarker(*this, "lastMoveDot", textures.lastMoveDot);
    imgLastMove = AddMarker(*this, "lastMove", textures.lastMove);
    imgCanMove = AddMarker(*this, "canMove", textures.canMove);
    imgAttack = AddMarker(*this, "attack", textures.attack);
    imgSelected = AddMarker(*this, "selected", textures.selected);
    ShowMarkers(item);
}

void TableItemNode::ShowMarkers(const TableItem& item) {
    imgLastMoveDot->SetActive(item.markers.lastMoveDot);
    imgLastMove->SetActive(item.markers.lastMove);
    imgCanMove->SetActive(item.markers.canMove);
    imgAttack->SetActive(item.markers.attack);
    imgSelected->SetActive(item.markers.selected);
}

void TableItemNode::LoadColor(vx::Color lastMove1, vx::Color lastMove2, vx::Color canMove, vx::Color attack) {
    imgSelected->SetTint(canMove);
    imgCanMove->SetTint(canMove);
    imgAttack->SetTint(attack);
    imgLastMove->SetTint(lastMove1);
    imgLastMoveDot->SetTint(lastMove2);
}

}  // namespace vexaquz
