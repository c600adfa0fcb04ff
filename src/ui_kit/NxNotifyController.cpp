/*
 * Routes toast messages to reusable bubbles and keeps a single controller current through
 * g_instance. A message goes into the queue of a bubble that is still showing, or starts a hidden
 * or newly made one; from there the bubble times and hides itself. The controller also rescales
 * its canvas when it joins a stage, when the screen changes and when a new scale is set.
 */
#include "ui_kit/NxNotifyController.h"

#include "runtime/Log.h"
#include "runtime/Stage.h"
#include "ui_kit/NxCanvasScaler.h"

namespace NxSdk {
namespace {

NxNotifyController* g_instance = nullptr;

}  // namespace

NxNotifyController::NxNotifyController(NxUiContext& ui, std::string name)
    : vx::Node(std::move(name)), ui_(ui) {
    SetStretch(true);
    SetSortingOrder(SORTING_ORDER);
    auto& content = Add<vx::Node>("content");
    content.SetStretch(true);
    content_ = &content;
    gNoti = [](NxUiContext& c) { return std::make_unique<NxNotifyItem>(c); };
    if (!g_instance) g_instance = this;
    screenChanged_ = ui.GetStage().onScreenChanged.Connect(
        [this](const vx::ScreenInfo&) { NxCanvasScaler::Apply(*this, match_); });
}

NxNotifyController::~NxNotifyController() {
    // A surplus controller going away must not clear the pointer to the current one.
    if (g_instance == this) g_instance = nullptr;
}

NxNotifyController* NxNotifyController::Instance() {
    return g_instance;
}

void NxNotifyController::OnStageChanged(vx::Stage* stage) {
    if (!stage) return;
    // There is one toast controller per run: a second one goes as soon as it is placed.
    if (g_instance != this) {
        // The earlier controller may have gone since this one was built; then this one takes over
        // instead of removing itself.
        if (!g_instance) {
            g_instance = this;
        } else {
            vx::LogWarning("ui", "a second toast controller was made; it removes itself");
            Destroy();
            return;
        }
    }
    NxCanvasScaler::Apply(*this, match_);
}

void NxNotifyController::ReloadCanvasScale(float, float screenScale) {
    // Remembered so that later screen changes reapply the same value; the first argument is
    // ignored.
    match_ = screenScale;
    NxCanvasScaler::Apply(*this, match_);
}

vx::Vec2 NxNotifyController::GetRectSize() const {
    return rectMain ? rectMain->Size() : vx::Vec2{};
}

void NxNotifyController::AddNotify(const std::string& content, TypeNotify type) {
    if (content.empty()) return;
    NxNotifyItem* bubble = nullptr;
    for (NxNotifyItem* n : notis_) {
        // A leaving bubble is still active but has isActive false, so neither this search nor the
        // next one picks it.
        if (n->ActiveSelf() && n->isActive) {
            bubble = n;
            break;
        }
    }
    if (!bubble) {
        for (NxNotifyItem* n : notis_) {
            if (!n->ActiveSelf()) {
                bubble = n;
                break;
            }
        }
    }
    if (!bubble) {
        std::unique_ptr<NxNotifyItem> made = gNoti ? gNoti(ui_) : nullptr;
        if (!made) made = std::make_unique<NxNotifyItem>(ui_);
        made->SetScale(1);
        // Whatever state the template returns, the bubble must be hidden and its queue empty, so
        // that the check below takes the Begin path.
        made->SetActive(false);
        made->contents.clear();
        bubble = made.get();
        content_->AddChild(std::move(made));
        notis_.push_back(bubble);
    }
    NotifyItemData item{type, content};
    if (!bubble->ActiveSelf()) {
        bubble->Begin(std::move(item));
        return;
    }
    const std::string& last =
        bubble->contents.empty() ? bubble->currentItem.content : bubble->contents.back().content;
    // With A showing and B, C queued, another A or C is dropped, but another B is queued again.
    if (content == bubble->currentItem.content || content == last) return;
    bubble->contents.push_back(std::move(item));
}

}  // namespace NxSdk
