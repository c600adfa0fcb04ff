#pragma once

#include <string>

#include "runtime/Node.h"
#include "ui_kit/NxText.h"

// The shop's small building blocks, shared by its tiles.
namespace vexaquz::ShopLook {

// A centred plain text.
inline NxSdk::NxText& Text(vx::Node& parent, const std::string& name, float size, vx::Color color) {
    auto& t = parent.Add<NxSdk::NxText>(name);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlign(vx::TextAlign::Center);
    t.SetVAlign(vx::TextVAlign::Middle);
    t.SetRichText(false);
    return t;
}

}  // namespace vexaquz::ShopLook
