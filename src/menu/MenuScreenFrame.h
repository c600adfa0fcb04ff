#pragma once

#include <string>
#include <vector>

#include "runtime/Node.h"

namespace NxSdk {
class NxButton;
class NxButtonSlide;
class NxLayer;
class NxUiContext;
}  // namespace NxSdk

// The frame the main screens under the menu bar share (shop, profile, statistics, main menu).
namespace vexaquz::MenuScreenFrame {

// The layer's content root ("gContentAll") over the menus' dark backdrop, which also keeps taps
// from reaching the screen underneath.
vx::Node& AddContent(NxSdk::NxLayer& layer);

// The round back button ("btBack") at the left, `top` below the stage's top edge.
NxSdk::NxButton& AddBackButton(NxSdk::NxUiContext& ui, vx::Node& content, float top);

// The tab strip ("tabSlide") right of the back button, its buttons named btTab0, btTab1...
NxSdk::NxButtonSlide& AddTabStrip(NxSdk::NxUiContext& ui, vx::Node& content, float top,
                                  const std::vector<std::string>& labels, float fontSize);

}  // namespace vexaquz::MenuScreenFrame
