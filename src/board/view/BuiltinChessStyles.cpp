/*
 * Builds the default board style, glyph set and background on first request and hands out the same
 * shared objects from then on. The load calls run their callback before they return, with the
 * requested style or the default in its place. A board style refers to its glyphs by name only, so
 * a user of the style fetches them separately through GetChessTextName. Styles added from outside
 * share the map with the built-in one, which is itself stored there once made.
 */
#include "board/view/BuiltinChessStyles.h"

#include <array>

#include "board/view/BoardArt.h"
#include "board/view/BoardLayout.h"
#include "runtime/Log.h"
#include "runtime/Renderer.h"
#include "runtime/TextEngine.h"

namespace vexaquz {

namespace {

constexpr const char* LOG_TAG = "board-style";

// Both rows use one index per kind of piece, and it is also the slot in sprChessReds and
// sprChessBlacks. Reordering one row alone would give the two sides different pieces for the same
// slot.
constexpr std::array<const char*, 7> RED_GLYPHS = {"帥", "仕", "相", "傌", "俥", "炮", "兵"};
constexpr std::array<const char*, 7> BLACK_GLYPHS = {"將", "士", "象", "馬", "車", "砲", "卒"};

}  // namespace

BuiltinChessStyles::BuiltinChessStyles(vx::Renderer* renderer, vx::TextEngine* text)
    : renderer_(renderer), text_(text) {}

NxSdk::NxSprite BuiltinChessStyles::Sprite(const vx::Image& pixels, std::string name) const {
    NxSdk::NxSprite sprite;
    if (renderer_) sprite.texture = renderer_->CreateTexture(pixels);
    sprite.name = std::move(name);
    return sprite;
}

// Unlike the two load calls, an unknown name is answered with null here, not with the default set.
std::shared_ptr<const ChessTextResource> BuiltinChessStyles::GetChessTextName(const std::string& name) {
    if (name != GLYPHS_DEFAULT) return nullptr;
    if (glyphs_) return glyphs_;
    auto glyphs = std::make_shared<ChessTextResource>();
    glyphs->name = GLYPHS_DEFAULT;
    glyphs->tintRed = {180, 22, 20, 255};
    glyphs->tintBlack = {28, 26, 24, 255};
    if (text_) {
        vx::FontStyle style;
        style.font = GLYPH_FONT;
        style.pixelSize = static_cast<int>(BoardLayout::GLYPH_PIXELS);
        style.bold = true;
        for (size_t i = 0; i < RED_GLYPHS.size(); ++i) {
            glyphs->sprChessReds[i].texture = text_->Render(style, RED_GLYPHS[i]).texture;
            glyphs->sprChessReds[i].name = RED_GLYPHS[i];
            glyphs->sprChessBlacks[i].texture = text_->Render(style, BLACK_GLYPHS[i]).texture;
            glyphs->sprChessBlacks[i].name = BLACK_GLYPHS[i];
        }
    }
    // The set is cached even when it was made without a text engine; it then keeps its tints but
    // no pictures.
    glyphs_ = std::move(glyphs);
    return glyphs_;
}

// The map is searched first, so a style added under BOARD_DEFAULT is returned instead of the one
// built below.
std::shared_ptr<const ChessResource> BuiltinChessStyles::DefaultChess() {
    auto found = chess_.find(BOARD_DEFAULT);
    if (found != chess_.end()) return found->second;

    auto style = std::make_shared<ChessResource>();
    style->name = BOARD_DEFAULT;
    style->sprTable = Sprite(BoardArt::Table(), "table");
    style->sprChessRed = Sprite(BoardArt::PieceBody(ChessPlayer::RED, false), "red");
    style->sprChessBlack = Sprite(BoardArt::PieceBody(ChessPlayer::BLACK, false), "black");
    style->sprNoneRed = Sprite(BoardArt::PieceBody(ChessPlayer::RED, true), "none_red");
    style->sprNoneBlack = Sprite(BoardArt::PieceBody(ChessPlayer::BLACK, true), "none_black");
    style->chessTextName = GLYPHS_DEFAULT;
    // Rendered text has its line box around the glyph: lift the ideograph's centre (about
    // 0.38 em above the baseline) onto the body's centre.
    if (text_) {
        // Font, size and weight must match those in GetChessTextName, because the offset measured
        // on this sample is applied to the glyphs rendered there.
        vx::FontStyle glyphStyle;
        glyphStyle.font = GLYPH_FONT;
        glyphStyle.pixelSize = static_cast<int>(BoardLayout::GLYPH_PIXELS);
        glyphStyle.bold = true;
        const vx::RenderedText sample = text_->Render(glyphStyle, RED_GLYPHS[0]);
        if (sample.texture) {
            const float height = static_cast<float>(sample.texture->Height());
            // For example, a line box 50 high with its baseline at 40 has the ideograph's centre
            // at 40 - 0.38 * 39 = 25.18. The offset is then 25 - 25.18 - 1 = -1.18, which moves
            // the glyph slightly up, as y points down.
            const float centre = sample.baseline - 0.38F * BoardLayout::GLYPH_PIXELS;
            style->posText = {0, height / 2 - centre - 1};
        }
    }
    style->cName = {96, 52, 20, 255};
    style->cOutline = {255, 238, 204, 255};
    style->cShadow = {40, 18, 6, 110};
    style->cWaiting = {255, 240, 210, 255};
    style->cLastMove1 = {26, 112, 204, 255};
    style->cLastMove2 = {26, 112, 204, 220};
    style->cCanMove = {30, 150, 72, 255};
    style->cAttack = {222, 36, 30, 255};
    // The face colour multiplies the title's own colour (cName): white keeps it.
    style->faceSetting.color = {1, 1, 1, 1};
    chess_[BOARD_DEFAULT] = style;
    return style;
}

std::shared_ptr<const BackgroundResource> BuiltinChessStyles::DefaultBackground() {
    if (background_) return background_;
    auto background = std::make_shared<BackgroundResource>();
    background->name = BACKGROUND_DEFAULT;
    background->sprBackground = Sprite(BoardArt::Background(BACKGROUND_W, BACKGROUND_H), "background");
    background_ = std::move(background);
    return background_;
}

void BuiltinChessStyles::AddChessResource(std::shared_ptr<const ChessResource> style) {
    // std::move is only a cast here: the pointer is emptied inside the assignment, after its name
    // has been read for the key. Null is ignored.
    if (style) chess_[style->name] = std::move(style);
}

void BuiltinChessStyles::LoadChessResource(const std::string& name, ChessLoaded onLoaded) {
    if (!onLoaded) return;
    auto found = chess_.find(name);
    if (found != chess_.end()) {
        onLoaded(found->second);
        return;
    }
    // The default name also gets here the first time, before its style is in the map, so it must
    // not cause a warning.
    if (name != BOARD_DEFAULT)
        vx::LogWarning(LOG_TAG, "no board style \"" + name + "\"; the default one is used");
    onLoaded(DefaultChess());
}

void BuiltinChessStyles::LoadBackgroundResource(const std::string& name, BackgroundLoaded onLoaded) {
    if (!onLoaded) return;
    if (name != BACKGROUND_DEFAULT)
        vx::LogWarning(LOG_TAG, "no background \"" + name + "\"; the default one is used");
    onLoaded(DefaultBackground());
}

}  // namespace vexaquz
