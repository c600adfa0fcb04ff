/*
 * Runs a popup that sells packages for gold, from tile tap to granted items. A tap on a filled
 * tile opens a confirmation, whose OK looks the item up in the shop data and sends the request.
 * The backend's answer then updates the gold and the bag, shows the rewards and asks the game to
 * reload. One flag, pending_, spans the time between request and answer: while it is up, taps and
 * further confirmations are ignored, and answers are taken only then.
 */
#include "puzzle/screens/LPuzzlePackage.h"

#include "backend/APICode.h"
#include "backend/DPaymentDone.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "common/NxCommon.h"
#include "economy/LReward.h"
#include "economy/LShop.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "shell/DialogParts.h"
#include "shell/GameLifecycle.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxBlocker.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr const char* TAG = "LPuzzlePackage";
constexpr float CARD_W = 700;
constexpr float CARD_H = 540;
}  // namespace

LPuzzlePackage::LPuzzlePackage(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Middle;
    layerAnimType = AnimType::Popup;

    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    NxSdk::NxPanel& card = DialogParts::AddCard(content, {CARD_W, CARD_H});
    txtTitle_ = &DialogParts::AddTitle(card, "", 420);
    txtTitle_->SetRichText(false);

    auto& gold = card.Add<NxSdk::NxText>("txtGold");
    gold.SetAnchor({0.5F, 0});
    gold.SetPivot({0.5F, 0});
    gold.SetPosition({0, 110});
    gold.SetSize({560, 56});
    gold.SetFontSize(T::TEXT_BODY);
    gold.SetColor(T::GOLD_DARK);
    gold.SetAlign(vx::TextAlign::Center);
    gold.SetVAlign(vx::TextVAlign::Middle);
    gold.SetRichText(false);
    txtGold = &gold;

    // The three tiles in a row.
    const float step = UIPuzzlePackageItem::WIDTH + 12;
    for (size_t i = 0; i < PACKAGES.size(); ++i) {
        auto& tile = card.Add<UIPuzzlePackageItem>(ui, PACKAGES[i], true);
        tile.SetAnchor({0.5F, 0});
        tile.SetPivot({0.5F, 0});
        // Offsets are centred on the card: with three packages the middle index is 1, so the tiles
        // sit at -step, 0 and +step.
        tile.SetPosition({(float(i) - float(PACKAGES.size() - 1) / 2) * step, 200});
        uiPacks.push_back(&tile);
    }

    btClose = &DialogParts::AddCloseButton(ui, card, "btClose");
    auto& close = *btClose;
    closeClick_ = close.AddClickListener([this] {
        Ui().PlaySound("buttonclick_1");
        Close();
    });
}

void LPuzzlePackage::ShowLayer() {
    NxLayer::ShowLayer();
    // The constructor leaves the title empty; translating here gives each showing the current
    // language.
    txtTitle_->SetText(Ui().Translate("2_Puzzle/PZ_PACKAGE"));
    // Bound on every showing: a cached screen must not keep tiles of an older catalogue.
    for (auto* tile : uiPacks)
        tile->LoadPackage(this);
    ShowGold();
    // A second showing without a hide between keeps the listener it has, so one answer is not
    // handled twice.
    if (!web_.Connected())
        if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
            web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                           const std::string& data,
                                           const std::string&) { OnWebServiceResponse(code, status, data); });
}

void LPuzzlePackage::HideLayer() {
    NxLayer::HideLayer();
    web_.Disconnect();
    for (auto* tile : uiPacks)
        tile->Unbind();
    // With the listener gone no answer can lower pending_, so it is reset here; left up, it would
    // block purchases on the next showing.
    uiSelected = nullptr;
    pending_ = false;
}

void LPuzzlePackage::ShowGold() {
    const DatabaseManager* store = DatabaseManager::Instance();
    txtGold->SetText(Ui().Translate("GOLD") + ": " +
                     NxSdk::NxCommon::ConvertStringMoney(double(store ? store->_user.gold_money : 0), ","));
}

void LPuzzlePackage::PackItemSelect(UIPuzzlePackageItem& tile) {
    if (!tile.HasItem() || pending_) return;
    uiSelected = &tile;
    // The popup may be answered after this layer is gone, so the callback checks the life watch
    // before it touches the layer.
    LShop::OpenPopupBuyItemConfirm("BUY_PACKAGE", tile.txtPrice->Text() + " " + Ui().Translate("GOLD"),
                                   tile.txtName->Text(), [this, alive = Life().Watch()](bool ok) {
                                       if (ok && alive.Alive()) ConfirmBuy();
                                   });
}

void LPuzzlePackage::ConfirmBuy() {
    // Checked again because time passes while the popup is open: hiding the layer in between
    // clears uiSelected.
    if (!uiSelected || pending_) return;
    // Looked up now: the catalogue may have changed since the tile was filled.
    DatabaseManager* store = DatabaseManager::Instance();
    DShopItem* item = store ? store->GetShopItemByImgId(ProductType::PACKAGE, uiSelected->packName) : nullptr;
    if (!item || item->GetRealPrices().empty()) {
        NxSdk::LPopup::OpenPopup("NOTIFICATION", "ERROR", true);
        return;
    }
    // Raised before sending, since OnWebServiceResponse drops answers that find it down.
    pending_ = true;
    if (auto* layers = Controller()) layers->ShowLoading();
    GameWebService::SendShopBuyPackRequest(item->shopid, item->GetRealPrices().front());
}

void LPuzzlePackage::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                          const std::string& data) {
    // The listener also hears answers to other requests, hence the code check.
    if (code != APICode::SHOP_BUY_PACK || !pending_) return;
    // Lowered ahead of the status and parse checks, so a failed or unreadable answer still lets
    // the player try again.
    pending_ = false;
    if (auto* layers = Controller()) layers->HideLoading();
    if (status != NxWebServiceStatus::OK) return;
    auto done = vx::ParseRecord<DPaymentDone>(data);
    if (!done) {
        vx::LogWarning(TAG, "unreadable purchase answer: " + done.error);
        return;
    }
    Ui().PlaySound("done");
    DatabaseManager* store = DatabaseManager::Instance();
    std::vector<DRewardItem> rewards;
    if (store) {
        // Money text that is not an integer leaves the gold untouched, while the granted items are
        // still added.
        if (const auto money = vx::ParseIntegerText<std::int64_t>(done->money)) store->UpdateUserGold(*money);
        // What the backend granted, not the catalogue's note of what a package holds.
        rewards = store->AddUserItemFromReward(done->list_item);
    }
    if (!rewards.empty())
        if (auto* layers = Controller())
            if (auto* popup = layers->ShowLayer<LReward>(LReward::KEY))
                popup->Init(rewards, "2_Puzzle/PZ_PACKAGE");
    if (auto* life = GameLifecycle::Instance()) life->ReloadPackageDone();
    // Reads the store, so it has to follow the gold update above.
    ShowGold();
}

}  // namespace vexaquz
