#pragma once

#include <memory>
#include <string>

#include "runtime/Node.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxText;

// A marquee: once started, its text runs from the right edge to the left and round again at
// `speed` units per second, clipped to the node. Does nothing until StartRun.
class NxTextRun : public vx::Node {
public:
    explicit NxTextRun(NxUiContext& ui, std::string name = "NxTextRun");

    float speed = 120;

    void StartRun(const std::string& text);
    void StopRun();
    bool Running() const { return running_; }
    NxText& Text() const { return *text_; }

private:
    NxUiContext& ui_;
    NxText* text_ = nullptr;
    bool running_ = false;
    std::unique_ptr<vx::Lifetime> run_ = std::make_unique<vx::Lifetime>();
};

}  // namespace NxSdk
