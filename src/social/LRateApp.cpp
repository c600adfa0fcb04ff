/*
 * Builds the rate popup and turns its three buttons into decisions for the rate controller. Each
 * handler plays the click, closes the popup and then tells the controller either to stop asking
 * for good or to restart its waiting period. The controller is looked up at each click and skipped
 * when absent, so the popup closes without it too.
 */
#include "social/LRateApp.h"

#include "backend/DatabaseManager.h"
#include "common/NxAnalytics.h"
#include "common/NxCommon.h"
#include "common/NxTrackCode.h"
#include "shell/DialogParts.h"
#include "social/NxRateAppController.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

using namespace NxSdk;

namespace T = NxTheme;
namespace D = DialogParts;

LRateApp::LRateApp(NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Middle;
    layerAnimType = AnimType::Popup;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    NxPanel& card = D::AddCard(content, {620, 720});
    D::AddTitle(card, "RATE_TITLE", 420);
    auto& stars = D::AddText(card, "txtStars", "", 64, T::GOLD);
    stars.SetText("★★★★★");
    stars.SetOutline(T::GOLD_DARK, 2);
    stars.SetAnchor({0.5F, 0});
    stars.SetSize({520, 90});
    stars.SetPosition({0, 110});
    auto& text = D::AddText(card, "txtContent", "RATE_CONTENT", T::TEXT_SMALL, T::INK);
    text.SetWrap(true);
    text.SetAnchor({0.5F, 0});
    text.SetSize({520, 150});
    text.SetPosition({0, 210});
    const vx::Vec2 size{480, D::BUTTON_H};
    btOk = &D::AddButton(ui, card, "btOk", "RATE_OK", T::ButtonPrimary(), size);
    btOk->SetAnchor({0.5F, 0});
    btOk->SetPosition({0, 390});
    btLater = &D::AddButton(ui, card, "btLater", "RATE_LATER", T::ButtonSecondary(), size);
    btLater->SetAnchor({0.5F, 0});
    btLater->SetPosition({0, 500});
    btNoThanks = &D::AddButton(ui, card, "btNoThanks", "RATE_NO", T::ButtonSecondary(), {480, 72});
    btNoThanks->SetAnchor({0.5F, 0});
    btNoThanks->SetPosition({0, 606});
    // The lambdas capture this, so their connections are kept in members of the same layer.
    ok_ = btOk->AddClickListener([this] { BtOkClickListener(); });
    later_ = btLater->AddClickListener([this] { BtLaterClickListener(); });
    no_ = btNoThanks->AddClickListener([this] { BtNoThanksClickListener(); });
}

void LRateApp::ShowLayer() {
    NxLayer::ShowLayer();
    NxAnalytics::TrackFirst(NxTrackCode::FIRST_OPEN_RATEPOPUP);
}

void LRateApp::BtOkClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
    // Asking is switched off before the link opens, so the choice is stored whatever happens to
    // the store page.
    if (NxRateAppController* rate = NxRateAppController::Instance()) rate->IgnoreRate();
    NxAnalytics::TrackFirst(NxTrackCode::FIRST_RATE_OK_CLICK);
    // Without the database there is no link to open, yet the click has already ended further
    // asking.
    if (DatabaseManager* store = DatabaseManager::Instance())
        NxCommon::OpenLink(store->_gameConfig.linkStoreAndroid);
}

void LRateApp::BtLaterClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
    // Minus three dates the last request three days back: with the controller's default range of
    // 10 days, asking becomes possible again after 7. The win count restarts at zero as well.
    if (NxRateAppController* rate = NxRateAppController::Instance()) rate->ShowRateSuccess(-3);
}

void LRateApp::BtNoThanksClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
    if (NxRateAppController* rate = NxRateAppController::Instance()) rate->IgnoreRate();
    NxAnalytics::TrackFirst(NxTrackCode::FIRST_RATE_NO_CLICK);
}

}  // namespace vexaquz
