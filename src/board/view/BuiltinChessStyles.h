#pragma once

#include <map>
#include <memory>
#include <string>

#include "board/view/ChessStyle.h"

namespace vx {
class Renderer;
class TextEngine;
}  // namespace vx

namespace vexaquz {

// The styles that come with the game, drawn by our own code: the board "Chess/default1"
// (wood, red and black round pieces, glyph set "default1" with 帥仕相傌俥炮兵 and
// 將士象馬車砲卒) and the background "Background/default1". Pictures are made on first use
// with the renderer; glyphs are set with the text engine in GLYPH_FONT (registered by the
// app; otherwise the engine's fallback chain supplies the characters). An unknown name gets
// the default style, answered once.
class BuiltinChessStyles : public ChessStyleCatalog {
public:
    static constexpr const char* BOARD_DEFAULT = "Chess/default1";
    static constexpr const char* BACKGROUND_DEFAULT = "Background/default1";
    static constexpr const char* GLYPHS_DEFAULT = "default1";
    static constexpr const char* GLYPH_FONT = "board-glyph";
    // Background picture size (the reference screen; stretched over other screens).
    static constexpr int BACKGROUND_W = 750;
    static constexpr int BACKGROUND_H = 1334;

    // Without a renderer the records carry no pictures (tests of the rules' wiring).
    BuiltinChessStyles(vx::Renderer* renderer, vx::TextEngine* text);

    void LoadChessResource(const std::string& name, ChessLoaded onLoaded) override;
    void LoadBackgroundResource(const std::string& name, BackgroundLoaded onLoaded) override;
    std::shared_ptr<const ChessTextResource> GetChessTextName(const std::string& name) override;

    // Adds or replaces a style under a name (a variant made from the default, for example).
    void AddChessResource(std::shared_ptr<const ChessResource> style);

    std::shared_ptr<const ChessResource> DefaultChess();
    std::shared_ptr<const BackgroundResource> DefaultBackground();

private:
    NxSdk::NxSprite Sprite(const vx::Image& pixels, std::string name) const;

    vx::Renderer* renderer_;
    vx::TextEngine* text_;
    std::map<std::string, std::shared_ptr<const ChessResource>> chess_;
    std::shared_ptr<const BackgroundResource> background_;
    std::shared_ptr<const ChessTextResource> glyphs_;
};

}  // namespace vexaquz
