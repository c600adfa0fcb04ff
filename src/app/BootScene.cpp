/*
 * Draws the boot screen from plain nodes: a tinted panel with the lines of a xiangqi board, a
 * title, a subtitle and a row of piece characters. MakeBootScene returns the finished tree to its
 * caller and starts an endless tween on the board through the main loop.
 */
#include "app/BootScene.h"

#include <cmath>

#include "runtime/ImageNode.h"
#include "runtime/TextNode.h"

namespace vexaquz {

namespace {

constexpr float CELL = 64;  // units between two points of the board
constexpr vx::Color INK{92, 52, 24, 255};

// A line of the board from one point to another (board coordinates: x 0..8, y 0..9).
void Line(vx::Node& grid, vx::Vec2 from, vx::Vec2 to) {
    auto& line = grid.Add<vx::ImageNode>();
    // Moves the board's middle (4, 4.5) to the origin and flips y: point (0, 0) becomes (-256,
    // 288) and (8, 9) becomes (256, -288).
    vx::Vec2 a{(from.x - 4) * CELL, (4.5f - from.y) * CELL}, b{(to.x - 4) * CELL, (4.5f - to.y) * CELL};
    vx::Vec2 d = b - a;
    // The extra 3 units equal the line's thickness, so lines that meet at a corner fill it.
    line.SetSize({d.Length() + 3, 3});
    line.SetPosition((a + b) * 0.5f);
    line.SetRotation(std::atan2(d.y, d.x) * 180 / 3.14159265f);
    line.SetTint(INK);
}

}  // namespace

std::unique_ptr<vx::Node> MakeBootScene(AppContext& context) {
    auto scene = std::make_unique<vx::Node>("boot");
    vx::MainLoop& loop = context.runtime.Loop();
    // Set on the stage, not in the scene, so it does not go away with the scene.
    loop.GetStage().clearColor = vx::Color::Hex(0x3B2412);

    auto& board = scene->Add<vx::ImageNode>("board");
    // Leaves 40 units around the grid on each side: 592 by 656 in all.
    board.SetSize({CELL * 8 + 80, CELL * 9 + 80});
    board.SetPosition({0, 40});
    board.SetTint(vx::Color::Hex(0xE8C38A));
    auto& grid = board.Add<vx::Node>("grid");
    for (int y = 0; y <= 9; ++y)
        Line(grid, {0, float(y)}, {8, float(y)});
    for (int x = 0; x <= 8; ++x) {
        if (x == 0 || x == 8) {
            Line(grid, {float(x), 0}, {float(x), 9});
        } else {
            Line(grid, {float(x), 0}, {float(x), 4});  // the river cuts the inner files
            Line(grid, {float(x), 5}, {float(x), 9});
        }
    }
    for (float y : {0.0f, 7.0f}) {  // the two palaces
        // With y = 7 the diagonals run (3,7)-(5,9) and (5,7)-(3,9).
        Line(grid, {3, y}, {5, y + 2});
        Line(grid, {5, y}, {3, y + 2});
    }
    auto& river = board.Add<vx::TextNode>("river");
    river.SetSize({CELL * 8, CELL});
    river.SetFontSize(40);
    river.SetAlign(vx::TextAlign::Center);
    river.SetVAlign(vx::TextVAlign::Middle);
    river.SetColor(INK);
    river.SetText("楚 河        漢 界");

    auto& title = scene->Add<vx::TextNode>("title");
    title.SetSize({700, 110});
    title.SetPosition({0, -480});
    title.SetFontSize(72);
    title.SetAlign(vx::TextAlign::Center);
    title.SetVAlign(vx::TextVAlign::Middle);
    title.SetText("<b>VexaQuz</b>");

    auto& subtitle = scene->Add<vx::TextNode>("subtitle");
    subtitle.SetSize({700, 60});
    subtitle.SetPosition({0, -400});
    subtitle.SetFontSize(40);
    subtitle.SetAlign(vx::TextAlign::Center);
    subtitle.SetVAlign(vx::TextVAlign::Middle);
    subtitle.SetColor(vx::Color::Hex(0xF3E2C4));
    subtitle.SetText("Cờ tướng – Giải thế");

    auto& pieces = scene->Add<vx::TextNode>("pieces");
    pieces.SetSize({700, 140});
    pieces.SetPosition({0, 540});
    pieces.SetFontSize(48);
    pieces.SetAlign(vx::TextAlign::Center);
    pieces.SetVAlign(vx::TextVAlign::Middle);
    pieces.SetText("<color=#E0533F>帥仕相傌俥炮兵</color>\n<color=#F3E2C4>將士象馬車砲卒</color>");

    // Grid and river text are children of the board and scale with it; the other texts stand
    // still.
    loop.GetTweens().Scale(board, 1.02f, 1.2).SetEase(vx::Ease::InOutQuad).SetLoops(-1, vx::LoopType::Yoyo);
    return scene;
}

}  // namespace vexaquz
