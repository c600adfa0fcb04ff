/*
 * Builds and runs the card where a player changes the display name and picks an avatar from the
 * bag. The constructor lays out the fixed widgets; ShowLayer resets the state, subscribes to web
 * answers and fills the tiles; HideLayer drops the subscription. A click on a tile moves the tick
 * provisionally and sends a request, and OnWebServiceResponse routes the answer to OnAvatarUsed,
 * or to nameChange_ for other codes. usingAvatar_ joins the two halves: it holds the id awaiting
 * an answer and blocks a second pick meanwhile.
 */
#include "profile/LAccountEdit.h"

#include "accounts/AccountWidgets.h"
#include "accounts/UIAccountField.h"
#include "assets/AssetManager.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxScrollView.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
namespace W = AccountWidgets;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
constexpr float CARD_H = 740;
constexpr float TILE_GAP = 16;
// Top of the avatar row within the card. With a TILE of 120 and two gaps of 16 the row is 152
// high, so it ends at 672 of the 740 in CARD_H.
constexpr float AVATARS_Y = 520;
}  // namespace

LAccountEdit::LAccountEdit(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    NxSdk::NxPanel& card = W::AddPopupCard(*this, CARD_H, "EDIT_ACCOUNT", 420, close_);

    // The name.
    inputName = &W::AddField(ui, card, "inputName", "DISPLAYNAME", 110);
    auto& hint = W::AddText(card, "txtHint", "UPDATE_NAME_HINT", T::TEXT_SMALL - 2, T::INK_SOFT);
    hint.SetWrap(true);
    hint.SetAnchor({0.5F, 0});
    hint.SetPivot({0.5F, 0});
    hint.SetSize({W::FIELD_W, 70});
    hint.SetPosition({0, 250});
    auto& change = W::AddButton(ui, card, "btChange", "CHANGE", T::ButtonPrimary(), {320, W::BUTTON_H});
    change.SetAnchor({0.5F, 0});
    change.SetPivot({0.5F, 0});
    change.SetPosition({0, 330});
    change_ = change.AddClickListener([this] { BtChangeClickListener(); });

    // The owned avatars, in a row that scrolls sideways.
    auto& heading = W::AddText(card, "txtAvatarTitle", "AVATAR_CHOOSE", T::TEXT_BODY, T::INK);
    heading.SetAnchor({0.5F, 0});
    heading.SetPivot({0.5F, 0});
    heading.SetSize({W::FIELD_W, 44});
    heading.SetPosition({0, AVATARS_Y - 64});
    auto& well = card.Add<NxSdk::NxPanel>("goAvatars", T::InputBox());
    well.SetAnchor({0.5F, 0});
    well.SetPivot({0.5F, 0});
    well.SetSize({W::FIELD_W + 20, TILE + 2 * TILE_GAP});
    well.SetPosition({0, AVATARS_Y});
    auto& scroll = well.Add<NxSdk::NxScrollView>(ui, "scrollAvatars");
    scroll.vertical = false;
    scroll.horizontal = true;
    scroll.SetStretch(true, {TILE_GAP, TILE_GAP, TILE_GAP, TILE_GAP});
    scrollAvatars = &scroll;
    txtNoAvatar = &W::AddText(well, "txtNoAvatar", "AVATAR_NONE_OWNED", T::TEXT_SMALL, T::INK_SOFT);
    txtNoAvatar->SetStretch(true);
    txtNoAvatar->SetActive(false);
}

void LAccountEdit::ShowLayer() {
    NxLayer::ShowLayer();
    nameChange_.Reset();
    // A request whose answer was missed while the layer was hidden would otherwise block every
    // later pick.
    usingAvatar_.clear();
    inputName->Clear();
    if (const DatabaseManager* store = DatabaseManager::Instance())
        inputName->SetText(store->_user.display_name);
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener([this](const std::string& code, NxWebServiceStatus status, const std::string&,
                                       const std::string&) { OnWebServiceResponse(code, status); });
    LoadAvatars();
}

void LAccountEdit::HideLayer() {
    // Answers that arrive while the layer is hidden are not handled here; the next ShowLayer reads
    // the bag afresh.
    web_.Disconnect();
    NxLayer::HideLayer();
}

void LAccountEdit::LoadAvatars() {
    // Connections, nodes and pointers of the old tiles go together, because tiles_ holds raw
    // pointers to children that are destroyed here. tiles_ and avatarIds are then refilled in the
    // same order, since Tick pairs them by index.
    tileClicks_.clear();
    scrollAvatars->Content().DestroyChildren();
    tiles_.clear();
    avatarIds.clear();
    DatabaseManager* store = DatabaseManager::Instance();
    std::string inUse;
    if (store) {
        for (const DBagItem* item : store->GetBagItemByType(ProductType::AVATAR)) {
            // An uploaded picture is not a catalogue avatar the bag can put in use.
            if (item->img_id.empty() || item->img_id.find("http") != std::string::npos) continue;
            avatarIds.push_back(item->img_id);
            if (item->IsActive()) inUse = item->img_id;
        }
    }
    const NxSdk::AssetManager* assets = NxSdk::AssetManager::Instance();
    float x = 0;
    for (const std::string& id : avatarIds) {
        auto& tile = scrollAvatars->Content().Add<NxSdk::NxButton>(Ui(), "btAvatar_" + id);
        tile.SetPanelStyle(T::Round(T::CREAM, T::GOLD_DARK, 18));
        tile.SetAnchor({0, 0});
        tile.SetPivot({0, 0});
        tile.SetSize({TILE, TILE});
        tile.SetPosition({x, 0});
        auto& picture = tile.Add<vx::ImageNode>("imgAvatar");
        picture.SetStretch(true, {10, 10, 10, 10});
        // An empty sprite, as when there is no asset manager, hides only the picture: the tile
        // remains and can still be picked.
        const NxSdk::NxSprite sprite = assets ? assets->GetAvatarById(id) : NxSdk::NxSprite{};
        if (sprite) {
            picture.SetTexture(sprite.texture);
            picture.SetSource(sprite.source);
        } else {
            picture.SetActive(false);
        }
        auto& tick = tile.Add<NxSdk::NxPanel>("goTick", T::Round(T::JADE, T::GOLD_LIGHT, 20));
        tick.SetAnchor({1, 0});
        tick.SetPivot({1, 0});
        tick.SetSize({40, 40});
        tick.SetPosition({4, -4});
        auto& mark = W::AddText(tick, "check", "", 28, T::CREAM);
        mark.SetStretch(true);
        mark.SetText("<b>✓</b>");
        // The id is captured by value, because the loop variable refers into avatarIds, which the
        // next load clears.
        tileClicks_.push_back(tile.AddClickListener([this, id] { SelectAvatar(id); }));
        tiles_.push_back(&tile);
        x += TILE + TILE_GAP;
    }
    // The loop leaves one gap too many after the last tile: three tiles bring x to 408, and the
    // width becomes 392. Without tiles x is 0, and max keeps the width from becoming -16.
    scrollAvatars->SetContentSize({std::max(0.0F, x - TILE_GAP), TILE});
    txtNoAvatar->SetActive(avatarIds.empty());
    Tick(inUse);
}

// Shows the tick on the tile with this id and hides it on the others. An empty id unticks them
// all, as LoadAvatars admits no empty ids.
void LAccountEdit::Tick(const std::string& imgId) {
    for (size_t i = 0; i < tiles_.size() && i < avatarIds.size(); ++i)
        if (vx::Node* tick = tiles_[i]->Find("goTick")) tick->SetActive(avatarIds[i] == imgId);
}

void LAccountEdit::BtChangeClickListener() {
    Ui().PlaySound("buttonclick_1");
    nameChange_.Send(inputName->Text(), Controller());
}

void LAccountEdit::SelectAvatar(const std::string& imgId) {
    Ui().PlaySound("buttonclick_1");
    DatabaseManager* store = DatabaseManager::Instance();
    const DBagItem* item = store ? store->GetBagItem(ProductType::AVATAR, imgId) : nullptr;
    // The one in use already, or an answer still awaited: nothing to send.
    if (!item || item->IsActive() || !usingAvatar_.empty()) return;
    // Stored before the request goes out, because an answer that finds usingAvatar_ empty is
    // ignored.
    usingAvatar_ = imgId;
    Tick(imgId);
    if (auto* c = Controller()) c->ShowLoading();
    GameWebService::SendBagUseItemRequest(imgId, static_cast<int>(ProductType::AVATAR));
}

void LAccountEdit::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status) {
    if (code == APICode::BAG_USE_ITEM) {
        // An answer with this code that belongs to no pick made here must neither move the tick
        // nor hide the loading sign.
        if (usingAvatar_.empty()) return;
        OnAvatarUsed(status == NxWebServiceStatus::OK);
        return;
    }
    nameChange_.OnAnswer(code, status, Controller());
}

void LAccountEdit::OnAvatarUsed(bool ok) {
    // A moved-from string has an unspecified value, so the clear() that follows is what makes
    // usingAvatar_ empty and allows the next pick.
    const std::string id = std::move(usingAvatar_);
    usingAvatar_.clear();
    if (auto* c = Controller()) c->HideLoading();
    DatabaseManager* store = DatabaseManager::Instance();
    if (ok && store) {
        for (DBagItem* item : store->GetBagItemByType(ProductType::AVATAR))
            item->active.assign(1, item->img_id == id ? '1' : '0');
        store->UpdateUserAvatar(id);
        Ui().PlaySound("done");
    }
    // A refused request takes the provisional tick away again.
    std::string inUse;
    if (store)
        for (const DBagItem* item : store->GetBagItemByType(ProductType::AVATAR))
            if (item->IsActive()) inUse = item->img_id;
    Tick(inUse);
}

}  // namespace vexaquz
