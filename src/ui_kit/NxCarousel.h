#pragma once

#include <memory>
#include <string>

#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// A pager over its page children (the nodes added under Pages()), laid side by side one view
// width apart: GoTo slides to a page; once started, a horizontal swipe turns the page.
class NxPageController : public vx::Node {
public:
    explicit NxPageController(NxUiContext& ui, std::string name = "NxPageController");

    float slideTime = 0.3f;
    vx::Signal<int> onPageChanged;

    vx::Node& Pages() const { return *pages_; }
    int PageCount() const { return int(pages_->ChildCount()); }
    int CurrentPage() const { return current_; }
    void GoTo(int page, bool animate = true);
    void Next() { GoTo(current_ + 1 < PageCount() ? current_ + 1 : current_); }
    void Previous() { GoTo(current_ > 0 ? current_ - 1 : 0); }
    // Swipes turn pages only once started.
    void StartPaging() { SetInputEnabled(true); }
    void StopPaging() { SetInputEnabled(false); }

    bool HandlesDrag() const override { return InputEnabled(); }
    void OnDragEnd(vx::PointerEvent& e) override;

protected:
    NxUiContext& ui_;
    void Layout();

private:
    vx::Node* pages_ = nullptr;
    int current_ = 0;
};

// An image carousel: a pager that, once started, turns to the next page every `interval`
// seconds and wraps round to the first.
class NxBannerSlide : public NxPageController {
public:
    explicit NxBannerSlide(NxUiContext& ui, std::string name = "NxBannerSlide")
        : NxPageController(ui, std::move(name)) {}

    float interval = 4;

    void StartSlide();
    void StopSlide() { run_ = std::make_unique<vx::Lifetime>(); }

private:
    std::unique_ptr<vx::Lifetime> run_ = std::make_unique<vx::Lifetime>();
};

}  // namespace NxSdk
