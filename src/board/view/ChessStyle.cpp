/*
 * Picks pictures from a style record: a glyph by side and kind, or a body by side, face down for
 * NONE.
 */
#include "board/view/ChessStyle.h"

namespace vexaquz {

const NxSdk::NxSprite* ChessTextResource::GetSpriteChessText(ChessPlayer player, ChessType type) const {
    // The kind is an array index below, so it is checked first.
    if (!IsPieceKind(type)) return nullptr;
    const auto& set = player == ChessPlayer::RED ? sprChessReds : sprChessBlacks;
    const NxSdk::NxSprite& sprite = set[static_cast<size_t>(type)];
    return sprite ? &sprite : nullptr;
}

const NxSdk::NxSprite& ChessResource::GetSpriteChess(ChessPlayer player, ChessType type) const {
    const bool red = player == ChessPlayer::RED;
    if (type == ChessType::NONE || !sprChessRed) return red ? sprNoneRed : sprNoneBlack;
    return red ? sprChessRed : sprChessBlack;
}

}  // namespace vexaquz
