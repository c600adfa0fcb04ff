/*
 * Runs one showing of a house ad, from opening to the reward report. ShowAds opens the layer and
 * hands the slot to InitAds, which either shows the picture at once or polls each frame for a
 * network ad until its time runs out. ShowCustomAds then shows the picture and, if needed, the
 * countdown, whose end reveals the close button. The answered_ flag is shared by all ways out, so
 * that a showing reports its reward once at most. Frame callbacks and the pending "show" answer
 * hang on run_, which StopAll replaces to drop them together.
 */
#include "ads/LCustomAds.h"

#include <cmath>

#include "ads/NxAdsCustom.h"
#include "ads/NxAdsManager.h"
#include "ads/NxRadialFill.h"
#include "assets/NxLocalizedText.h"
#include "common/NxCommon.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxCountDownLite.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLoading.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {

namespace T = NxTheme;

namespace {
constexpr float CORNER = 112;  // the countdown's and close button's round, top right
constexpr float MARGIN = 28;
}  // namespace

// Builds the node tree once and keeps plain pointers into it, which the other methods use without
// a null check. The ad button, countdown, hint and close button end up hidden; InitAds and
// ShowCustomAds decide what appears.
LCustomAds::LCustomAds(NxUiContext& ui) : NxLayer(ui, KEY) {
    layerAnimType = AnimType::None;
    position = Position::Top;

    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    // An ad covers the game and takes every tap that misses it.
    auto& dim = content.Add<vx::ImageNode>("dim");
    dim.SetStretch(true);
    dim.SetTint({8, 4, 2, 250});
    dim.SetInputEnabled(true);

    auto& ok = content.Add<NxButton>(ui, "btOk");
    ok.SetPressScale(1);
    btOk = &ok;
    auto& picture = ok.Add<vx::ImageNode>("imgAds");
    picture.SetStretch(true);
    imgAds = &picture;
    okClick_ = ok.AddClickListener([this] { BtOkClickListener(); });

    auto& tag = content.Add<NxPanel>("goTag", T::Round(vx::Color{20, 10, 4, 200}, T::GOLD_DARK, 22));
    tag.SetAnchor({0, 0});
    tag.SetPivot({0, 0});
    tag.SetSize({150, 48});
    tag.SetPosition({MARGIN, MARGIN + 20});
    auto& tagText = tag.Add<NxText>("txtTag");
    tagText.SetStretch(true);
    tagText.SetFontSize(T::TEXT_SMALL);
    tagText.SetColor(T::GOLD_LIGHT);
    tagText.SetAlign(vx::TextAlign::Center);
    tagText.SetVAlign(vx::TextVAlign::Middle);
    tagText.Add<NxLocalizedText>("0_Ads/AD_TAG");

    auto& corner =
        content.Add<NxPanel>("goCountDown", T::Round(vx::Color{20, 10, 4, 215}, T::GOLD_DARK, CORNER / 2));
    corner.SetAnchor({1, 0});
    corner.SetPivot({1, 0});
    corner.SetSize({CORNER, CORNER});
    corner.SetPosition({-MARGIN, MARGIN});
    goCountDown = &corner;
    auto& fill = corner.Add<NxRadialFill>("imgCountDown");
    fill.SetStretch(true);
    fill.thickness = 9;
    fill.colorFill = T::GOLD;
    fill.colorEmpty = vx::Color{74, 46, 24, 255};
    imgCountDown = &fill;
    auto& count = corner.Add<NxCountDownLite>(ui, "txtCountDown");
    count.SetStretch(true);
    count.colorNormal = T::GOLD_LIGHT;
    if (count.txtCountDown) {
        count.txtCountDown->SetFontSize(T::TEXT_HEADLINE - 6);
        count.txtCountDown->SetAlign(vx::TextAlign::Center);
        count.txtCountDown->SetVAlign(vx::TextVAlign::Middle);
    }
    countDown = &count;
    // The only place where a running countdown gives way to the close button, so a countdown that
    // never starts leaves the button hidden.
    countDone_ = count.OnCountDownComplete.Connect([this] {
        goCountDown->SetActive(false);
        txtRewardHint->SetActive(false);
        btCancel->SetActive(true);
    });

    auto& hint = content.Add<NxText>("txtRewardHint");
    hint.SetAnchor({1, 0});
    hint.SetPivot({1, 0});
    hint.SetSize({420, 40});
    // Just below the countdown: 28 + 112 + 12 puts its top at 152.
    hint.SetPosition({-MARGIN, MARGIN + CORNER + 12});
    hint.SetFontSize(T::TEXT_SMALL);
    hint.SetColor(T::CREAM);
    hint.SetOutline(vx::Color{0, 0, 0, 200}, 2);
    hint.SetAlign(vx::TextAlign::Right);
    hint.SetVAlign(vx::TextVAlign::Middle);
    hint.Add<NxLocalizedText>("0_Ads/REWARD_WAIT");
    txtRewardHint = &hint;

    auto& close = content.Add<NxButton>(ui, "btClose");
    close.SetPanelStyle(T::Round(T::RED, T::GOLD, (CORNER - 24) / 2));
    close.SetAnchor({1, 0});
    close.SetPivot({1, 0});
    close.SetSize({CORNER - 24, CORNER - 24});
    // Centred on the countdown it replaces: its side is 112 - 24 = 88, so its centre lies 40 + 44
    // = 84 from the top and right, as does the countdown's at 28 + 56.
    close.SetPosition({-MARGIN - 12, MARGIN + 12});
    close.SetLabel("<b>✕</b>");
    close.Label().SetColor(T::GOLD_LIGHT);
    btCancel = &close;
    closeClick_ = close.AddClickListener([this] { BtCancelClickListener(); });

    auto& loading = content.Add<NxLoading>(ui, "goLoading");
    goLoading = &loading;

    btOk->SetActive(false);
    goCountDown->SetActive(false);
    txtRewardHint->SetActive(false);
    btCancel->SetActive(false);
}

bool LCustomAds::IsOpen() {
    NxLayerController* controller = NxLayerController::Instance();
    return controller && controller->GetLayer(KEY) != nullptr;
}

// The layer keeps a pointer to the slot until HideLayer, so the slot must outlive the showing.
bool LCustomAds::ShowAds(NxAdsCustom& adsCustom, float timeWait, bool forReward) {
    NxLayerController* controller = NxLayerController::Instance();
    if (!controller || IsOpen()) return false;
    auto* layer = controller->ShowLayer<LCustomAds>(KEY);
    if (!layer) return false;
    layer->InitAds(adsCustom, timeWait, forReward);
    return true;
}

// Keeps the proportions up to the final cut and never enlarges. A 1000 x 600 picture on a 750 x
// 400 root becomes 750 x 450, then about 666.7 x 400, and is cut to 664 x 400.
vx::Vec2 LCustomAds::FitSize(vx::Vec2 picture, vx::Vec2 root) {
    vx::Vec2 size = picture;
    if (root.x > 0 && size.x > root.x) {
        size.y = size.y * root.x / size.x;
        size.x = root.x;
    }
    if (root.y > 0 && size.y > root.y) {
        size.x = size.x * root.y / size.y;
        size.y = root.y;
    }
    auto cut = [](float v) { return std::floor(std::floor(v) / 4) * 4; };
    return {cut(size.x), cut(size.y)};
}

void LCustomAds::InitAds(NxAdsCustom& ads, float timeWait, bool forReward) {
    // Comes first so that callbacks of an earlier showing cannot act on the state set below.
    StopAll();
    adsCustom = &ads;
    forReward_ = forReward;
    answered_ = false;
    shown_ = false;
    isClicked = false;
    timeWait_ = timeWait;
    btOk->SetActive(false);
    goCountDown->SetActive(false);
    txtRewardHint->SetActive(false);
    btCancel->SetActive(false);
    if (timeWait < 0) {
        ShowCustomAds();
        return;
    }
    waiting_ = true;
    goLoading->ShowLoading(false);
    Ui().GetScheduler().EachFrame(*run_, [this](const vx::FrameTime& time) {
        // The callback stays registered until run_ is replaced, so this flag is what ends the
        // polling.
        if (!waiting_) return;
        timeWait_ -= static_cast<float>(time.delta);
        // Tested before the network ad, so once the time is up the house ad wins even if a network
        // ad became ready in that frame. A wait of 0 therefore ends on the first frame.
        if (timeWait_ <= 0) {
            ShowCustomAds();
            return;
        }
        NxAdsManager* manager = NxAdsManager::Instance();
        if (manager && adsCustom && manager->ShowAdMobileWait(adsCustom->adsType)) {
            // The network ad reports for itself; this screen has nothing left to say.
            waiting_ = false;
            // Set before Close, so that HideLayer does not also report a lost reward.
            answered_ = true;
            Close();
        }
    });
}

void LCustomAds::ShowCustomAds() {
    waiting_ = false;
    goLoading->HideLoading();
    // answered_ stays false here, so a showing opened for a reward counts as not earned when it
    // closes.
    if (!adsCustom || !adsCustom->adsData) {
        Close();
        return;
    }
    shown_ = true;
    isClicked = false;
    NxCommon::ShowSprite(*imgAds, adsCustom->sprAds);
    const vx::Vec2 picture{adsCustom->sprAds.source.w, adsCustom->sprAds.source.h};
    const vx::Vec2 root = Ui().GetStage().Screen().units;
    btOk->SetSize(FitSize(picture, root));
    btOk->SetActive(true);
    const int seconds = adsCustom->GetCountDown();
    countTotal_ = static_cast<float>(seconds);
    countLeft_ = countTotal_;
    NxAdsManager* manager = NxAdsManager::Instance();
    const std::string& id = adsCustom->adsData->id;
    // The case of an interstitial; GetCountDown gives other slots at least MIN_REWARD_SECONDS.
    if (seconds <= 0) {
        goCountDown->SetActive(false);
        txtRewardHint->SetActive(false);
        btCancel->SetActive(true);
        if (manager) manager->CustomTrackAction(id, "show");
        return;
    }
    goCountDown->SetActive(true);
    txtRewardHint->SetActive(forReward_);
    btCancel->SetActive(false);
    imgCountDown->SetFill(1);
    countDown->SetSeconds(countTotal_);
    // With no reward at stake, or no manager to call back, nothing needs to be waited for.
    if (!forReward_ || !manager) {
        if (manager) manager->CustomTrackAction(id, "show");
        StartCountDown();
        return;
    }
    // The server times a watch from the show to the close as they reach it: the countdown
    // starts once it has the show, so that a show slow on the way cannot make a whole watch
    // look short.
    manager->CustomTrackAction(id, "show", [this, alive = run_->Watch()] {
        if (alive.Alive()) StartCountDown();
    });
}

// Two clocks run side by side: the countdown node signals the end, while countLeft_ only drives
// the ring. With 5 seconds in total and 3 left, the ring is filled to 0.6.
void LCustomAds::StartCountDown() {
    countDown->StartCountDown();
    Ui().GetScheduler().EachFrame(*run_, [this](const vx::FrameTime& time) {
        if (countLeft_ <= 0) return;
        countLeft_ -= static_cast<float>(time.delta);
        imgCountDown->SetFill(countTotal_ > 0 ? countLeft_ / countTotal_ : 0);
    });
}

void LCustomAds::BtOkClickListener() {
    if (!shown_ || !adsCustom || !adsCustom->adsData) return;
    Ui().PlaySound("done");
    // Only the first tap is tracked, but each tap opens the link. The flag also keeps a tapped ad
    // without a reward from tracking "close".
    if (!isClicked)
        if (NxAdsManager* manager = NxAdsManager::Instance())
            manager->CustomTrackAction(adsCustom->adsData->id, "click");
    isClicked = true;
    NxCommon::OpenLink(adsCustom->adsData->link);
}

void LCustomAds::BtCancelClickListener() {
    if (!btCancel->ActiveSelf()) return;
    Ui().PlaySound("buttonclick_1");
    NxAdsManager* manager = NxAdsManager::Instance();
    // Read before answered_ is set, which both stops a second press from rewarding again and tells
    // HideLayer that the answer is given.
    const bool report = forReward_ && !answered_;
    answered_ = true;
    // A rewarded close is the server's evidence of the watch, so it is tracked even after a tap,
    // and the reward is reported once the server has it: a claim sent on the reward must not
    // reach the server before the close does.
    if (manager && adsCustom && adsCustom->adsData && (!isClicked || forReward_)) {
        std::function<void()> reward;
        // Captures the manager and not the layer, because the answer may come after this screen
        // has closed.
        if (report) reward = [manager] { manager->SendRewardCallback(true); };
        manager->CustomTrackAction(adsCustom->adsData->id, "close", std::move(reward));
    } else if (report && manager) {
        // Reached when the slot or its data is gone: with no close to track, the reward is
        // reported directly.
        manager->SendRewardCallback(true);
    }
    Close();
}

// Destroying the old lifetime drops its frame callbacks and makes the "show" answer's watch dead;
// the new one serves the next showing.
void LCustomAds::StopAll() {
    waiting_ = false;
    run_ = std::make_unique<vx::Lifetime>();
    goLoading->HideLoading();
    countDown->StopCountDown();
}

void LCustomAds::HideLayer() {
    NxLayer::HideLayer();
    StopAll();
    NxAdsManager* manager = NxAdsManager::Instance();
    // Gone before its close button: a reward asked for is not earned.
    if (forReward_ && !answered_ && manager) manager->SendRewardCallback(false);
    answered_ = true;
    shown_ = false;
    // Done after the report and before the pointer is cleared, since the reload needs the slot.
    if (manager && adsCustom) manager->ReloadCustomAds(*adsCustom);
    adsCustom = nullptr;
}

}  // namespace NxSdk
