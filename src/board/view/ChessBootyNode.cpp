/*
 * Shows one captured-piece entry as a body picture, a glyph and a count badge. SetBooty keeps a
 * pointer to the entry and asks the board view for the pictures, which ReloadBooty puts on the
 * image nodes; ShowBooty refreshes the count alone. The entry is not copied, so it has to outlive
 * its display here.
 */
#include "board/view/ChessBootyNode.h"

#include <string>

#include "board/view/BoardLayout.h"
#include "board/view/BoardTextures.h"
#include "board/view/GamePlayBoardView.h"
#include "ui_kit/NxText.h"

namespace vexaquz {

ChessBootyNode::ChessBootyNode(GamePlayBoardView& board, const BoardTextures& textures)
    : vx::Node("booty"), board_(board) {
    SetSize({BoardLayout::PIECE_IMAGE, BoardLayout::PIECE_IMAGE});
    imgIcon = &Add<vx::ImageNode>("imgIcon");
    imgIcon->SetSize({BoardLayout::PIECE_IMAGE, BoardLayout::PIECE_IMAGE});
    imgText = &Add<vx::ImageNode>("imgText");
    imgText->SetActive(false);
    goNumber = &Add<vx::Node>("goNumber");
    goNumber->SetSize({34, 34});
    auto& badge = goNumber->Add<vx::ImageNode>("badge");
    badge.SetTexture(textures.countBadge);
    badge.SetSize({34, 34});
    txtNumber = &goNumber->Add<NxSdk::NxText>("txtNumber");
    txtNumber->SetSize({34, 34});
    txtNumber->SetFontSize(22);
    txtNumber->SetAlign(vx::TextAlign::Center);
    txtNumber->SetVAlign(vx::TextVAlign::Middle);
    txtNumber->SetRichText(false);
    txtNumber->SetColor(vx::Color::White());
    goNumber->SetActive(false);
}

void ChessBootyNode::SetBooty(const ChessBooty& booty) {
    // Set before the pictures are requested, because ReloadBooty reads the entry to decide on the
    // grey tint.
    entry = &booty;
    board_.ReloadBooty(*this);
    goNumber->SetPosition({0, booty.isDown ? NUMBER_UP : NUMBER_DOWN});
    ShowBooty(booty);
    SetActive(true);
}

void ChessBootyNode::ShowBooty(const ChessBooty& booty) {
    const bool shown = booty.NumberShown();
    goNumber->SetActive(shown);
    if (shown) txtNumber->SetText(std::to_string(booty.number));
}

void ChessBootyNode::ReloadBooty(const NxSdk::NxSprite* sprIcon, const NxSdk::NxSprite* sprText,
                                 vx::Color textTint, vx::Vec2 posText) {
    // An entry whose type is NONE keeps full colour even if realIsUp is set, and so does a node
    // that has no entry yet.
    const bool gray = entry && entry->realIsUp && entry->type != ChessType::NONE;
    const vx::Color tint = gray ? GRAY : vx::Color::White();
    imgIcon->SetTexture(sprIcon ? sprIcon->texture : nullptr);
    if (sprIcon) {
        imgIcon->SetSource(sprIcon->source);
        imgIcon->SetNativeSize();
    }
    imgIcon->SetTint(tint);
    if (!sprText) {
        // A node reused for a piece without a glyph would otherwise go on showing the previous
        // one.
        imgText->SetActive(false);
        return;
    }
    imgText->SetTexture(sprText->texture);
    imgText->SetSource(sprText->source);
    imgText->SetNativeSize();
    imgText->SetPosition(posText);
    imgText->SetTint(textTint.Modulate(tint));
    imgText->SetActive(true);
}

}  // namespace vexaquz
