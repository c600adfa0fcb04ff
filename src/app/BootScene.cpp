#include "app/BootScene.h"

#include "runtime/ImageNode.h"
#include "runtime/TextNode.h"

namespace vexaquz {

std::unique_ptr<vx::Node> MakeBootScene(AppContext& context) {
    auto scene = std::make_unique<vx::Node>("boot");
    vx::MainLoop& loop = context.runtime.Loop();
    loop.GetStage().clearColor = vx::Color::Hex(0x3B2412);

    auto& board = scene->Add<vx::ImageNode>("board");
    board.SetSize({640, 640});
    board.SetTint(vx::Color::Hex(0xE8C38A));

    auto& title = scene->Add<vx::TextNode>("title");
    title.SetSize({700, 120});
    title.SetPosition({0, -420});
    title.SetFontSize(64);
    title.SetAlign(vx::TextAlign::Center);
    title.SetVAlign(vx::TextVAlign::Middle);
    title.SetText("<b>VexaQuz</b>");

    auto& subtitle = scene->Add<vx::TextNode>("subtitle");
    subtitle.SetSize({700, 60});
    subtitle.SetPosition({0, -340});
    subtitle.SetFontSize(40);
    subtitle.SetAlign(vx::TextAlign::Center);
    subtitle.SetText("Cờ tướng – Giải thế");

    auto& pieces = scene->Add<vx::TextNode>("pieces");
    pieces.SetSize({600, 200});
    pieces.SetFontSize(56);
    pieces.SetWrap(true);
    pieces.SetAlign(vx::TextAlign::Center);
    pieces.SetVAlign(vx::TextVAlign::Middle);
    pieces.SetText("<color=#C0392B>帥仕相傌俥炮兵</color>\n<color=#1B1B1B>將士象馬車砲卒</color>");

    loop.GetTweens().Scale(board, 1.03f, 1.2).SetEase(vx::Ease::InOutQuad).SetLoops(-1, vx::LoopType::Yoyo);
    return scene;
}

}  // namespace vexaquz
