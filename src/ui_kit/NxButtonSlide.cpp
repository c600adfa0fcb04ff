/*
 * Keeps a row of tab buttons, their labels and a marker node in step with one selected index. A
 * click reaches ButtonSelectedClickListener, which stores the index, starts the tweens and leaves
 * the final state to Apply; Init stores the index and goes to Apply directly. The three lists run
 * in parallel, so position i in each must describe the same tab. Tweens and delayed calls belong
 * to anims_, which is replaced before a new selection to drop the old ones.
 */
#include "ui_kit/NxButtonSlide.h"

#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {

NxButtonSlide::NxButtonSlide(NxUiContext& ui, std::string name)
    : vx::Node(std::move(name)),
      cTextNormal(NxTheme::PAPER_DARK),
      cTextSelected(NxTheme::GOLD_LIGHT),
      ui_(ui) {}

void NxButtonSlide::BuildTabs(const std::vector<std::string>& labels, vx::Vec2 size) {
    SetSize(size);
    NxPanelStyle track = NxTheme::Round(vx::Color{46, 26, 15, 235}, NxTheme::GOLD_DARK, size.y / 2);
    track.border = 3;
    track.shadowBlur = 0;
    auto& bg = Add<NxPanel>("track", track);
    bg.SetStretch(true);
    // No labels count as one tab, which keeps the division defined. A 300 wide bar with three
    // labels gives w = 100 and tab positions of 50, 150 and 250.
    size_t n = labels.empty() ? 1 : labels.size();
    float w = size.x / float(n);
    auto& marker = Add<NxPanel>("goSelected", NxTheme::ButtonPrimary());
    marker.SetSize({w - 12, size.y - 12});
    marker.SetAnchor({0, 0.5f});
    marker.SetPosition({w / 2, 0});
    goSelected = &marker;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto& button = Add<NxButton>(ui_, "tab" + std::to_string(i));
        button.SetTint({0, 0, 0, 0});  // a hit area: the marker and track are the look
        button.SetPressScale(1);
        button.SetAnchor({0, 0.5f});
        button.SetSize({w, size.y});
        button.SetPosition({w * (float(i) + 0.5f), 0});
        NxText& label = button.Label();
        label.SetText("<b>" + ui_.Translate(labels[i]) + "</b>");
        label.SetFontSize(NxTheme::TEXT_BODY);
        label.SetColor(cTextNormal);
        buttons.push_back(&button);
        transButtons.push_back(&button);
        txtButtons.push_back(&label);
        Listen(button, int(i));
    }
}

void NxButtonSlide::Listen(NxButton& button, int index) {
    clicks_.push_back(button.AddClickListener([this, index] { ButtonSelectedClickListener(index); }));
}

vx::Node* NxButtonSlide::Tab(int index) const {
    return index >= 0 && size_t(index) < transButtons.size() ? transButtons[size_t(index)] : nullptr;
}

// Measures the gap between tab and marker in the space of the marker's parent and adds it to the
// marker's position, so the tab may sit under another parent or anchor. A marker at x 50 with its
// tab 200 units to the right gives 250. With no such tab the present position is returned and the
// marker stays put.
vx::Vec2 NxButtonSlide::MarkerTarget(int index) const {
    vx::Node* tab = Tab(index);
    if (!goSelected || !tab || !goSelected->Parent()) return goSelected ? goSelected->Position() : vx::Vec2{};
    vx::Node* parent = goSelected->Parent();
    vx::Vec2 delta =
        parent->WorldToLocal(tab->WorldPosition()) - parent->WorldToLocal(goSelected->WorldPosition());
    return goSelected->Position() + delta;
}

void NxButtonSlide::CancelAnimations() {
    anims_ = std::make_unique<vx::Lifetime>();
}

// Selects without raising OnTabChange, and applies even when the index is already current.
void NxButtonSlide::Init(int index) {
    CancelAnimations();
    lastIndex = currentIndex;
    currentIndex = index;
    Apply();
    // Once more after the layout of this frame has settled.
    ui_.GetScheduler().After(*anims_, 0, [this] { Apply(); });
}

void NxButtonSlide::ButtonSelectedClickListener(int index) {
    if (index == currentIndex) return;
    CancelAnimations();
    lastIndex = currentIndex;
    currentIndex = index;
    vx::Tweens& tw = ui_.GetTweens();
    if (timeChange > 0) {
        if (goSelected) {
            goSelected->SetActive(true);
            // Lasts 0.01 s less than the colour blend, 0.21 s against 0.22 s by default, so the
            // move is due to end before the blend's completion calls Apply.
            tw.Move(*goSelected, MarkerTarget(index), std::max(0.01f, timeChange - 0.01f))
                .SetEase(vx::Ease::OutCubic)
                .SetOwner(*anims_);
        }
        if (scaleSelected) {
            if (vx::Node* tab = Tab(index)) tw.Scale(*tab, scaleTarget, scaleTime).SetOwner(*anims_);
            if (vx::Node* old = Tab(lastIndex)) tw.Scale(*old, 1.0f, scaleTime).SetOwner(*anims_);
        }
        vx::TextNode* now =
            index >= 0 && size_t(index) < txtButtons.size() ? txtButtons[size_t(index)] : nullptr;
        vx::TextNode* before =
            lastIndex >= 0 && size_t(lastIndex) < txtButtons.size() ? txtButtons[size_t(lastIndex)] : nullptr;
        vx::Color normal = cTextNormal, selected = cTextSelected;
        tw.Value(*anims_, 0, 1, timeChange, [now, before, normal, selected](float t) {
              if (now) now->SetColor(Lerp(normal, selected, t));
              if (before) before->SetColor(Lerp(selected, normal, t));
          }).OnComplete([this] { Apply(); });
    } else {
        Apply();
    }
    // With a timeChange above 0 this is raised as the tweens start, so listeners see the new
    // currentIndex before Apply has run for it.
    OnTabChange.Emit(currentIndex);
}

void NxButtonSlide::Apply() {
    if (currentIndex < 0) return;
    if (goSelected) {
        goSelected->SetActive(true);
        goSelected->SetPosition(MarkerTarget(currentIndex));
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) buttons[i]->SetupAll(int(i) != currentIndex);
    for (size_t i = 0; i < txtButtons.size(); ++i)
        if (txtButtons[i]) txtButtons[i]->SetColor(int(i) == currentIndex ? cTextSelected : cTextNormal);
    if (scaleSelected) {
        // The old tab goes first: after Init with the same index twice both are one tab, and the
        // grown scale must win.
        if (vx::Node* old = Tab(lastIndex)) old->SetScale(1);
        if (vx::Node* tab = Tab(currentIndex)) tab->SetScale(scaleTarget);
    }
}

// With keepGoSelect the marker, the label colour and running tweens are left alone; the blend's
// closing Apply then returns early, because currentIndex is -1.
void NxButtonSlide::SetNone(bool keepGoSelect) {
    if (!keepGoSelect) {
        CancelAnimations();
        if (goSelected) goSelected->SetActive(false);
        if (currentIndex >= 0 && size_t(currentIndex) < txtButtons.size() && txtButtons[size_t(currentIndex)])
            txtButtons[size_t(currentIndex)]->SetColor(cTextNormal);
    }
    for (NxButton* b : buttons)
        if (b) b->SetupAll(true);
    if (vx::Node* tab = Tab(currentIndex)) tab->SetScale(1);
    // Reset last, since the label and scale lines above need the old index. A tap on the same tab
    // then counts as a new selection.
    currentIndex = -1;
}

void NxButtonSlide::Disable() {
    for (NxButton* b : buttons)
        if (b) b->SetInteractable(false);
}

void NxButtonSlide::Enable() {
    for (NxButton* b : buttons)
        if (b) b->SetInteractable(true);
}

}  // namespace NxSdk
