/*
 * Builds an inbox row once in the constructor and refills it on each load. LoadItem copies the
 * message into dItem first, because the spacer test, the colours and the tap handler all read that
 * copy. ApplyColors picks between the read and unread sets, so loading a message and SetRead both
 * end with it. Titles and contents that are too long are shortened by measuring the text nodes
 * themselves.
 */
#include "profile/UITabInboxItem.h"

#include <vector>

#include "assets/AssetManager.h"
#include "common/NxCommon.h"
#include "economy/ShopLook.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxText;

namespace {

constexpr float ICON = 88;
constexpr float PAD = 24;
constexpr const char* REWARD_ICON = "gold3";

NxText& RowText(vx::Node& parent, const std::string& name, float size, float y, float height) {
    auto& t = ShopLook::Text(parent, name, size, T::INK);
    t.SetAlign(vx::TextAlign::Left);
    t.SetAnchor({0, 0});
    t.SetPivot({0, 0});
    t.SetPosition({PAD, y});
    // Leaves 700 - 48 - 88 - 16 = 548 for the text, so a long line stops 16 short of the reward
    // box.
    t.SetSize({UITabInboxItem::WIDTH - 2 * PAD - ICON - 16, height});
    return t;
}

// One line that ends in "…" where it would run past its box (measured once on a stage).
void SetLine(NxText& text, const std::string& line) {
    text.SetText(line);
    const float room = text.Size().x;
    if (text.PreferredSize().x <= room) return;
    std::vector<size_t> cuts;  // byte offsets of code point starts
    // Cutting only where a code point starts keeps multi-byte UTF-8 characters whole: "aéb" gives
    // cuts 1 and 3, not 2.
    for (size_t i = 1; i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) cuts.push_back(i);
    size_t lo = 0, hi = cuts.size();  // the longest prefix that fits is cuts[lo - 1]
    while (lo < hi) {
        // Rounding up keeps mid at 1 or more, so cuts[mid - 1] is valid, and it lets the search
        // end: lo 0 and hi 1 give mid 1, not 0 again.
        const size_t mid = (lo + hi + 1) / 2;
        text.SetText(line.substr(0, cuts[mid - 1]) + "…");
        if (text.PreferredSize().x <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    // The last probe may have been too wide, so the text is set again from lo; a lo of 0 leaves
    // the ellipsis alone.
    text.SetText((lo ? line.substr(0, cuts[lo - 1]) : std::string()) + "…");
}

}  // namespace

UITabInboxItem::ColorSet UITabInboxItem::ReadColors() {
    return {T::Round(T::PAPER_DARK, T::WOOD_LIGHT, 18), T::INK_SOFT, T::INK_SOFT, T::INK_SOFT,
            vx::Color{150, 130, 110, 150}};
}

UITabInboxItem::ColorSet UITabInboxItem::UnreadColors() {
    return {T::Round(T::PAPER, T::GOLD, 18), T::RED_DARK, T::INK, T::JADE_DARK, vx::Color::White()};
}

UITabInboxItem::UITabInboxItem(NxSdk::NxUiContext& ui) : vx::Node("UITabInboxItem") {
    SetSize({WIDTH, HEIGHT});
    auto& bt = Add<NxSdk::NxButton>(ui, "button");
    bt.SetStretch(true, {0, 6, 0, 6});
    bt.SetPanelStyle(NxSdk::NxPanelStyle::Flat(vx::Color{255, 255, 255, 0}, 0));
    bt.SetPressScale(0.98F);
    button = &bt;
    click_ = bt.AddClickListener([this] {
        // Checked at tap time, since a recycled row can change between message and spacer after
        // this listener is connected.
        if (!IsSpacer()) onTap.Emit(*this);
    });

    auto& bg = bt.Add<NxSdk::NxPanel>("imgBackground", UnreadColors().background);
    bg.SetStretch(true);
    bg.SetClipChildren(true);
    imgBackground = &bg;
    txtTitle = &RowText(bg, "txtTitle", T::TEXT_BODY, 12, 44);
    txtContent = &RowText(bg, "txtContent", T::TEXT_SMALL, 56, 36);
    txtTime = &RowText(bg, "txtTime", 20, 94, 30);
    // The picture takes its sprite's pivot: a box at the right edge keeps it in place.
    auto& box = bg.Add<vx::Node>("goReward");
    box.SetAnchor({1, 0.5F});
    box.SetPivot({1, 0.5F});
    box.SetSize({ICON, ICON});
    box.SetPosition({-PAD, 0});
    auto& icon = box.Add<vx::ImageNode>("imgReward");
    icon.SetSize({ICON, ICON});
    icon.SetActive(false);
    imgReward = &icon;
}

void UITabInboxItem::LoadItem(const DMailItem& item) {
    dItem = item;
    if (IsSpacer()) {
        // The old texts stay in the hidden button; the next message load overwrites them and
        // restores the height and the button.
        SetSize({WIDTH, static_cast<float>(dItem.size)});
        button->SetActive(false);
        return;
    }
    SetSize({WIDTH, HEIGHT});
    button->SetActive(true);
    SetLine(*txtTitle, dItem.name);
    SetLine(*txtContent, dItem.GetSortContent());
    txtTime->SetText(dItem.time);
    imgReward->SetActive(dItem.HasReward());
    if (dItem.HasReward())
        if (const auto* assets = NxSdk::AssetManager::Instance())
            NxSdk::NxCommon::ShowSprite(*imgReward, assets->GetGoldById(REWARD_ICON));
    ApplyColors();
}

void UITabInboxItem::SetRead() {
    dItem.SetRead();
    ApplyColors();
}

void UITabInboxItem::ApplyColors() {
    const ColorSet colors = dItem.IsRead() ? ReadColors() : UnreadColors();
    imgBackground->SetStyle(colors.background);
    txtTitle->SetColor(colors.title);
    txtContent->SetColor(colors.content);
    txtTime->SetColor(colors.time);
    imgReward->SetTint(colors.rewardIcon);
}

}  // namespace vexaquz
