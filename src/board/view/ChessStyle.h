#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "board/ChessTypes.h"
#include "common/NxPicture.h"
#include "common/NxTextSettings.h"
#include "runtime/Math.h"

namespace vx {
class Node;
}

namespace vexaquz {

// Makes a decoration object (a style's or a background's extra scenery).
using DisplayTemplate = std::function<std::unique_ptr<vx::Node>()>;

// A glyph set: one picture per kind and side, indexed by ChessType value 0..6. Glyphs drawn
// white (rendered text) take their side's tint; coloured art keeps a white tint.
struct ChessTextResource {
    std::string name;
    std::array<NxSdk::NxSprite, 7> sprChessReds;
    std::array<NxSdk::NxSprite, 7> sprChessBlacks;
    vx::Color tintRed = vx::Color::White();
    vx::Color tintBlack = vx::Color::White();

    // No glyph for NONE, a value outside 0..6 or a missing picture.
    const NxSdk::NxSprite* GetSpriteChessText(ChessPlayer player, ChessType type) const;
    vx::Color GetTint(ChessPlayer player) const { return player == ChessPlayer::RED ? tintRed : tintBlack; }
};

// A board style: board picture, piece bodies, the glyph set it uses, colours of the board's
// texts and markers, optional music, background and decoration.
struct ChessResource {
    std::string name;
    NxSdk::NxSprite sprTable;
    NxSdk::NxSprite sprChessRed;
    NxSdk::NxSprite sprChessBlack;
    NxSdk::NxSprite sprNoneRed;
    NxSdk::NxSprite sprNoneBlack;
    std::string chessTextName;
    vx::Vec2 posText;  // where the glyph sits on the body (units, y down)
    std::string musicBG;
    NxSdk::NxSprite sprBackground;
    DisplayTemplate goBackground;
    bool hideChair = false;
    vx::Color cName = vx::Color::Black();
    vx::Color cOutline = vx::Color::Black();
    vx::Color cShadow = vx::Color::Black();
    vx::Color cWaiting = vx::Color::White();
    vx::Color cLastMove1 = vx::Color::White();
    vx::Color cLastMove2 = vx::Color::White();
    vx::Color cCanMove = vx::Color::White();
    vx::Color cAttack = vx::Color::White();
    NxSdk::NxTextFaceSetting faceSetting;
    NxSdk::NxTextOutlineSetting outlineSetting;
    NxSdk::NxTextUnderlaySetting underlaySetting;

    // The face-down body of the side for NONE or when the style has no face-up body,
    // otherwise the side's body.
    const NxSdk::NxSprite& GetSpriteChess(ChessPlayer player, ChessType type) const;
};

// A background: picture, decoration, music.
struct BackgroundResource {
    std::string name;
    NxSdk::NxSprite sprBackground;
    DisplayTemplate goBackground;
    std::string musicBG;
    bool hideChair = false;
};

// Where board styles come from: the asset catalogue of the game's bundles, or the styles
// built into the game. A load may answer more than once (a default style first, then the
// requested one); the board applies every answer.
class ChessStyleCatalog {
public:
    using ChessLoaded = std::function<void(std::shared_ptr<const ChessResource>)>;
    using BackgroundLoaded = std::function<void(std::shared_ptr<const BackgroundResource>)>;

    virtual ~ChessStyleCatalog() = default;
    virtual void LoadChessResource(const std::string& name, ChessLoaded onLoaded) = 0;
    virtual void LoadBackgroundResource(const std::string& name, BackgroundLoaded onLoaded) = 0;
    // The glyph set of that name (null when unknown).
    virtual std::shared_ptr<const ChessTextResource> GetChessTextName(const std::string& name) = 0;
};

}  // namespace vexaquz
