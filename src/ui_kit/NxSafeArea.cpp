/*
 * Keeps one shared record of device insets, banner offset and registered panels, and lays the
 * panels out again when the values in use are set. Panels register in their constructor and leave
 * in their destructor, so the list holds plain pointers that it does not own. A stored offset has
 * no effect until it is copied to the one in use.
 */
#include "ui_kit/NxSafeArea.h"

#include <algorithm>

namespace NxSdk {
namespace {

struct SafeAreaState {
    std::vector<NxSafeAreaPanel*> areas;
    vx::Vec2 offset;
    vx::Vec2 offsetCache;
    vx::Insets device;
};

SafeAreaState& State() {
    // Built on first use, so a panel constructed during static initialisation already finds it.
    static SafeAreaState state;
    return state;
}

}  // namespace

void NxSafeArea::AddArea(NxSafeAreaPanel* ar) {
    auto& areas = State().areas;
    if (ar && std::find(areas.begin(), areas.end(), ar) == areas.end()) areas.push_back(ar);
}

void NxSafeArea::RemoveArea(NxSafeAreaPanel* ar) {
    std::erase(State().areas, ar);
}

void NxSafeArea::SetOffset(float x, float y, bool force) {
    State().offsetCache = {x, y};
    if (!force) return;
    State().offset = State().offsetCache;
    Refresh();
}

void NxSafeArea::EnableOffset() {
    // A stored zero leaves the offset in use as it is; DisableOffset is the call that clears it.
    if (State().offsetCache == vx::Vec2{}) return;
    State().offset = State().offsetCache;
    Refresh();
}

void NxSafeArea::DisableOffset() {
    State().offset = {};
    Refresh();
}

vx::Vec2 NxSafeArea::Offset() {
    return State().offset;
}

vx::Vec2 NxSafeArea::OffsetCache() {
    return State().offsetCache;
}

void NxSafeArea::SetDeviceInsets(vx::Insets pixels) {
    State().device = pixels;
    Refresh();
}

vx::Insets NxSafeArea::DeviceInsets() {
    return State().device;
}

size_t NxSafeArea::AreaCount() {
    return State().areas.size();
}

void NxSafeArea::Refresh() {
    // A panel's refresh never registers or removes panels, but copy anyway: cheap and safe.
    std::vector<NxSafeAreaPanel*> areas = State().areas;
    for (NxSafeAreaPanel* a : areas)
        a->Refresh();
}

NxSafeAreaPanel::NxSafeAreaPanel(std::string name) : vx::Node(std::move(name)) {
    SetStretch(true);
    NxSafeArea::AddArea(this);
}

NxSafeAreaPanel::~NxSafeAreaPanel() {
    NxSafeArea::RemoveArea(this);
}

void NxSafeAreaPanel::OnStageChanged(vx::Stage* stage) {
    if (stage) Refresh();
}

void NxSafeAreaPanel::Refresh() {
    float scale = Parent() ? Parent()->WorldMatrix().ScaleFactor() : 1;
    // Avoids dividing by zero under a parent scaled to nothing.
    if (scale <= 0) scale = 1;
    vx::Insets d = NxSafeArea::DeviceInsets();
    vx::Vec2 o = NxSafeArea::Offset();
    // Insets are screen pixels, the margins are in the parent's units: left 40 plus offset 20 at
    // scale 2 gives 30.
    SetStretch(true, {(d.left + o.x) / scale, d.top / scale, d.right / scale, (d.bottom + o.y) / scale});
}

}  // namespace NxSdk
