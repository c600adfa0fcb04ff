#pragma once

#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "board/view/BoardLayout.h"

namespace vexaquz::art {

// The game's look: warm wood, red lacquer, gold and ink. Every picture of the bundles is drawn
// here from shapes, noise and the system's CJK serif face.
namespace palette {
inline const Rgba IVORY = Hex(0xF5E6C4);
inline const Rgba WOOD_LIGHT = Hex(0xD9A866);
inline const Rgba WOOD_DARK = Hex(0x8A5526);
inline const Rgba LACQUER = Hex(0x9E1B1B);
inline const Rgba LACQUER_DARK = Hex(0x5E0D0D);
inline const Rgba VERMILION = Hex(0xC8321F);
inline const Rgba GOLD = Hex(0xE8C170);
inline const Rgba GOLD_DARK = Hex(0xA8741E);
inline const Rgba INK = Hex(0x221D19);
inline const Rgba JADE = Hex(0x5FA58A);
inline const Rgba JADE_DARK = Hex(0x1F5A48);
}  // namespace palette

// The board screen's geometry, taken from its layout so the pictures drawn here cannot drift
// from where the screen puts points, pieces and file numbers: a 9 x 10 grid of SPACING between
// points, MARGIN_X / MARGIN_Y to the picture's edge; pieces PIECE_IMAGE square.
struct BoardGeometry {
    static constexpr int SPACING = static_cast<int>(BoardLayout::SPACING);
    static constexpr int MARGIN_X = static_cast<int>(BoardLayout::MARGIN_X);
    static constexpr int MARGIN_Y = static_cast<int>(BoardLayout::MARGIN_Y);
    static constexpr int TABLE_W = static_cast<int>(BoardLayout::TABLE_W);
    static constexpr int TABLE_H = static_cast<int>(BoardLayout::TABLE_H);
    static constexpr int PIECE_IMAGE = static_cast<int>(BoardLayout::PIECE_IMAGE);
    static constexpr int GLYPH_IMAGE = 56;
    static constexpr int BACKGROUND_W = 750;
    static constexpr int BACKGROUND_H = 1334;
};

// One board style's look.
struct BoardTheme {
    std::string name;    // "wood", "jade", "lacquer"
    std::string glyphs;  // glyph set it uses
    unsigned seed = 1;
};

class Fonts;

class Art {
public:
    explicit Art(Fonts& fonts) : fonts_(fonts) {}

    Canvas Table(const BoardTheme& theme) const;
    // Face-up body (red or black side) and face-down body.
    Canvas PieceBody(const BoardTheme& theme, bool red) const;
    Canvas PieceBack(const BoardTheme& theme, bool red) const;
    // The glyph of a kind (0..6, the board's kind numbers) for a side, in a glyph set.
    Canvas Glyph(const std::string& set, bool red, int kind) const;
    static std::vector<std::string> GlyphSets() { return {"classic", "gilded", "jade"}; }

    Canvas Background(const std::string& name) const;  // "river", "mountain", "temple"

    Canvas Avatar(const std::string& id) const;
    static std::vector<std::string> AvatarIds();
    Canvas Frame(const std::string& id) const;
    static std::vector<std::string> FrameIds();
    Canvas GoldIcon(int tier) const;               // 0 = goldFree, 1..6
    Canvas ItemIcon(const std::string& id) const;  // energie, hint, undo, renamecard
    Canvas PackageIcon(int size) const;            // 1..3
    Canvas RankIcon(int place) const;              // 1..3
    Canvas Sticker(int index) const;
    static int StickerCount() { return 6; }
    Canvas GameType(bool faceDown) const;
    // The program's icon for desktops: a red general's piece on a lacquered tile, ICON_SIZE square.
    Canvas AppIcon() const;
    // An event banner of the events list (700 x 175): "firstpay", "daily" or "levelup", with the
    // event's name in the banner's language.
    static constexpr int BANNER_W = 700, BANNER_H = 175;
    Canvas EventBanner(const std::string& kind, const std::string& title) const;
    static constexpr int ICON_SIZE = 256;

    // The standard position drawn on a style (previews and screenshots).
    Canvas BoardWithPieces(const BoardTheme& theme) const;
    static Canvas Downscale(const Canvas& c, int w, int h);

private:
    Canvas RenderBackground(const std::string& name) const;
    Fonts& fonts_;
    // Big pictures are asked for more than once (bundle and preview): drawn once.
    mutable std::map<std::string, Canvas> memo_;
};

// Opens the system's faces on demand by size; owns them.
class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    bool Ok() const { return ok_; }
    TTF_Font* Serif(int px);  // Noto Serif CJK TC Bold
    TTF_Font* Sans(int px);   // Noto Sans CJK TC Bold
    TTF_Font* Latin(int px);  // DejaVu Serif Bold

private:
    TTF_Font* Open(const std::string& path, int index, int px);
    bool ok_ = false;
    std::map<std::string, TTF_Font*> open_;
};

}  // namespace vexaquz::art
