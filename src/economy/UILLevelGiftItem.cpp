/*
 * Builds a level gift row once and refills it for whichever entry and player level it is given.
 * The constructor lays out the nodes and leaves the tiles hidden; LoadItem copies the entry into
 * dItem, then sets the buttons, tint, title and tiles from it. A tap emits that stored copy, so
 * listeners receive the entry loaded last. SetButtons also reads dItem, so it has a meaningful
 * result only after a LoadItem.
 */
#include "economy/UILLevelGiftItem.h"

#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "economy/UILRewardItem.h"
#include "shell/DialogParts.h"
#include "shell/RewardStrings.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

UILLevelGiftItem::UILLevelGiftItem(NxSdk::NxUiContext& ui) : vx::Node("UILLevelGiftItem") {
    SetSize({WIDTH, HEIGHT});
    auto& bg = Add<NxSdk::NxPanel>("imgBg", T::Row());
    bg.SetStretch(true);
    imgBg = &bg;

    auto& title = bg.Add<NxSdk::NxText>("txtTitle");
    title.SetFontSize(T::TEXT_BODY);
    title.SetColor(T::RED_DARK);
    title.SetAnchor({0, 0});
    title.SetPivot({0, 0});
    title.SetSize({440, 44});
    title.SetPosition({24, 12});
    title.SetVAlign(vx::TextVAlign::Middle);
    txtTitle = &title;

    // With a 156 by 200 tile at scale 0.85 this gives 132.6 by 170, so the tiles start at x = 24,
    // 166.6 and 309.2, and at y = 64 + (290 - 64 - 170 - 12) / 2 = 86, below the title.
    const float tileW = UILRewardItem::WIDTH * TILE_SCALE, tileH = UILRewardItem::HEIGHT * TILE_SCALE;
    for (int i = 0; i < TILE_COUNT; ++i) {
        // The tiles get the expiry line but neither mark, because the row itself shows whether the
        // gift is claimed.
        auto& tile = bg.Add<UILRewardItem>(ui, UILRewardItem::Parts{true, false, false});
        tile.SetScale(TILE_SCALE);
        tile.SetAnchor({0, 0});
        tile.SetPivot({0, 0});
        tile.SetPosition({24 + i * (tileW + 10), 64 + (HEIGHT - 64 - tileH - 12) / 2});
        tile.SetActive(false);
        uiRewards.push_back(&tile);
    }

    auto& receive = DialogParts::AddButton(ui, bg, "goReceive", "RECEIVE", T::ButtonPrimary(), {210, 88});
    receive.SetAnchor({1, 0.5F});
    receive.SetPosition({-128, -50});
    goReceive = &receive;
    receiveClick_ = receive.AddClickListener([this] { onReceive.Emit(dItem); });
    auto& x2 = DialogParts::AddButton(ui, bg, "goReceiveX2", "RECEIVE_X2", T::ButtonGold(), {210, 88});
    x2.SetAnchor({1, 0.5F});
    x2.SetPosition({-128, 56});
    goReceiveX2 = &x2;
    x2Click_ = x2.AddClickListener([this] { onReceiveX2.Emit(dItem); });
    auto& received = DialogParts::AddText(bg, "goReceived", "RECEIVED", T::TEXT_BODY, T::JADE_DARK);
    received.SetAnchor({1, 0.5F});
    received.SetSize({220, 80});
    received.SetPosition({-128, 0});
    goReceived = &received;
}

void UILLevelGiftItem::LoadItem(const DLevelUpRewardItem& item, int playerLevel) {
    // The copy has to come first, since SetButtons compares the player's level with dItem and not
    // with the argument.
    dItem = item;
    SetActive(true);
    SetButtons(playerLevel);
    imgBg->SetTint(playerLevel < item.ilevel ? cBlack : vx::Color::White());
    txtTitle->SetText(NxSdk::NxLanguage::GetLanguageTranslation("LEVEL_REWARD") + " " +
                      std::to_string(item.ilevel));
    // A row loaded before may have filled more tiles than this gift needs, so all are hidden
    // before filling.
    for (UILRewardItem* tile : uiRewards)
        tile->SetActive(false);
    size_t i = 0;
    for (auto& r : RewardStrings::GetRewardsFromString(item.rewards, DatabaseManager::Instance())) {
        // Rewards beyond the third are dropped. An entry that did not parse is skipped without
        // using up a tile, so the visible tiles stay packed to the left.
        if (i >= uiRewards.size()) break;
        if (!r) continue;
        uiRewards[i]->LoadItem(*r);
        uiRewards[i]->SetActive(true);
        ++i;
    }
}

void UILLevelGiftItem::SetButtons(int playerLevel) {
    const bool claimed = dItem.received == 1;
    // For a level 10 gift, a player at 10 may claim and one at 9 may not; a claimed gift stays
    // closed at any level.
    const bool open = !claimed && playerLevel >= dItem.ilevel;
    goReceived->SetActive(claimed);
    goReceive->SetActive(open);
    goReceiveX2->SetActive(open);
    goReceive->SetNxInteractable(true);
    goReceiveX2->SetNxInteractable(true);
}

}  // namespace vexaquz
