/*
 * Runs the real board view on a main loop whose time moves only when a test steps it, with
 * pictures that have a size but no pixels. ScriptedStyles stands in for the style catalogue and
 * answers from lists the test fills in. BoardViewTest joins these to the view's board, a recording
 * sound sink and a puzzle player. A test usually calls Start() with a position, taps points, steps
 * frames and then looks at the nodes. The board has static state, so the fixture resets it on both
 * sides of each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ControllerTestUtil.h"
#include "board/GamePlayManager.h"
#include "board/view/ChessStyle.h"
#include "board/view/GamePlayBoardView.h"
#include "board/view/TableItemNode.h"
#include "runtime/MainLoop.h"
#include "runtime/Texture.h"
#include "runtime/VirtualClock.h"

namespace vexaquz::test {

class FakeTexture : public vx::Texture {
public:
    FakeTexture(int w, int h) : w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }

private:
    int w_, h_;
};

inline NxSdk::NxSprite FakeSprite(int w, int h, std::string name) {
    NxSdk::NxSprite sprite;
    sprite.texture = std::make_shared<FakeTexture>(w, h);
    sprite.name = std::move(name);
    return sprite;
}

// A style with its own pictures and colours, told apart by `tag`.
inline std::shared_ptr<ChessResource> MakeStyle(const std::string& tag, bool faceUpBodies = true) {
    auto style = std::make_shared<ChessResource>();
    style->name = "Chess/" + tag;
    style->sprTable = FakeSprite(728, 868, tag + "_table");
    // Without face-up bodies both sprites stay default and hold no texture, which lets a test
    // cover a style that lacks them.
    if (faceUpBodies) {
        style->sprChessRed = FakeSprite(78, 78, tag + "_red");
        style->sprChessBlack = FakeSprite(78, 78, tag + "_black");
    }
    style->sprNoneRed = FakeSprite(78, 78, tag + "_none_red");
    style->sprNoneBlack = FakeSprite(78, 78, tag + "_none_black");
    // Glyphs are found by this name, so the style "default" needs a set made with
    // MakeGlyphs("default_glyphs").
    style->chessTextName = tag + "_glyphs";
    style->posText = {0, 2};
    // The shade comes from the tag's length: "default" has 7 letters and gives 140. Tags of equal
    // length share their colours, and from 13 letters on the value wraps, 260 becoming 4.
    const uint8_t shade = static_cast<uint8_t>(tag.size() * 20);
    style->cName = {shade, 1, 1, 255};
    style->cLastMove1 = {shade, 2, 2, 255};
    style->cLastMove2 = {shade, 3, 3, 255};
    style->cCanMove = {shade, 4, 4, 255};
    style->cAttack = {shade, 5, 5, 255};
    return style;
}

inline std::shared_ptr<ChessTextResource> MakeGlyphs(const std::string& name) {
    auto glyphs = std::make_shared<ChessTextResource>();
    glyphs->name = name;
    // One glyph for each of the seven piece kinds, numbered 0 to 6 in the sprite names.
    for (int i = 0; i < 7; ++i) {
        glyphs->sprChessReds[static_cast<size_t>(i)] = FakeSprite(40, 56, name + "_r" + std::to_string(i));
        glyphs->sprChessBlacks[static_cast<size_t>(i)] = FakeSprite(40, 56, name + "_b" + std::to_string(i));
    }
    glyphs->tintRed = {200, 0, 0, 255};
    return glyphs;
}

// Answers every board style request with each of `answers` in turn (a default, then the
// requested one), and backgrounds with `background`.
class ScriptedStyles : public ChessStyleCatalog {
public:
    void LoadChessResource(const std::string& name, ChessLoaded onLoaded) override {
        // The name is recorded but does not choose the answer. The callbacks run before this call
        // returns, once for each style in `answers`.
        requested.push_back(name);
        for (const auto& style : answers)
            onLoaded(style);
    }
    void LoadBackgroundResource(const std::string&, BackgroundLoaded onLoaded) override {
        // With no background set, the callback is never run.
        if (background) onLoaded(background);
    }
    std::shared_ptr<const ChessTextResource> GetChessTextName(const std::string& name) override {
        for (const auto& glyphs : glyphSets) {
            if (glyphs->name == name) return glyphs;
        }
        return nullptr;
    }
    std::vector<std::shared_ptr<const ChessResource>> answers;
    std::vector<std::shared_ptr<const ChessTextResource>> glyphSets;
    std::shared_ptr<const BackgroundResource> background;
    std::vector<std::string> requested;
};

// A board display on a main loop with a virtual clock and no renderer.
class BoardViewTest : public ::testing::Test {
protected:
    BoardViewTest() {
        // Must come before the view is made, so that its board does not start from values an
        // earlier test left behind.
        GamePlayManager::ResetStatics();
        // The catalogue is filled before the load at the end of the constructor, since its answers
        // come back during that call.
        styles.answers = {MakeStyle("default")};
        styles.glyphSets = {MakeGlyphs("default_glyphs")};
        view = &loop.GetStage().Scene().Add<GamePlayBoardView>(
            BoardViewContext{loop.GetScheduler(), loop.GetTweens(), styles, nullptr});
        board().audio = &sounds;
        player = std::make_unique<PlayingPuzzle>(board());
        board().puzzleMove = player.get();
        view->LoadChessResource("Chess/default", "Background/default");
    }
    ~BoardViewTest() override { GamePlayManager::ResetStatics(); }

    GamePlayManager& board() { return view->Board(); }
    // The point is a file letter and a single rank digit, so "e0" is column 4, row 0. It must be
    // on the board, because the item is dereferenced unchecked.
    TableItem& At(const char* point) { return *board().GetTableItem(point[0] - 'a', point[1] - '0'); }
    TableItemNode& Node(const char* point) { return view->PointNode(At(point)); }
    void Start(const char* fen) {
        // A refused position fails the test and leaves this helper before the battle starts, but
        // the calling test goes on running.
        ASSERT_TRUE(board().PuzzleLoadBoard(GamePlayManager::GetBoardPieceFromFEN(fen), false, true));
        board().StartBattle();
        board().ShowAllChessText();
    }
    // Calls the point's click handler directly, without going through pointer input or hit
    // testing.
    void Tap(const char* point) { Node(point).Item().ItemClickListener(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Time moves first, so each frame sees exactly one more frame interval.
            clock.Advance(loop.FrameInterval());
            loop.Frame();
        }
    }
    // Adding 0.5 rounds to the nearest whole frame; a plain cast would lose one whenever the
    // product falls just below a whole number.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * loop.TargetFrameRate() + 0.5)); }

    // Declared before the loop, which is built from it: members are constructed in the order of
    // declaration.
    vx::VirtualClock clock;
    vx::MainLoop loop{clock};
    ScriptedStyles styles;
    RecordingSounds sounds;
    GamePlayBoardView* view = nullptr;
    std::unique_ptr<PlayingPuzzle> player;
};

}  // namespace vexaquz::test
