/*
 * Builds the shared pieces of a menu screen: a stretched content root with its backdrop, then a
 * back button and a tab strip inside that root. AddContent comes first, because its result is the
 * parent handed to the other two.
 */
#include "menu/MenuScreenFrame.h"

#include "menu/MenuLook.h"
#include "runtime/ImageNode.h"
#include "runtime/TextNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxLayer.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz::MenuScreenFrame {

namespace T = NxSdk::NxTheme;

vx::Node& AddContent(NxSdk::NxLayer& layer) {
    auto& content = layer.Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    layer.gContentAll = &content;
    auto& bg = content.Add<vx::ImageNode>("imgBackground");
    bg.SetStretch(true);
    bg.SetTint(vx::Color::Hex(0x3A2214));
    bg.SetInputEnabled(true);
    return content;
}

NxSdk::NxButton& AddBackButton(NxSdk::NxUiContext& ui, vx::Node& content, float top) {
    auto& back = content.Add<NxSdk::NxButton>(ui, "btBack");
    back.SetPanelStyle(MenuLook::Inlay(T::RED, T::GOLD, 34));
    back.SetAnchor({0, 0});
    back.SetPivot({0, 0});
    back.SetSize({68, 68});
    // The 68-unit button starts 6 below top, so its middle is at top + 40, level with the middle
    // of the 80-unit tab strip.
    back.SetPosition({16, top + 6});
    back.SetLabel("<b>‹</b>");
    back.Label().SetFontSize(44);
    back.Label().SetColor(T::GOLD_LIGHT);
    return back;
}

NxSdk::NxButtonSlide& AddTabStrip(NxSdk::NxUiContext& ui, vx::Node& content, float top,
                                  const std::vector<std::string>& labels, float fontSize) {
    auto& slide = content.Add<NxSdk::NxButtonSlide>(ui, "tabSlide");
    slide.SetAnchor({0, 0});
    slide.SetPivot({0, 0});
    // The back button ends at 16 + 68 = 84, so the strip begins after a gap of 10 and runs to 94 +
    // 622 = 716.
    slide.SetPosition({94, top});
    slide.BuildTabs(labels, {622, 80});
    for (vx::TextNode* label : slide.txtButtons)
        if (label) label->SetFontSize(fontSize);
    for (size_t i = 0; i < slide.buttons.size(); ++i)
        slide.buttons[i]->SetName("btTab" + std::to_string(i));
    return slide;
}

}  // namespace vexaquz::MenuScreenFrame
