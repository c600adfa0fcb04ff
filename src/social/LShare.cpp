/*
 * Runs the share popup from its opening to the answer of the share service. OpenShare shows the
 * layer and Init fills it, requests a short link and starts a per-frame wait under a loading
 * indicator; StopLinkWait then settles the link. strLinkDefault carries the link that is shown,
 * shared and copied, starting as the configured one. Two guards cover late events: waiting_ pairs
 * the loading indicator with its removal, and shareRequest_ marks which share answer still counts.
 */
#include "social/LShare.h"

#include <algorithm>
#include <cctype>

#include "assets/NxLanguage.h"
#include "assets/NxLocalizedText.h"
#include "backend/DatabaseManager.h"
#include "backend/StoreEnums.h"
#include "common/NxAnalytics.h"
#include "common/NxCloudManager.h"
#include "common/NxCommon.h"
#include "common/NxTrackCode.h"
#include "runtime/InputRouter.h"
#include "runtime/Log.h"
#include "shell/DialogParts.h"
#include "shell/GameLinks.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxInputField.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

using namespace NxSdk;

namespace T = NxTheme;
namespace D = DialogParts;

namespace {

// Used by every share popup and not owned here: whoever sets it must keep it alive until it is
// replaced or cleared with null.
vx::ShareService* gShare = nullptr;
constexpr float CARD_W = 660;
constexpr float FIELD_W = 560;
constexpr float FIELD_H = 76;

std::string Translate(const std::string& key) {
    return NxLanguage::GetLanguageTranslation(key);
}

void Notice(const std::string& key, TypeNotify type) {
    if (NxNotifyController* toasts = NxNotifyController::Instance()) toasts->AddNotify(key, type);
}

std::string LowerName(std::int32_t actionType) {
    std::string name;
    // An action number with no matching type leaves the name empty, and analytics then receives
    // that empty text.
    if (auto type = AutoActionTypeFromInt(actionType)) name = std::string(ToName(*type));
    // The cast to unsigned char is needed because tolower is undefined for most negative values,
    // which a plain char can hold.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The game configuration's own link to the game: what is shared while no action link is made.
std::string DynamicLink() {
    if (DatabaseManager* store = DatabaseManager::Instance()) return store->_gameConfig.dynamicLink;
    return {};
}

NxInputField& AddInput(NxUiContext& ui, vx::Node& card, const std::string& name, const std::string& labelKey,
                       float y, size_t limit) {
    auto& label = D::AddText(card, name + "Label", labelKey, T::TEXT_SMALL, T::INK_SOFT);
    label.SetAlign(vx::TextAlign::Left);
    label.SetAnchor({0.5F, 0});
    label.SetPivot({0.5F, 0});
    label.SetSize({FIELD_W, 40});
    label.SetPosition({0, y});
    auto& field = card.Add<NxInputField>(ui, name);
    field.SetAnchor({0.5F, 0});
    field.SetPivot({0.5F, 0});
    field.SetSize({FIELD_W, FIELD_H});
    // The field sits 42 below the top of its 40-high label and ends at y + 118, so blocks starting
    // at 110, 250 and 390 have 22 units between them.
    field.SetPosition({0, y + 42});
    field.SetFontSize(T::TEXT_SMALL);
    field.SetCharacterLimit(limit);
    return field;
}

}  // namespace

void LShare::SetShareService(vx::ShareService* service) {
    gShare = service;
}

LShare::LShare(NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Middle;
    layerAnimType = AnimType::Popup;
    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    NxPanel& card = D::AddCard(content, {CARD_W, 820});
    txtTitle = &D::AddTitle(card, "SHARE", 420);
    btClose = &D::AddCloseButton(ui, card);
    close_ = btClose->AddClickListener([this] { BtCloseClickListener(); });

    inputTitle = &AddInput(ui, card, "inputTitle", "SHARE_TITLE", 110, 80);
    inputContent = &AddInput(ui, card, "inputContent", "SHARE_CONTENT", 250, 160);

    auto& linkLabel = D::AddText(card, "txtLinkLabel", "SHARE_LINK", T::TEXT_SMALL, T::INK_SOFT);
    linkLabel.SetAlign(vx::TextAlign::Left);
    linkLabel.SetAnchor({0.5F, 0});
    linkLabel.SetPivot({0.5F, 0});
    linkLabel.SetSize({FIELD_W, 40});
    linkLabel.SetPosition({0, 390});
    auto& linkBox = card.Add<NxPanel>("goLink", T::Round(T::CREAM, T::GOLD_DARK, 12));
    linkBox.SetAnchor({0.5F, 0});
    linkBox.SetPivot({0.5F, 0});
    linkBox.SetSize({FIELD_W, FIELD_H});
    linkBox.SetPosition({0, 432});
    txtLink = &D::AddText(linkBox, "txtLink", "", T::TEXT_SMALL - 4, T::INK);
    txtLink->SetStretch(true, {16, 0, 16, 0});
    txtLink->SetWrap(true);

    btCopyLink = &D::AddButton(ui, card, "btCopyLink", "COPY_LINK", T::ButtonSecondary(), {FIELD_W, 80});
    btCopyLink->SetAnchor({0.5F, 0});
    btCopyLink->SetPivot({0.5F, 0});
    btCopyLink->SetPosition({0, 530});
    copy_ = btCopyLink->AddClickListener([this] { BtCopyLinkClickListener(); });

    auto& group = card.Add<vx::Node>("goShare");
    group.SetAnchor({0.5F, 1});
    group.SetSize({FIELD_W, D::BUTTON_H});
    group.SetPosition({0, -110});
    goShare = &group;
    btShare = &D::AddButton(ui, group, "btShare", "SHARE", T::ButtonPrimary(), {FIELD_W, D::BUTTON_H});
    share_ = btShare->AddClickListener([this] { BtShareClickListener(); });
}

// Returns null when there is no layer controller or the layer cannot be shown; no link is
// requested then.
LShare* LShare::OpenShare(const std::string& title, const std::string& strTitle,
                          const std::string& strContent, const std::string& param, std::int32_t actionType) {
    NxLayerController* layers = NxLayerController::Instance();
    if (!layers) return nullptr;
    auto* layer = layers->ShowLayer<LShare>(KEY);
    if (layer) layer->Init(title, strTitle, strContent, param, actionType);
    return layer;
}

void LShare::Init(const std::string& title, const std::string& strTitle, const std::string& strContent,
                  const std::string& param, std::int32_t type) {
    actionType = type;
    strTitleDefault = Translate(strTitle);
    strContentDefault = Translate(strContent);
    // Until the wait ends, this configured link is the one the popup shows, shares and copies.
    strLinkDefault = DynamicLink();
    longLink_ = GameLinks::GetActionLink(param, type);
    goShare->SetActive(true);
    // The title is translated by a localized-text child, so the key is replaced there instead of
    // writing the text directly.
    for (const auto& child : txtTitle->Children())
        if (auto* key = dynamic_cast<NxLocalizedText*>(child.get())) key->SetKey(title);
    inputTitle->SetText(strTitleDefault);
    inputContent->SetText(strContentDefault);
    // Prefilled texts show from their start, not scrolled to a caret at the end.
    inputTitle->Select(0, 0);
    inputContent->Select(0, 0);
    txtLink->SetText(strLinkDefault);
    // Each way out of the wait has to undo this: StopLinkWait on a result or a timeout, HideLayer
    // on an early close.
    if (NxLayerController* c = Controller()) c->ShowLoading();
    // The request must precede the wait, which only polls for its result. Without a cloud manager
    // nothing is sent and the first poll counts as a failure.
    if (NxCloudManager* cloud = NxCloudManager::Instance()) cloud->dynamicLink.CreateShortLink(longLink_);
    StartLinkWait();
}

void LShare::StartLinkWait() {
    waiting_ = true;
    waitLeft_ = LINK_WAIT_SECONDS;
    Ui().GetScheduler().EachFrame(Life(), [this](const vx::FrameTime& frame) {
        if (!waiting_) return;
        NxCloudManager* cloud = NxCloudManager::Instance();
        const std::string result = cloud ? cloud->dynamicLink.Result() : std::string(NxDynamicLink::FAILED);
        // An empty result means the link is still pending, while a link or the failure marker ends
        // the wait at once. It is tested before the clock, so a link that arrives in the last
        // frame is still used.
        if (!result.empty()) return StopLinkWait(result);
        // With frames of 0.5 s, the tenth empty poll brings 5 down to 0 and gives up with an empty
        // text, which StopLinkWait treats like a failure.
        waitLeft_ -= frame.delta;
        if (waitLeft_ <= 0) StopLinkWait({});
    });
}

void LShare::StopLinkWait(const std::string& taken) {
    waiting_ = false;
    // Ends the polling registered under Life(); other work scheduled under the same owner would
    // stop with it.
    Ui().GetScheduler().CancelOwner(Life());
    if (NxLayerController* c = Controller()) c->HideLoading();
    // No short link: the long action link still opens the puzzle; the bare prefix would not.
    if (!taken.empty() && taken != NxDynamicLink::FAILED)
        strLinkDefault = taken;
    else if (!longLink_.empty())
        strLinkDefault = longLink_;
    txtLink->SetText(strLinkDefault);
}

void LShare::BtShareClickListener() {
    Ui().PlaySound("buttonclick_1");
    if (!gShare) {
        Notice("50_PopupContents/SL_FAIL", TypeNotify::Error);
        return;
    }
    std::string title = inputTitle->Text();
    std::string text = inputContent->Text();
    // Emptied fields fall back to the defaults before ReplaceBadMessage runs, so the defaults pass
    // through it too.
    if (title.empty()) title = strTitleDefault;
    if (text.empty()) text = strContentDefault;
    title = NxCommon::ReplaceBadMessage(title);
    text = NxCommon::ReplaceBadMessage(text);
    // Pressing Share twice makes requests 1 and 2; the answer to 1 then no longer matches and is
    // ignored.
    const std::uint64_t request = ++shareRequest_;
    const vx::Lifetime::Weak alive = Life().Watch();
    gShare->Share(vx::ShareRequest{title, title, text, strLinkDefault},
                  [this, alive, request](vx::ShareResult r) {
                      // The lifetime check has to come first, since reading shareRequest_ needs a
                      // living popup.
                      if (!alive.Alive() || request != shareRequest_) return;
                      OnShared(r);
                  });
}

// Closes the popup only when the content was shared or copied, so a cancelled or failed share
// keeps the player's edits for another try. Only SHARED is tracked.
void LShare::OnShared(vx::ShareResult result) {
    switch (result) {
        case vx::ShareResult::SHARED:
            Close();
            Notice("50_PopupContents/SL_SUCCESS", TypeNotify::Success);
            NxAnalytics::TrackStringParam(NxTrackCode::SHARE_OLVAREN, "action", LowerName(actionType));
            break;
        case vx::ShareResult::COPIED:  // a desktop: nothing was shared, the clipboard holds it
            Close();
            Notice("50_PopupContents/SL_COPIED", TypeNotify::Success);
            break;
        case vx::ShareResult::CANCELLED:
            break;  // the player changed their mind: the popup stays
        case vx::ShareResult::FAILED:
            Notice("50_PopupContents/SL_FAIL", TypeNotify::Error);
            break;
    }
}

void LShare::BtCopyLinkClickListener() {
    Ui().PlaySound("buttonclick_1");
    const bool copied = Ui().Loop().Input().GetClipboard().SetText(strLinkDefault);
    Notice(copied ? "50_PopupContents/SL_LINK_COPIED" : "50_PopupContents/SL_FAIL",
           copied ? TypeNotify::Success : TypeNotify::Error);
    // A failed copy leaves the popup open, so the player can try again.
    if (copied) Close();
}

void LShare::BtCloseClickListener() {
    Ui().PlaySound("buttonclick_1");
    Close();
}

void LShare::HideLayer() {
    // Closing in mid-wait must stop the polling and remove the loading indicator here, because
    // StopLinkWait will no longer be reached.
    if (waiting_) {
        waiting_ = false;
        Ui().GetScheduler().CancelOwner(Life());
        if (NxLayerController* c = Controller()) c->HideLoading();
    }
    ++shareRequest_;  // a sheet answering after the close changes nothing here
    NxLayer::HideLayer();
}

}  // namespace vexaquz
