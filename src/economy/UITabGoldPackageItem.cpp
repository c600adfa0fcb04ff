/*
 * Runs a free gift tile that alternates between waiting and ready. LoadItem fills in the gift and
 * either starts the countdown or goes straight to SetReady, which the countdown's completion
 * signal also calls. The state is kept in canGetReward, and the clock's text doubles as the claim
 * label. Taps are not handled here: the tile only exposes the flag.
 */
#include "economy/UITabGoldPackageItem.h"

#include "assets/AssetManager.h"
#include "assets/NxLanguage.h"
#include "common/NxCommon.h"
#include "economy/ShopLook.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxPanel;
using NxSdk::NxText;

UITabGoldPackageItem::UITabGoldPackageItem(NxSdk::NxUiContext& ui, std::string name, std::string glyph)
    : NxButton(ui, std::move(name)), ui_(ui) {
    SetPanelStyle(T::Round(T::PAPER, T::GOLD_DARK, 24));
    SetSize({WIDTH, HEIGHT});
    auto& well = Add<NxPanel>("well", T::Round(T::WOOD_DARK, T::GOLD, 50));
    well.SetAnchor({0.5F, 0});
    well.SetSize({100, 100});
    well.SetPosition({0, 66});
    // The glyph stands in for a picture; LoadItem hides it once a gold sprite has been found for
    // imgName.
    auto& mark = ShopLook::Text(well, "mark", 52, T::GOLD_LIGHT);
    mark.SetStretch(true);
    mark.SetText(glyph);
    auto& icon = well.Add<vx::ImageNode>("imgIcon");
    icon.SetSize({92, 92});
    icon.SetActive(false);
    imgIcon = &icon;
    auto& reward = ShopLook::Text(*this, "txtReward", T::TEXT_BODY, T::RED_DARK);
    reward.SetAnchor({0.5F, 0});
    reward.SetSize({WIDTH - 20, 40});
    reward.SetPosition({0, 144});
    txtReward = &reward;

    auto& plain = Add<NxPanel>("goPlain", T::ButtonGold());
    auto& video = Add<NxPanel>("goVideo", T::ButtonPrimary());
    // Both looks share one place at the bottom, so only one is meant to be active; the tile starts
    // with the plain one.
    for (NxPanel* look : {&plain, &video}) {
        look->SetAnchor({0.5F, 1});
        look->SetSize({WIDTH - 60, 64});
        look->SetPosition({0, -46});
    }
    ShopLook::Text(video, "mark", 24, T::GOLD_LIGHT).SetText("▶");
    video.Find("mark")->SetAnchor({0, 0.5F});
    video.Find("mark")->SetSize({40, 40});
    video.Find("mark")->SetPosition({28, 0});
    video.SetActive(false);
    goPlain = &plain;
    goVideo = &video;
    // The clock has the same anchor and position as the two button looks, which puts its remaining
    // time or claim label right on the button.
    auto& clock = Add<NxSdk::NxCountDownLite>(ui, "timeCountdown");
    clock.SetAnchor({0.5F, 1});
    clock.SetSize({WIDTH - 120, 48});
    clock.SetPosition({0, -46});
    clock.typeCountDown = NxSdk::NxCountDownType::HOURS;
    clock.colorNormal = T::INK;
    if (clock.txtCountDown) {
        clock.txtCountDown->SetFontSize(T::TEXT_SMALL + 2);
        clock.txtCountDown->SetColor(T::INK);
    }
    timeCountdown = &clock;
    // The connection is kept in done_, a member, because the callback captures this tile.
    done_ = clock.OnCountDownComplete.Connect([this] { SetReady(); });

    auto& notify = Add<NxPanel>("goNotify", T::Round(T::RED, T::GOLD_LIGHT, 16));
    notify.SetAnchor({1, 0});
    notify.SetSize({32, 32});
    notify.SetPosition({-14, 14});
    notify.SetActive(false);
    goNotify = &notify;
}

// Set imgName before calling this, as it is read here to choose the picture. With an empty name or
// an unknown id the glyph stays in place.
void UITabGoldPackageItem::LoadItem(std::int64_t amount, std::int64_t seconds) {
    txtReward->SetText(NxSdk::NxCommon::ConvertStringMoney(static_cast<double>(amount), "."));
    if (!imgName.empty())
        if (const auto* assets = NxSdk::AssetManager::Instance()) {
            const NxSdk::NxSprite sprite = assets->GetGoldById(imgName);
            if (sprite) {
                NxSdk::NxCommon::ShowSprite(*imgIcon, sprite);
                imgIcon->SetActive(true);
                // The search goes through the well because the video button has a child called
                // "mark" too, and that one must stay visible.
                if (vx::Node* well = Find("well"))
                    if (vx::Node* mark = well->Find("mark")) mark->SetActive(false);
            }
        }
    // A gift that is already due skips the clock, so 0 and negative values lead to the same state
    // as a countdown that has run out.
    if (seconds <= 0) {
        SetReady();
        return;
    }
    canGetReward = false;
    goNotify->SetActive(false);
    timeCountdown->SetSeconds(static_cast<float>(seconds));
    timeCountdown->StartCountDown();
}

// Reached from LoadItem and from the clock's completion signal. The clock is stopped before its
// text is replaced, so that it does not go on counting behind the claim label.
void UITabGoldPackageItem::SetReady() {
    canGetReward = true;
    timeCountdown->StopCountDown();
    timeCountdown->ShowTextOnly(NxSdk::NxLanguage::GetLanguageTranslation("RECEIVE"), true);
    goNotify->SetActive(true);
}

// Halts the clock and hides the marker but leaves canGetReward as it was; the next LoadItem sets
// all three again.
void UITabGoldPackageItem::Stop() {
    timeCountdown->StopCountDown();
    goNotify->SetActive(false);
}

}  // namespace vexaquz
