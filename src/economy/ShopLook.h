#pragma once

#include <string>

#include "runtime/Node.h"
#include "ui_kit/NxText.h"

// The shop's small building blocks, shared by its tiles.
namespace vexaquz::ShopLook {

// A centred plain text.
inline NxSdk::NxText& Text(vx::Node& parent, const std::string& name, float size, vx::Color color) {
    return NxSdk::NxText::AddCentered(parent, name, size, color, false);
}

}  // namespace vexaquz::ShopLook
