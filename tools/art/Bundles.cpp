/*
 * Builds the game's asset bundles and sound files by drawing pictures through Art, synthesising
 * audio through Synth and writing the results to disk. In WriteBundles each bundle follows one
 * path: pictures and other files go into a writer, references to them are collected in a JSON
 * manifest, the manifest is added as an object, and the finished bytes go to Save. WriteSounds
 * passes encoded audio straight to Save. Save reports its own failures and records the names of
 * written files, so both functions can carry on after a failed save and return false at the end.
 */
#include "Bundles.h"

#include <cstdio>

#include "Art.h"
#include "Synth.h"
#include "assets/NxAssetBundle.h"
#include "runtime/FileIo.h"

namespace vexaquz::art {

namespace {

using Json = vx::Json;

// Read when the tool runs and embedded whole. It is needed only for the last bundle, so if it
// can't be read WriteBundles returns false after the other bundles have been handled.
constexpr const char* CJK_FONT_FILE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
// Zero-based index into the font collection, so 2 picks its third face.
constexpr int CJK_SIMPLIFIED_FACE = 2;

}  // namespace

// Maps a style name to what Art needs to draw it. The style "wood" is drawn under the theme name
// "rosewood", while the theme name "wood" belongs to the built-in boards. Any unlisted name also
// lands there: "default1" gets seed 7 and "default2" gets seed 31, which is all that sets the two
// apart.
BoardTheme BoardThemeOf(const std::string& name) {
    if (name == "jade") return {"jade", "jade", 17};
    if (name == "lacquer") return {"lacquer", "gilded", 23};
    if (name == "wood") return {"rosewood", "classic", 7};
    return {"wood", "classic", name == "default2" ? 31U : 7U};  // the built-in boards
}

namespace {

// Adds a picture to the bundle and returns its reference for a manifest.
Json Picture(NxSdk::NxAssetBundleWriter& w, const std::string& path, const Canvas& c,
             const std::string& name = {}) {
    w.AddFile(path, c.Png(), false);  // PNG is compressed already
    // Without a name the reference is just the path string; with one it is an object holding both.
    // The manifest lists below mix the two forms.
    if (name.empty()) return path;
    return Json{{"file", path}, {"name", name}};
}

// Takes an optional so that the result of Finish or an encoder can be passed in directly. The
// written list may be null; otherwise it gets the bare file name, such as "chess_jade", and only
// after a successful write.
bool Save(const std::filesystem::path& file, const std::optional<std::string>& bytes,
          const std::string& error, std::vector<std::string>* written) {
    // Starts as the caller's reason because missing bytes skip the write, leaving nothing else to
    // fill it in.
    std::string why = error;
    if (!bytes || !vx::WriteFileAtomic(file, *bytes, &why, {.mode = 0644, .sync = false})) {
        std::fprintf(stderr, "vexaquz-art: cannot write %s: %s\n", file.string().c_str(), why.c_str());
        return false;
    }
    if (written) written->push_back(file.filename().string());
    return true;
}

// The mask keeps the number to six hex digits, so with "#" and the terminator it exactly fills the
// 8 bytes. Leading zeros are kept: 0x0B2F25 becomes "#0B2F25".
Json Colour(unsigned rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", rgb & 0xffffff);
    return buf;
}

// The tables in ColoursOf fill this by position, so reordering the fields would silently swap
// colours.
struct StyleColours {
    unsigned name, outline, shadow, waiting, last1, last2, canMove, attack;
};

StyleColours ColoursOf(const std::string& theme) {
    if (theme == "jade")
        return {0x173F33, 0xE9F5EC, 0x0B2F25, 0x173F33, 0x2E7D5B, 0xE3B760, 0x2E9E6B, 0xC8321F};
    if (theme == "lacquer")
        return {0xF6D88A, 0x3A0806, 0x1A0302, 0xF6D88A, 0xE3B760, 0xFFF1C0, 0x7FD08A, 0xFF5A3A};
    // Wood's colours, also used for any name not matched above.
    return {0x3A2212, 0xF5E6C4, 0x1A0E05, 0x3A2212, 0x2F7FD0, 0xE3B760, 0x3BA55C, 0xC8321F};
}

}  // namespace

std::vector<std::string> BoardStyleNames() {
    return {"wood", "jade", "lacquer"};
}

std::vector<std::string> BackgroundNames() {
    return {"river", "mountain", "temple"};
}

// Returns false at once if the directory, a music track or the font fails; a failed save is only
// remembered, and the remaining bundles are still attempted. A false result can therefore leave
// some bundles written.
bool WriteBundles(Art& art, const std::filesystem::path& outDir, std::vector<std::string>* written) {
    std::string error;
    if (!vx::EnsureDirectory(outDir, &error)) {
        std::fprintf(stderr, "vexaquz-art: %s\n", error.c_str());
        return false;
    }
    bool ok = true;

    // Board styles.
    for (const std::string& name : BoardStyleNames()) {
        const BoardTheme theme = BoardThemeOf(name);
        NxSdk::NxAssetBundleWriter w("chess_" + name);
        const StyleColours k = ColoursOf(name);
        Json m;
        m["type"] = "ChessResource";
        m["values"] = {
            {"chessTextName", theme.glyphs},
            {"posText", {0, -1, 0}},
            {"musicBG", name == "jade" ? "background2" : ""},
            {"hideChair", false},
            {"cName", Colour(k.name)},
            {"cOutline", Colour(k.outline)},
            {"cShadow", Colour(k.shadow)},
            {"cWaiting", Colour(k.waiting)},
            {"cLastMove1", Colour(k.last1)},
            {"cLastMove2", Colour(k.last2)},
            {"cCanMove", Colour(k.canMove)},
            {"cAttack", Colour(k.attack)},
            {"faceSetting", {{"color", Colour(k.name)}, {"softness", 0}, {"dilate", 0.1}}},
            {"outlineSetting", {{"outlineActive", true}, {"color", Colour(k.outline)}, {"thickness", 0.15}}},
            {"underlaySetting",
             {{"underlayActive", true},
              {"color", Colour(k.shadow)},
              {"offsetX", 0.5},
              {"offsetY", -0.5},
              {"dilate", 0.2},
              {"softness", 0.3}}}};
        // Paths are local to a bundle, so every style can use the same ones.
        m["sprites"]["sprTable"] = Picture(w, "img/table.png", art.Table(theme));
        m["sprites"]["sprChessRed"] = Picture(w, "img/red.png", art.PieceBody(theme, true));
        m["sprites"]["sprChessBlack"] = Picture(w, "img/black.png", art.PieceBody(theme, false));
        m["sprites"]["sprNoneRed"] = Picture(w, "img/red_back.png", art.PieceBack(theme, true));
        m["sprites"]["sprNoneBlack"] = Picture(w, "img/black_back.png", art.PieceBack(theme, false));
        w.AddObject(name, m);
        // Save comes before ok because && would otherwise skip every later bundle after one
        // failure. Save takes error by reference, so it sees the text Finish stores during the
        // same call.
        ok = Save(outDir / ("chess_" + name), w.Finish(&error), error, written) && ok;
    }

    // Backgrounds.
    for (const std::string& name : BackgroundNames()) {
        NxSdk::NxAssetBundleWriter w("background_" + name);
        Json m;
        m["type"] = "BackgroundResource";
        m["values"] = {{"musicBG", name == "temple" ? "battle2" : ""}, {"hideChair", false}};
        m["sprites"]["sprBackground"] = Picture(w, "img/background.png", art.Background(name));
        w.AddObject(name, m);
        ok = Save(outDir / ("background_" + name), w.Finish(&error), error, written) && ok;
    }

    // The catalogue.
    {
        NxSdk::NxAssetBundleWriter w("assetgame");
        Json m;
        m["type"] = "AssetManager";
        m["values"] = {{"itemSizeOther", {{120, 120}, {150, 150}}},
                       {"strColorPlayers", {"#E8C170", "#F5E6C4", "#C8321F", "#5FA58A"}}};
        // A reference into the manifest, so each push lands in m directly. Its last use comes
        // before m gains further top-level keys.
        auto& lists = m["spriteLists"];
        for (const char* id : {"energie", "hint", "undo"})
            lists["sprPuzzles"].push_back(
                Picture(w, std::string("img/items/") + id + ".png", art.ItemIcon(id)));
        for (int p = 1; p <= 3; ++p) {
            // The picture is added once and listed twice. For p = 2, "img/packages/pack2.png"
            // appears as a bare path and again under the name "quz.vexa.pack2".
            const std::string path = "img/packages/pack" + std::to_string(p) + ".png";
            lists["sprPackages"].push_back(Picture(w, path, art.PackageIcon(p)));
            // The shop names packages by their full image id too.
            lists["sprPackages"].push_back(
                Json{{"file", path}, {"name", "quz.vexa.pack" + std::to_string(p)}});
        }
        lists["sprOthers"].push_back(Picture(w, "img/items/renamecard.png", art.ItemIcon("renamecard")));
        // Refers to the picture added just above, so the two path literals must stay equal.
        lists["sprOthers"].push_back(
            Json{{"file", "img/items/renamecard.png"}, {"name", "quz.vexa.renamecard"}});
        for (const std::string& id : Art::AvatarIds())
            lists["sprAvatars"].push_back(Picture(w, "img/avatars/" + id + ".png", art.Avatar(id)));
        for (const std::string& id : Art::FrameIds())
            lists["sprAvatarBorders"].push_back(Picture(w, "img/frames/" + id + ".png", art.Frame(id)));
        // Art counts stickers from 0 but the files count from 1: index 5 becomes sticker6.png.
        for (int s = 0; s < Art::StickerCount(); ++s)
            lists["sprStickers"].push_back(
                Picture(w, "img/stickers/sticker" + std::to_string(s + 1) + ".png", art.Sticker(s)));
        // Tier 0 has its own file name, so it stays outside the numbered loop.
        lists["sprGolds"].push_back(Picture(w, "img/gold/goldFree.png", art.GoldIcon(0)));
        for (int t = 1; t <= 6; ++t)
            lists["sprGolds"].push_back(
                Picture(w, "img/gold/gold" + std::to_string(t) + ".png", art.GoldIcon(t)));
        // Shop previews: the built-in boards and backgrounds look like our wood and river.
        for (const std::string& name : {std::string("default1"), std::string("default2"), std::string("wood"),
                                        std::string("jade"), std::string("lacquer")}) {
            const BoardTheme theme = BoardThemeOf(name);
            Canvas preview = Art::Downscale(art.BoardWithPieces(theme), 182, 201);
            lists["sprTables"].push_back(Picture(w, "img/boards/" + name + ".png", preview));
        }
        for (const std::string& name :
             {std::string("default1"), std::string("default2"), std::string("river"), std::string("mountain"),
              std::string("temple")}) {
            const std::string look = name == "default1" ? "river" : name == "default2" ? "mountain" : name;
            // A fifth of the background size in BoardGeometry: 750 / 5 = 150 and 1334 / 5 = 266.8,
            // rounded to 267.
            Canvas preview = Art::Downscale(art.Background(look), 150, 267);
            lists["sprBackgrounds"].push_back(Picture(w, "img/backgrounds/" + name + ".png", preview));
        }
        for (int r = 1; r <= 3; ++r)
            lists["sprRanks"].push_back(
                Picture(w, "img/ranks/rank" + std::to_string(r) + ".png", art.RankIcon(r)));
        lists["sprGameTypes"].push_back(Picture(w, "img/gametype/coup.png", art.GameType(true)));
        lists["sprGameTypes"].push_back(Picture(w, "img/gametype/cotuong.png", art.GameType(false)));
        // Glyph sets.
        for (const std::string& set : Art::GlyphSets()) {
            Json g;
            g["name"] = set;
            g["type"] = "ChessTextResource";
            // Kinds are pushed in ascending order, so a glyph's position in its list equals its
            // kind number.
            for (int kind = 0; kind < 7; ++kind) {
                g["spriteLists"]["sprChessReds"].push_back(
                    Picture(w, "img/glyphs/" + set + "/red" + std::to_string(kind) + ".png",
                            art.Glyph(set, true, kind)));
                g["spriteLists"]["sprChessBlacks"].push_back(
                    Picture(w, "img/glyphs/" + set + "/black" + std::to_string(kind) + ".png",
                            art.Glyph(set, false, kind)));
            }
            m["objectLists"]["chessTexts"].push_back(g);
        }
        // Music lists.
        for (const std::string& track : Synth::MusicNames()) {
            auto ogg = EncodeOgg(Synth::Music(track));
            if (!ogg) {
                std::fprintf(stderr, "vexaquz-art: cannot encode %s\n", track.c_str());
                // Leaves before the catalogue is saved, so no assetgame is written with a track
                // missing.
                return false;
            }
            const std::string path = "audio/" + track + ".ogg";
            w.AddFile(path, *ogg, false);
            // rfind with position 0 tests only the start of the name: "battle1" goes to
            // musicBattles, and anything without that prefix goes to musicBackgrounds.
            m["clipLists"][track.rfind("battle", 0) == 0 ? "musicBattles" : "musicBackgrounds"].push_back(
                path);
        }
        w.AddObject("AssetManager", m);
        ok = Save(outDir / "assetgame", w.Finish(&error), error, written) && ok;
    }

    // The Chinese font set.
    {
        vx::FileReadResult font = vx::ReadFile(CJK_FONT_FILE);
        if (!font) {
            std::fprintf(stderr, "vexaquz-art: %s: %s\n", CJK_FONT_FILE, font.error.c_str());
            return false;
        }
        NxSdk::NxAssetBundleWriter w("assetfont");
        // The font bytes are moved out, so font.data must not be used after this.
        w.AddFile("fonts/NotoSansCJK-Bold.ttc", std::move(*font.data), false);
        Json m;
        m["type"] = "AssetFont";
        Json face = {{"file", "fonts/NotoSansCJK-Bold.ttc"}, {"index", CJK_SIMPLIFIED_FACE}};
        // Two entries for the same file and face, differing only in name. The materials below
        // refer to the SDF entry by its exact name, so a rename has to change both places.
        Json sdf = face, plain = face;
        sdf["name"] = "PingFang-SC-Bold SDF";
        plain["name"] = "PingFang-SC-Bold";
        m["fontLists"]["textFonts"].push_back(sdf);
        m["fontLists"]["fonts"].push_back(plain);
        m["materialLists"]["textMaterials"] = Json::array({{{"name", "PingFang-SC-Bold SDF Material"},
                                                            {"font", "PingFang-SC-Bold SDF"},
                                                            {"face", "#FFFFFF"}},
                                                           {{"name", "PingFang-SC-Bold SDF Title"},
                                                            {"font", "PingFang-SC-Bold SDF"},
                                                            {"face", "#F6D88A"},
                                                            {"outline", true},
                                                            {"outlineColor", "#5E0D0D"},
                                                            {"outlineThickness", 0.2}}});
        w.AddObject("AssetFont", m);
        ok = Save(outDir / "assetfont", w.Finish(&error), error, written) && ok;
    }
    return ok;
}

bool WriteSounds(const std::filesystem::path& soundsDir, std::vector<std::string>* written) {
    std::string error;
    if (!vx::EnsureDirectory(soundsDir, &error)) {
        std::fprintf(stderr, "vexaquz-art: %s\n", error.c_str());
        return false;
    }
    bool ok = true;
    for (const std::string& name : Synth::EffectNames())
        ok = Save(soundsDir / (name + ".wav"), EncodeWav(Synth::Effect(name)), error, written) && ok;
    // The built-in tracks the game falls back on when the catalogue has none.
    for (const char* name : {"background1", "background2", "battle1", "battle2"})
        ok = Save(soundsDir / (std::string(name) + ".ogg"), EncodeOgg(Synth::Music(name)), "encoder failed",
                  written) &&
             ok;
    return ok;
}

}  // namespace vexaquz::art
