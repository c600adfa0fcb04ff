/*
 * Shifts a strip of pages sideways inside a clipped view. Swipes and the banner's timer both end
 * in GoTo, which lays the pages out again, clamps the index, moves the strip and reports a change.
 */
#include "ui_kit/NxCarousel.h"

#include <algorithm>

#include "runtime/PointerEvent.h"

namespace NxSdk {

NxPageController::NxPageController(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetClipChildren(true);
    auto& pages = Add<vx::Node>("pages");
    pages.SetAnchor({0, 0.5f});
    pages.SetPivot({0, 0.5f});
    pages_ = &pages;
}

void NxPageController::Layout() {
    vx::Vec2 view = Size();
    pages_->SetSize({view.x * float(std::max(1, PageCount())), view.y});
    for (int i = 0; i < PageCount(); ++i) {
        vx::Node* page = pages_->Child(size_t(i));
        page->SetAnchor({0, 0.5f});
        page->SetPivot({0, 0.5f});
        page->SetSize(view);
        page->SetPosition({view.x * float(i), 0});
    }
}

void NxPageController::GoTo(int page, bool animate) {
    Layout();
    if (PageCount() == 0) return;
    page = std::clamp(page, 0, PageCount() - 1);
    bool changed = page != current_;
    current_ = page;
    vx::Vec2 target{-Size().x * float(page), 0};
    // A slide still running would pull the strip towards its old page. With a 300 wide view, page
    // 2 puts the strip at x -600.
    ui_.GetTweens().KillTarget(*pages_);
    if (animate && slideTime > 0)
        ui_.GetTweens().Move(*pages_, target, slideTime).SetEase(vx::Ease::OutCubic);
    else
        pages_->SetPosition(target);
    if (changed) onPageChanged.Emit(current_);
}

void NxPageController::OnDragEnd(vx::PointerEvent& e) {
    // Local units make the distance comparable with Size: a 300 wide view needs a swipe of more
    // than 45.
    float dx = WorldToLocal(e.screen).x - WorldToLocal(e.pressScreen).x;
    if (dx < -Size().x * 0.15f)
        Next();
    else if (dx > Size().x * 0.15f)
        Previous();
}

void NxBannerSlide::StartSlide() {
    // Dropping the earlier timer first keeps a second call from running two at once.
    StopSlide();
    ui_.GetScheduler().Every(*run_, interval,
                             [this] { GoTo(CurrentPage() + 1 < PageCount() ? CurrentPage() + 1 : 0); });
}

}  // namespace NxSdk
