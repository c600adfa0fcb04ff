/*
 * Shows one inbox message on a card and, when it carries rewards, lets the player claim them. The
 * constructor builds the card with its list and button hidden; Init then fills the same nodes for
 * a given message, so it first resets what the previous one left. dMail, read_ and shown_ carry
 * the state from Init to the later calls. No request is sent from here: the caller's callback gets
 * the message id, from Init or from BtAcceptClickListener, depending on whether there is a reward.
 */
#include "profile/LInboxInfo.h"

#include "assets/NxLanguage.h"
#include "backend/StoreEnums.h"
#include "economy/UILRewardItem.h"
#include "shell/DialogParts.h"
#include "shell/RewardStrings.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxScrollView.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxText;

namespace {

constexpr float CARD_W = 680;
constexpr float TITLE_TOP = 84, TITLE_H = 96, TITLE_SIZE = 34, TITLE_MIN_SIZE = 22;
// The tops build on one another: time 184, text 224, list 422, which makes the card 1062 high. A
// changed height moves what lies below it.
constexpr float TIME_TOP = TITLE_TOP + TITLE_H + 4;
constexpr float CONTENT_TOP = TIME_TOP + 40;
constexpr float CONTENT_H_WITH_REWARD = 190;
constexpr float LIST_TOP = CONTENT_TOP + CONTENT_H_WITH_REWARD + 8;
constexpr float LIST_H = 500;  // two rows of tiles; more scroll
constexpr float BOTTOM = 140;  // the button band
constexpr float CARD_H = LIST_TOP + LIST_H + BOTTOM;

// A wrapped text made smaller, down to `minSize`, until it fits its box (measured on a stage).
void FitWrapped(NxText& text, float size, float minSize) {
    text.SetFontSize(size);
    // With 34 and 22 this tries 34, 32 and so on, and stops at 22 whether or not the text fits.
    // The box needs its final size before the call, since the measured height is compared with it.
    while (size > minSize && text.PreferredSize().y > text.Size().y) {
        size -= 2;
        text.SetFontSize(size);
    }
}

NxText& CardText(vx::Node& card, const std::string& name, float size, vx::Color color, float y, float h) {
    auto& t = DialogParts::AddText(card, name, "", size, color);
    t.SetAnchor({0.5F, 0});
    t.SetPivot({0.5F, 0});
    t.SetPosition({0, y});
    t.SetSize({CARD_W - 80, h});
    return t;
}

}  // namespace

// Index 4 is column 1 of row 1: x = 195 - 195 = 0 and y = 210 + 150 = 360.
vx::Vec2 LInboxInfo::RewardPosition(size_t index) {
    return {195.0F * static_cast<float>(index % PER_ROW) - 195.0F,
            210.0F * static_cast<float>(index / PER_ROW) + 150.0F};
}

// Zero is handled first because count - 1 is unsigned and would wrap. Four rewards give 220 + 280
// = 500, exactly LIST_H; seven give 720 and scroll.
float LInboxInfo::RewardListHeight(size_t count) {
    return count == 0 ? 0 : static_cast<float>((count - 1) / PER_ROW) * 220.0F + 280.0F;
}

LInboxInfo::LInboxInfo(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    layerAnimType = AnimType::Popup;
    position = Position::Top;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    auto& card = DialogParts::AddCard(content, {CARD_W, CARD_H});
    DialogParts::AddTitle(card, "INBOX");
    auto& back = DialogParts::AddCloseButton(ui, card);
    btBack = &back;
    backClick_ = back.AddClickListener([this] { BtBackClickListener(); });

    txtTitle = &CardText(card, "txtTitle", TITLE_SIZE, T::RED_DARK, TITLE_TOP, TITLE_H);
    txtTitle->SetWrap(true);
    txtTitle->SetLineSpacing(0.95F);
    txtTime = &CardText(card, "txtTime", T::TEXT_SMALL - 2, T::INK_SOFT, TIME_TOP, 32);
    txtContent = &CardText(card, "txtContent", T::TEXT_SMALL + 2, T::INK, CONTENT_TOP, CONTENT_H_WITH_REWARD);
    txtContent->SetWrap(true);
    txtContent->SetAlign(vx::TextAlign::Left);
    txtContent->SetVAlign(vx::TextVAlign::Top);

    auto& list = card.Add<NxSdk::NxScrollView>(ui, "goRewards");
    list.SetAnchor({0.5F, 0});
    list.SetPivot({0.5F, 0});
    list.SetPosition({0, LIST_TOP});
    list.SetSize({CARD_W - 40, LIST_H});
    list.horizontal = false;
    list.SetActive(false);
    goRewards = &list;

    auto& buttons = card.Add<vx::Node>("goButtons");
    buttons.SetAnchor({0.5F, 1});
    buttons.SetPivot({0.5F, 1});
    buttons.SetSize({CARD_W, BOTTOM});
    buttons.SetPosition({0, 0});
    goButtons = &buttons;
    auto& accept = DialogParts::AddButton(ui, buttons, "btAccept", "RECEIVE_REWARD", T::ButtonGold(),
                                          {340, DialogParts::BUTTON_H});
    accept.SetPosition({0, -8});
    accept.Label().SetColor(T::RED_DARK);
    btAccept = &accept;
    txtAction = &accept.Label();
    acceptClick_ = accept.AddClickListener([this] { BtAcceptClickListener(); });
    buttons.SetActive(false);
}

// Tiles are made on demand and reused for later messages; uiRewards keeps them in index order.
UILRewardItem& LInboxInfo::RewardTile(size_t index) {
    while (uiRewards.size() <= index) {
        auto& tile = goRewards->Content().Add<UILRewardItem>(Ui(), UILRewardItem::Parts{true, false, false});
        tile.SetName("UILRewardItem" + std::to_string(uiRewards.size()));
        tile.SetScale(TILE_SCALE);
        tile.SetAnchor({0.5F, 0});
        uiRewards.push_back(&tile);
    }
    return *uiRewards[index];
}

void LInboxInfo::Init(const DMailItem& mail, ReadRequest read) {
    dMail = mail;
    read_ = std::move(read);
    goButtons->SetActive(false);
    goRewards->SetActive(false);
    // Without this, a message with fewer rewards would still show tiles of the previous one.
    for (UILRewardItem* tile : uiRewards)
        tile->SetActive(false);
    shown_ = 0;

    txtTitle->SetText(dMail.name);
    FitWrapped(*txtTitle, TITLE_SIZE, TITLE_MIN_SIZE);
    txtTime->SetText(dMail.time);
    // The copy is changed for display, while dMail keeps the text as it came.
    DMailItem forText = dMail;
    forText.GetSortContent();  // turns the "\n" pairs into line breaks
    txtContent->SetText(forText.content);
    inboxType = dMail.GetInboxType();

    if (dMail.HasReward()) {
        txtContent->SetSize({CARD_W - 80, CONTENT_H_WITH_REWARD});
        for (const auto& reward : RewardStrings::GetRewardsFromString(dMail.reward)) {
            if (!reward) continue;  // an entry the catalogue does not know shows nothing
            // shown_ counts placed tiles, not entries, so a skipped entry leaves no gap in the
            // grid.
            UILRewardItem& tile = RewardTile(shown_);
            tile.LoadItem(*reward);
            tile.SetPosition(RewardPosition(shown_));
            tile.SetActive(true);
            ++shown_;
        }
        goRewards->SetActive(shown_ > 0);
        goRewards->SetContentSize({goRewards->Size().x, RewardListHeight(shown_)});
        // The list may still be scrolled down from the previous message.
        goRewards->SetContentPosition({0, 0});
        if (!dMail.IsRead()) {
            txtAction->SetText(NxSdk::NxLanguage::GetLanguageTranslation("RECEIVE_REWARD"));
            goButtons->SetActive(true);
        }
        // Opening a message with a reward does not report it as read; that waits for the accept
        // button. Once it is read, the tiles still show but the button stays hidden.
        return;
    }
    // Without the list the text takes its room: 1062 - 224 - 140 = 698 instead of 190.
    txtContent->SetSize({CARD_W - 80, CARD_H - CONTENT_TOP - BOTTOM});
    // Nothing to claim: opening it is reading it.
    if (!dMail.IsRead() && read_) read_(dMail.id);
    if (inboxType == static_cast<int>(InboxType::ADDFRIEND)) {
        txtAction->SetText(NxSdk::NxLanguage::GetLanguageTranslation("INVITATION"));
        goButtons->SetActive(true);
    }
}

bool LInboxInfo::ButtonShown() const {
    return goButtons->ActiveSelf();
}

void LInboxInfo::BtAcceptClickListener() {
    Ui().PlaySound("done");
    // Hidden at once: one claim per tap, whatever the close animation takes.
    goButtons->SetActive(false);
    // Init has already reported an unread message without reward, so this test keeps it from being
    // reported twice.
    const bool claim = dMail.HasReward() && !dMail.IsRead();
    // Local copies, so that the call after Close reads no members of the popup.
    const std::string id = dMail.id;
    ReadRequest read = read_;
    Close();
    if (claim && read) read(id);
}

void LInboxInfo::BtBackClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

}  // namespace vexaquz
