#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Node.h"
#include "ui_kit/NxNotifyItem.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// The toasts: short messages that slide in under the top edge of the screen. One per run; the
// app puts it on the stage root (not in a scene) so it survives scene changes, and Instance()
// returns it (null when none); a second one destroys itself when it is placed on a stage.
// Bubbles, once made, stay under `content` and are reused.
//
// AddNotify picks the first bubble that is showing and still takes messages; else the first
// hidden one; else a new one from gNoti. A showing bubble drops a message equal to the one it
// shows or the one last queued, so repeats collapse; a message arriving while a bubble leaves
// opens a second bubble.
class NxNotifyController : public vx::Node {
public:
    static constexpr int SORTING_ORDER = 40000;
    using Template = std::function<std::unique_ptr<NxNotifyItem>(NxUiContext&)>;

    explicit NxNotifyController(NxUiContext& ui, std::string name = "NxNotifyController");
    ~NxNotifyController() override;

    static NxNotifyController* Instance();

    // The bubble template (the kit's bubble unless replaced).
    Template gNoti;
    vx::Node* rectMain = nullptr;  // the UI root; GetRectSize() is its size

    void AddNotify(const std::string& content, TypeNotify type = TypeNotify::Normal);
    vx::Vec2 GetRectSize() const;
    void ReloadCanvasScale(float screenRatio, float screenScale);
    // Kept for the kit's shape: the toasts draw in screen space with every other UI root.
    void SetCamera(const void*) {}

    const std::vector<NxNotifyItem*>& Notis() const { return notis_; }
    vx::Node& Content() const { return *content_; }

protected:
    void OnStageChanged(vx::Stage* stage) override;

private:
    NxUiContext& ui_;
    vx::Node* content_ = nullptr;
    std::vector<NxNotifyItem*> notis_;
    float match_ = 0;
    vx::Connection screenChanged_;
};

}  // namespace NxSdk
