/*
 * Moves a window by the offset between its position and the pointer. A press or drag that passes
 * FromTrigger goes through Begin, which raises the window and records that offset; OnDrag then
 * adds it to the pointer and clamps the result to ComputeBounds.
 */
#include "ui_kit/NxDragLayerEvent.h"

#include <algorithm>

#include "runtime/PointerEvent.h"
#include "ui_kit/NxLayerController.h"

namespace NxSdk {

NxDragLayerEvent::NxDragLayerEvent(NxLayerController* controller, std::string name)
    : vx::Node(std::move(name)), controller_(controller) {
    SetInputEnabled(true);
    canvasGroup = this;
}

NxDragLayerEvent::Bounds NxDragLayerEvent::ComputeBounds() const {
    vx::Vec2 size = rectScreen ? rectScreen->Size() : (Parent() ? Parent()->Size() : vx::Vec2{});
    // Window centre offsets from the screen centre (y down here: top padding limits the minimum).
    return {paddingLR[0] - size.x / 2, size.x / 2 - paddingLR[1], paddingTB[0] - size.y / 2,
            size.y / 2 - paddingTB[1]};
}

bool NxDragLayerEvent::FromTrigger(const vx::PointerEvent& e) const {
    if (!trigger) return true;
    return e.pressed && (e.pressed == trigger || trigger->IsAncestorOf(*e.pressed));
}

void NxDragLayerEvent::Begin(vx::Vec2 pointerScreen) {
    if (allowLocalSort) SetAsLastSibling();
    if (allowGlobalSort && controller_) controller_->FocusMiniGame(this);
    // Keeps the grabbed point under the pointer: a window at x 100 pressed at 130 stores -30, so a
    // pointer at 150 puts it at 120.
    offset_ = WorldPosition() - pointerScreen;
}

void NxDragLayerEvent::OnPointerDown(vx::PointerEvent& e) {
    if (FromTrigger(e)) Begin(e.screen);
}

void NxDragLayerEvent::OnDragBegin(vx::PointerEvent& e) {
    dragging_ = FromTrigger(e);
    // Measured from the press point, since the pointer may have moved before the drag was
    // recognised.
    if (dragging_) Begin(e.pressScreen);
}

void NxDragLayerEvent::OnDrag(vx::PointerEvent& e) {
    if (isStop || !dragging_) return;
    SetWorldPosition(e.screen + offset_);
    Bounds b = ComputeBounds();
    vx::Vec2 p = Position();
    // std::clamp needs its lower bound not above the upper one. When the paddings exceed the area,
    // the window is held at the minimum.
    SetPosition({std::clamp(p.x, b.minX, std::max(b.minX, b.maxX)),
                 std::clamp(p.y, b.minY, std::max(b.minY, b.maxY))});
}

}  // namespace NxSdk
