#pragma once

#include <string>

#include "runtime/Node.h"

namespace NxSdk {

class NxLayerController;

// The drag handle of a small floating window (a Middle layer's dragMini): the window itself,
// moved by dragging it. A press on it (or on a receiver inside it that does not drag itself)
// brings it forward and a drag moves it, clamped into rectScreen less the paddings.
// With `trigger` set, only presses on that node or inside it drag the window.
class NxDragLayerEvent : public vx::Node {
public:
    explicit NxDragLayerEvent(NxLayerController* controller, std::string name = {});

    vx::Node* trigger = nullptr;
    float paddingTB[2] = {0, 0};  // top, bottom
    float paddingLR[2] = {0, 0};  // left, right
    vx::Node* rectScreen = nullptr;
    bool allowLocalSort = true;
    bool allowGlobalSort = true;
    vx::Node* canvasGroup = nullptr;  // opacity group of the window (itself when unset)
    bool isStop = false;

    // Bounds of the window's local position, from rectScreen's size.
    struct Bounds {
        float minX, maxX, minY, maxY;
    };
    Bounds ComputeBounds() const;

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(vx::PointerEvent& e) override;
    void OnDragBegin(vx::PointerEvent& e) override;
    void OnDrag(vx::PointerEvent& e) override;

private:
    bool FromTrigger(const vx::PointerEvent& e) const;
    void Begin(vx::Vec2 pointerScreen);

    NxLayerController* controller_;
    vx::Vec2 offset_;
    bool dragging_ = false;
};

}  // namespace NxSdk
