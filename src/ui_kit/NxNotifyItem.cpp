/*
 * Lays out one toast bubble and plays its message queue as a timed step sequence. Begin queues the
 * first item and starts ShowLoop, which takes items off the front, has ShowItem restyle and resize
 * the bubble for each, and waits. Other code may append to contents while the loop runs, and the
 * loop picks those items up after the current wait. Once the queue is empty the bubble slides out
 * and deactivates, ready for another Begin.
 */
#include "ui_kit/NxNotifyItem.h"

#include <algorithm>

#include "common/NxUtf8.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {
namespace {

constexpr float ICON = 52;
constexpr float SIDE = 26;
constexpr float MIN_HEIGHT = 88;

const char* Glyph(TypeNotify type) {
    switch (type) {
        case TypeNotify::Error:
            return "!";
        case TypeNotify::Success:
            return "\u2713";
        case TypeNotify::Other:
            return "\u2605";
        case TypeNotify::Normal:
            break;
    }
    // Normal and any value outside the enum end up here.
    return "i";
}

}  // namespace

NxNotifyItem::NxNotifyItem(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    // Indexed by the TypeNotify value, so the order must follow the enum: Normal, Error, Success,
    // Other.
    cBackgrounds = {vx::Color{52, 30, 18, 238}, vx::Color{168, 38, 28, 242}, vx::Color{34, 112, 74, 242},
                    vx::Color{30, 84, 122, 242}};
    cTexts = {NxTheme::CREAM, NxTheme::CREAM, NxTheme::CREAM, NxTheme::CREAM};
    SetAnchor({0.5f, 0});
    SetPivot({0.5f, 0});
    SetSize({MAX_WIDTH, MIN_HEIGHT});

    // The fill is white because ShowItem colours the bubble through the tint, which multiplies it.
    NxPanelStyle style = NxTheme::Round(vx::Color::White(), vx::Color{255, 226, 160, 255}, MIN_HEIGHT / 2);
    style.border = 3;
    style.shadowBlur = 10;
    style.shadowOffset = {0, 8};
    style.shadowColor = {0, 0, 0, 120};
    auto& background = Add<NxPanel>("imgBackground", style);
    background.SetStretch(true);
    imgBackground_ = &background;

    auto& icon = Add<NxPanel>("icon", NxPanelStyle::Flat({255, 255, 255, 60}, ICON / 2));
    icon.SetAnchor({0, 0.5f});
    icon.SetPivot({0, 0.5f});
    icon.SetSize({ICON, ICON});
    icon.SetPosition({SIDE - 4, 0});
    icon_ = &icon;
    auto& glyph = icon.Add<NxText>("glyph");
    glyph.SetStretch(true);
    glyph.SetAlign(vx::TextAlign::Center);
    glyph.SetVAlign(vx::TextVAlign::Middle);
    glyph.SetFontSize(32);
    glyph.SetColor(NxTheme::CREAM);
    iconGlyph_ = &glyph;

    auto& text = Add<NxText>("txtNoti");
    text.SetAnchor({0, 0.5f});
    text.SetPivot({0, 0.5f});
    text.SetPosition({SIDE + ICON + 14, 0});
    text.SetWrap(true);
    text.SetFontSize(28);
    text.SetVAlign(vx::TextVAlign::Middle);
    text.SetShadow({0, 0, 0, 90}, {0, 2});
    txtNoti_ = &text;
    SetActive(false);
}

double NxNotifyItem::StayTime(const NotifyItemData& item) const {
    // The division is done in whole numbers before the conversion: with the default delay, 14
    // units stay 2 seconds and 40 units stay 2 + 2 = 4.
    return timeDelay + double(NxUtf8::Utf16Length(item.content) / 15);
}

void NxNotifyItem::Begin(NotifyItemData item) {
    // Queued before the loop starts, since ShowLoop on an empty queue would go straight to
    // leaving.
    contents.push_back(std::move(item));
    ui_.GetTweens().KillTarget(*this);
    SetActive(true);
    isActive = true;
    // Drops what is still scheduled under this node's life, so two loops never drain one queue.
    ui_.GetScheduler().CancelOwner(Life());
    ui_.GetScheduler().Start(Life(), [this] { return ShowLoop(); });
}

void NxNotifyItem::ShowItem(const NotifyItemData& item) {
    // Keeps the index inside the four-entry colour arrays even for an odd enum value.
    auto type = size_t(std::clamp(int(item.type), 0, 3));
    SetOpacity(0);
    SetPosition({0, SHOW_Y});
    imgBackground_->SetTint(cBackgrounds[type]);
    iconGlyph_->SetText(std::string("<b>") + Glyph(item.type) + "</b>");
    txtNoti_->SetColor(cTexts[type]);
    txtNoti_->SetText(ui_.Translate(item.content));
    // Fit the bubble to its text: wrap at the widest the bubble may be, then shrink around it.
    const float textMax = MAX_WIDTH - (SIDE + ICON + 14) - SIDE;
    txtNoti_->SetSize({textMax, MIN_HEIGHT});
    vx::Vec2 pref = txtNoti_->PreferredSize();
    // The text may take 660 - 92 - 26 = 542 units. A preferred width of 200 gives 204 for the text
    // and a bubble 92 + 204 + 26 = 322 wide; a preferred width of 0 falls back to the full 542.
    float textWidth = pref.x > 0 ? std::min(textMax, pref.x + 4) : textMax;
    float height = std::max(MIN_HEIGHT, pref.y + 34);
    txtNoti_->SetSize({textWidth, height});
    SetSize({SIDE + ICON + 14 + textWidth + SIDE, height});
    ui_.GetTweens().Fade(*this, 1, FADE_IN);
}

vx::Steps NxNotifyItem::ShowLoop() {
    while (!contents.empty()) {
        // Moved out of the queue but kept in currentItem, which AddNotify compares against to drop
        // repeats.
        currentItem = std::move(contents.front());
        contents.pop_front();
        ShowItem(currentItem);
        co_await vx::WaitSeconds{StayTime(currentItem)};
    }
    // Cleared before the slide begins: the loop no longer reads the queue, so a message added from
    // here on would not be shown.
    isActive = false;
    ui_.GetTweens().Move(*this, {0, LEAVE_Y}, LEAVE_TIME).SetEase(vx::Ease::InOutBack);
    // Longer than LEAVE_TIME (0.6 against 0.5 seconds), so the slide can finish before the bubble
    // is hidden.
    co_await vx::WaitSeconds{HIDE_AFTER};
    SetActive(false);
}

}  // namespace NxSdk
