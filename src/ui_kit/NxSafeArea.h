#pragma once

#include <string>
#include <vector>

#include "runtime/Node.h"

namespace NxSdk {

class NxSafeAreaPanel;

// The banner room of the safe area: an extra offset (screen pixels) that registered panels add to
// the device's safe-area insets, so screen content shrinks out of a banner's way while it shows.
// SetOffset stores the banner's offset; EnableOffset applies the stored one, DisableOffset none.
// x widens the left inset, y the bottom one (the banner sits at the bottom).
// Main thread only.
class NxSafeArea {
public:
    NxSafeArea() = delete;

    static void AddArea(NxSafeAreaPanel* ar);
    static void RemoveArea(NxSafeAreaPanel* ar);
    static void SetOffset(float x, float y, bool force);
    static void EnableOffset();
    static void DisableOffset();

    static vx::Vec2 Offset();
    static vx::Vec2 OffsetCache();
    // The device's own insets (notches, rounded corners), in screen pixels; the platform sets it.
    static void SetDeviceInsets(vx::Insets pixels);
    static vx::Insets DeviceInsets();
    static size_t AreaCount();

private:
    static void Refresh();
};

// A panel kept inside the safe area: it stretches over its parent less the device insets and
// the banner offset. Registers itself while it lives.
class NxSafeAreaPanel : public vx::Node {
public:
    explicit NxSafeAreaPanel(std::string name = "NxSafeArea");
    ~NxSafeAreaPanel() override;
    void Refresh();

protected:
    void OnStageChanged(vx::Stage* stage) override;
};

}  // namespace NxSdk
