/*
 * Shows a list of rewards as tiles in a card that is resized to their number. Init hides the tiles
 * of the previous showing, fills as many as it needs, making new ones when the pool is too short,
 * and then calls Layout. Layout asks ContentSizeFor for the size of the content area and places
 * the tiles in it. The pool in uiItems is not shrunk here, so the rewards on screen are its first
 * shown_ entries, not its whole length.
 */
#include "economy/LReward.h"

#include <algorithm>

#include "assets/NxLanguage.h"
#include "economy/UILRewardItem.h"
#include "runtime/ImageNode.h"
#include "shell/DialogParts.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxScrollView.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

LReward::LReward(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    layerAnimType = AnimType::Popup;
    position = Position::Top;

    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    NxSdk::NxPanel& card = DialogParts::AddCard(content, {0, 0});  // sized by Init
    card_ = &card;
    txtTitle = &DialogParts::AddTitle(card, "", 440);
    btClose = &DialogParts::AddCloseButton(ui, card);
    auto& close = *btClose;
    closeClick_ = close.AddClickListener([this] { BtCloseClickListener(); });

    auto& trans = card.Add<vx::Node>("transContent");
    trans.SetAnchor({0.5F, 0});
    trans.SetPivot({0.5F, 0});
    trans.SetPosition({0, 110});
    transContent = &trans;
    auto& scroll = trans.Add<NxSdk::NxScrollView>(ui, "scroll");
    scroll.SetStretch(true);
    scroll.horizontal = false;
    scroll_ = &scroll;
    goItemContent = &scroll.Content();

    auto& ok = card.Add<NxSdk::NxButton>(ui, "btOk");
    ok.SetPanelStyle(T::ButtonPrimary());
    ok.SetAnchor({0.5F, 1});
    ok.SetSize({260, T::TOUCH_MIN});
    ok.SetPosition({0, -70});
    ok.Label().SetFontSize(T::TEXT_BUTTON);
    ok.Label().SetColor(T::GOLD_LIGHT);
    ok.Label().SetOutline(T::RED_DARK, 2);
    btOk = &ok;
    okClick_ = ok.AddClickListener([this] { BtCloseClickListener(); });

    // Init calls this factory for each tile the pool lacks; tiles already made are reused and not
    // built again.
    goItemTemplate = [this] {
        return std::make_unique<UILRewardItem>(Ui(), UILRewardItem::Parts{true, false, false});
    };
}

// The height is that of the first threshold that holds count; the width depends on the first
// threshold alone. With the default values 3 rewards give 496 x 216, 4 give 666 x 216, 5 give 666
// x 432, and 13 pass every threshold and keep the last height, 648.
vx::Vec2 LReward::ContentSizeFor(size_t count) const {
    float width = fullWidth_;
    // A short list gets the narrow card; any other gets the full width back (a popup reused
    // after a short list would otherwise cut the longer one).
    if (!numberItems.empty() && count < numberItems.front()) width = contentSizeWidth;
    float height = contentSizeHeights.empty() ? 0 : contentSizeHeights.back();
    for (size_t i = 0; i < numberItems.size() && i < contentSizeHeights.size(); ++i) {
        if (numberItems[i] >= count) {
            height = contentSizeHeights[i];
            break;
        }
    }
    return {width, height};
}

void LReward::Init(const std::vector<DRewardItem>& rewards, const std::string& title) {
    for (UILRewardItem* tile : uiItems)
        tile->SetActive(false);
    const std::string translated =
        title.empty() ? std::string() : NxSdk::NxLanguage::GetLanguageTranslation(title);
    txtTitle->SetText(
        "<b>" +
        (translated.empty() ? NxSdk::NxLanguage::GetLanguageTranslation("RECEIVE_ITEM") : translated) +
        "</b>");
    // Texts of a cached popup follow the language of the moment it opens.
    btOk->SetLabel("<b>" + NxSdk::NxLanguage::GetLanguageTranslation("OK") + "</b>");
    Ui().PlaySound("level_up");
    for (size_t i = 0; i < rewards.size(); ++i) {
        if (i >= uiItems.size()) {
            auto made = goItemTemplate();
            made->SetActive(false);
            // The content node takes ownership; uiItems holds bare pointers in the order of
            // creation, which is also the order on screen.
            uiItems.push_back(&static_cast<UILRewardItem&>(goItemContent->AddChild(std::move(made))));
        }
        uiItems[i]->LoadItem(rewards[i]);
        uiItems[i]->SetActive(true);
    }
    shown_ = rewards.size();
    Layout(rewards.size());
}

// Needs at least count tiles in uiItems, which Init sees to before the call.
void LReward::Layout(size_t count) {
    const vx::Vec2 size = ContentSizeFor(count);
    transContent->SetSize(size);
    // A narrow margin at four tiles a row keeps the close button on the card's corner on screen.
    card_->SetSize({size.x + 40, size.y + CHROME_H});
    // Rounded up: 5 rewards make (5 + 3) / 4 = 2 rows. The check for 0 rows below is needed
    // because rows - 1 is unsigned and would wrap.
    const size_t rows = (count + PER_ROW - 1) / PER_ROW;
    const float tileW = UILRewardItem::WIDTH, tileH = UILRewardItem::HEIGHT;
    const float contentH = rows ? rows * tileH + (rows - 1) * GAP : 0;
    scroll_->SetContentSize({size.x, std::max(contentH, size.y)});
    scroll_->SetContentPosition({0, 0});
    // Rows are centred; the last row centres what it holds.
    for (size_t i = 0; i < count; ++i) {
        const size_t row = i / PER_ROW;
        // With 6 rewards row 1 holds min(4, 6 - 4) = 2 tiles, which are centred as a pair.
        const size_t inRow = std::min<size_t>(PER_ROW, count - row * PER_ROW);
        const size_t col = i % PER_ROW;
        const float rowW = inRow * tileW + (inRow - 1) * GAP;
        UILRewardItem& tile = *uiItems[i];
        tile.SetAnchor({0, 0});
        tile.SetPivot({0, 0});
        // Rows that leave height over are centred vertically; taller content starts at 0 and
        // scrolls.
        const float top = contentH < size.y ? (size.y - contentH) / 2 : 0;
        tile.SetPosition({(size.x - rowW) / 2 + col * (tileW + GAP), top + row * (tileH + GAP)});
    }
}

void LReward::BtCloseClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

}  // namespace vexaquz
