/*
 * Shows a player's avatar, name, level, experience and gold in one pressable panel. The
 * constructor builds the whole node tree once; the load and update methods then only change texts,
 * textures, sizes and which nodes are active. LoadUserInfo fills everything through the narrower
 * update methods, which skip values already shown. Avatars pass from UpdateAvatar to ShowAvatar
 * and end in either ShowSprite or ShowLetter, while idAvatar tells a late download whether it is
 * still wanted.
 */
#include "menu/UIPlayerInfo.h"

#include "menu/MenuLook.h"

#include <algorithm>

#include "backend/DatabaseManager.h"
#include "common/NxUtf8.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxTextValueChange.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxPanel;
using NxSdk::NxText;

namespace {

NxText& Label(vx::Node& parent, const std::string& name, float size, vx::Color color, vx::TextAlign align) {
    auto& t = NxText::AddCentered(parent, name, size, color);
    t.SetAlign(align);
    return t;
}

// Places a node by its top-left corner, in the parent's top-left frame.
template <class N>
N& At(N& node, vx::Vec2 topLeft, vx::Vec2 size) {
    // With anchor and pivot both at the top-left corner, the position is simply the offset of the
    // node's own corner.
    node.SetAnchor({0, 0});
    node.SetPivot({0, 0});
    node.SetPosition(topLeft);
    node.SetSize(size);
    return node;
}

}  // namespace

UIPlayerInfo::UIPlayerInfo(NxSdk::NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetSize({WIDTH, HEIGHT});
    auto& button = Add<NxSdk::NxButton>(ui, "btPlayerInfo");
    button.SetStretch(true);
    button.SetTint({0, 0, 0, 0});
    button.SetPressScale(0.98F);
    btPlayerInfo = &button;

    // Avatar: a lacquered disc with the initial, the picture over it, the frame over both.
    const vx::Vec2 avatarAt{14, (HEIGHT - AVATAR) / 2};
    auto& letter = At(button.Add<NxPanel>("goAvatarLetter", MenuLook::Inlay(T::RED, T::GOLD, AVATAR / 2)),
                      avatarAt, {AVATAR, AVATAR});
    goAvatarLetter = &letter;
    txtAvatarLetter = &Label(letter, "txtAvatarLetter", 56, T::GOLD_LIGHT, vx::TextAlign::Center);
    txtAvatarLetter->SetStretch(true);
    // Player names are shown literally: with rich text on, a name holding something like <b> would
    // be read as markup. The name label below is set the same way.
    txtAvatarLetter->SetRichText(false);
    txtAvatarLetter->SetShadow(T::RED_DARK, {0, 3});
    // The picture is inset by 6 on each side (118 - 12 = 106), so the disc's rim stays outside it;
    // the frame reaches 10 beyond the disc on each side (118 + 20 = 138).
    imgAvatar =
        &At(button.Add<vx::ImageNode>("imgAvatar"), avatarAt + vx::Vec2{6, 6}, {AVATAR - 12, AVATAR - 12});
    imgAvatar->SetActive(false);
    imgBorder =
        &At(button.Add<vx::ImageNode>("imgBorder"), avatarAt - vx::Vec2{10, 10}, {AVATAR + 20, AVATAR + 20});
    imgBorder->SetActive(false);

    // Level: a gold seal on the avatar's lower edge.
    auto& seal = At(button.Add<NxPanel>("goLevel", MenuLook::Inlay(T::GOLD, T::RED_DARK, 22)),
                    {avatarAt.x + AVATAR / 2 - 30, avatarAt.y + AVATAR - 30}, {60, 44});
    txtLevel = &Label(seal, "txtLevel", 26, T::RED_DARK, vx::TextAlign::Center);
    txtLevel->SetStretch(true);
    txtLevel->SetRichText(false);

    // The text column starts at 14 + 118 + 22 = 154, so the 250-unit bar ends at 404, inside the
    // panel's 430.
    const float textX = avatarAt.x + AVATAR + 22;
    // The name gets 250 - 60 = 190 units; the VIP tick starts 194 into the same column, which
    // leaves 4 between them.
    txtName =
        &At(Label(button, "txtName", 30, T::CREAM, vx::TextAlign::Left), {textX, 10}, {BAR_WIDTH - 60, 44});
    txtName->SetRichText(false);
    txtName->SetShadow({0, 0, 0, 160}, {0, 2});
    auto& vip = At(button.Add<NxPanel>("goVip", MenuLook::Inlay(T::GOLD, T::GOLD_LIGHT, 14)),
                   {textX + BAR_WIDTH - 56, 16}, {56, 32});
    Label(vip, "txtVip", 20, T::RED_DARK, vx::TextAlign::Center).SetText("<b>VIP</b>");
    vip.Find("txtVip")->SetStretch(true);
    vip.SetActive(false);
    goVip = &vip;

    // Experience bar: a dark track, a jade fill from the left, the figures over both.
    auto& track = At(button.Add<NxPanel>("goExpBar", MenuLook::Inlay(MenuLook::PILL, T::GOLD_DARK, 13)),
                     {textX, 58}, {BAR_WIDTH, 26});
    auto& fill = track.Add<NxPanel>("progressBar", MenuLook::Inlay(T::JADE, T::JADE, 10));
    fill.SetAnchor({0, 0.5F});
    fill.SetPivot({0, 0.5F});
    // The fill starts 3 inside the track, and LoadLevel limits it to BAR_WIDTH - 6 = 244, which
    // leaves the same 3 at the right end.
    fill.SetPosition({3, 0});
    fill.SetSize({0, 20});
    fill.SetActive(false);
    progressBar = &fill;
    txtExp = &Label(track, "txtExp", 18, T::CREAM, vx::TextAlign::Center);
    txtExp->SetStretch(true);
    txtExp->SetRichText(false);
    txtExp->SetShadow({0, 0, 0, 220}, {0, 2});

    // Gold: a coin and the running total.
    auto& pill = At(button.Add<NxPanel>("goGold", MenuLook::Inlay(MenuLook::PILL, T::GOLD_DARK, 20)),
                    {textX, 96}, {BAR_WIDTH - 50, 40});
    auto& coin = pill.Add<NxPanel>("imgGold", MenuLook::Inlay(T::GOLD, T::GOLD_DARK, 17));
    coin.SetAnchor({0, 0.5F});
    coin.SetPosition({18, 0});
    coin.SetSize({34, 34});
    Label(coin, "mark", 22, T::GOLD_DARK, vx::TextAlign::Center).SetText("<b>¥</b>");
    coin.Find("mark")->SetStretch(true);
    auto& gold = pill.Add<NxSdk::NxTextValueChange>(ui, "txtGold");
    gold.SetAnchor({0, 0.5F});
    gold.SetPivot({0, 0.5F});
    gold.SetPosition({44, 0});
    gold.SetSize({BAR_WIDTH - 110, 34});
    if (gold.txtNumber) {
        gold.txtNumber->SetFontSize(24);
        gold.txtNumber->SetColor(T::GOLD_LIGHT);
        gold.txtNumber->SetAlign(vx::TextAlign::Left);
    }
    gold.isSubMoney = true;
    txtGold = &gold;
}

UIPlayerInfo::~UIPlayerInfo() {
    ReleaseFetched();
}

// Counts decoded characters, not bytes, so a cut never splits a UTF-8 sequence: "Éva" cut to 2
// gives "Év", where two bytes would hold only the "É". A limit of 0 or less returns the name
// unchanged.
std::string UIPlayerInfo::CutName(const std::string& name, int maxLength) {
    if (maxLength <= 0) return name;
    const std::u32string chars = NxSdk::NxUtf8::Decode(name);
    if (chars.size() <= static_cast<size_t>(maxLength)) return name;
    return NxSdk::NxUtf8::Encode(std::u32string_view(chars).substr(0, static_cast<size_t>(maxLength)));
}

// An empty avatar or border id means "no news": the picture or frame on display stays as it is.
void UIPlayerInfo::LoadUserInfo(const std::string& name, std::int64_t gold, std::int64_t exp,
                                const std::string& avatar, const std::string& border, bool userVip) {
    // The name goes first, because the initial and the own-player test in ShowAvatar both read
    // playerName.
    UpdateName(name);
    goVip->SetActive(userVip);
    if (!avatar.empty()) {
        idAvatar.clear();  // a new load shows the avatar even when its id is unchanged
        UpdateAvatar(name, avatar);
    } else if (!fetched_ && !imgAvatar->ActiveSelf()) {
        ShowLetter();
    }
    if (!border.empty()) {
        // UpdateBorder ignores the id it already holds, so clearing it makes a reload look the
        // frame up again.
        idBorder.clear();
        UpdateBorder(border);
    }
    // The level comes from the total experience through the database's level table; without a
    // database the level and the bar keep their last state.
    if (auto* store = DatabaseManager::Instance()) LoadLevel(store->GetLevel(exp));
    txtGold->SetNumber(static_cast<float>(gold));
}

// Shows the level and the progress within it. With expCur 150 and expMax 600 the text is
// "150/600", barFill_ is 0.25 and the fill is 244 * 0.25 = 61 units wide. Only the bar is clamped
// to 0..1; the text shows the figures as they come.
void UIPlayerInfo::LoadLevel(const DUserlevel& dLevel) {
    txtLevel->SetText(std::to_string(dLevel.level));
    // A span of 0 (a broken level table) is shown like the last level rather than divided by.
    if (dLevel.expMax > EXP_MAX_SHOWN || dLevel.expMax <= 0) {
        txtExp->SetText(ui_.Translate("MAX"));
        barFill_ = 0;
    } else {
        txtExp->SetText(std::to_string(dLevel.expCur) + "/" + std::to_string(dLevel.expMax));
        barFill_ =
            std::clamp(static_cast<float>(dLevel.expCur) / static_cast<float>(dLevel.expMax), 0.0F, 1.0F);
    }
    const float width = (BAR_WIDTH - 6) * barFill_;
    progressBar->SetSize({width, 20});
    // A fill narrower than one unit is hidden: 2 of 600 gives about 0.8 and shows nothing, 3 of
    // 600 gives about 1.2 and shows.
    progressBar->SetActive(width >= 1);
}

void UIPlayerInfo::UpdateName(const std::string& name) {
    // The text test lets an empty name through although playerName also starts empty, so the
    // initial still gets its "?". For a name already shown, a later change of maxNameLength has no
    // effect until a different name arrives.
    if (name == playerName && !txtName->Text().empty()) return;
    playerName = name;
    txtName->SetText(CutName(name, maxNameLength));
    // The initial is derived from the name, so it is redrawn while no picture covers it.
    if (!imgAvatar->ActiveSelf()) ShowLetter();
}

void UIPlayerInfo::UpdateGold(std::int64_t gold) {
    txtGold->UpdateNumber(static_cast<float>(gold));
}

void UIPlayerInfo::UpdateAvatar(const std::string& name, const std::string& avatar) {
    if (avatar.empty() || avatar == idAvatar) return;
    // Must be set before ShowAvatar, whose download callback compares its link with idAvatar and
    // drops the picture when they differ.
    idAvatar = avatar;
    if (name != playerName) UpdateName(name);
    ShowAvatar(avatar);
}

void UIPlayerInfo::UpdateBorder(const std::string& border) {
    if (border.empty() || border == idBorder) return;
    idBorder = border;
    NxSdk::AssetManager* assets = NxSdk::AssetManager::Instance();
    const NxSdk::NxSprite frame = assets ? assets->GetAvatarBorderById(border) : NxSdk::NxSprite{};
    // An empty sprite, which is also what a lack of an asset manager yields, hides the frame
    // instead of leaving the previous one on.
    imgBorder->SetActive(static_cast<bool>(frame));
    if (frame) {
        imgBorder->SetTexture(frame.texture);
        imgBorder->SetSource(frame.source);
    }
}

void UIPlayerInfo::ShowAvatar(const std::string& avatar) {
    NxSdk::AssetManager* assets = NxSdk::AssetManager::Instance();
    if (!assets) {
        ShowLetter();
        return;
    }
    if (avatar.find("http") == std::string::npos) {
        ShowSprite(assets->GetAvatarById(avatar));
        return;
    }
    // Until the picture arrives the initial shows.
    ShowLetter();
    const DatabaseManager* store = DatabaseManager::Instance();
    // The test uses the full playerName, not the cut text on screen, which could differ from the
    // stored display name.
    const bool isMe = store && playerName == store->_user.display_name;
    assets->GetAvatarByLink(
        avatar,
        [this, alive = Life().Watch()](const std::string& link, const NxSdk::NxSprite& sprite) {
            NxSdk::NxSprite got = sprite;
            // The alive test has to come first, since idAvatar is a member and may be read only
            // while the panel exists. If A is requested and then B, A's answer finds idAvatar == B
            // and is given back.
            if (!alive.Alive() || link != idAvatar) {
                // The panel moved on (or is gone): the late picture is let go.
                if (auto* a = NxSdk::AssetManager::Instance()) a->DestroyAvatar(got);
                return;
            }
            // The earlier download is given back before fetched_ is overwritten, because fetched_
            // is what the panel uses to release it.
            ReleaseFetched();
            fetched_ = got;
            ShowSprite(got);
        },
        isMe);
}

void UIPlayerInfo::ShowSprite(const NxSdk::NxSprite& sprite) {
    // A picture that could not be found or fetched ends here as an empty sprite, and the initial
    // stands in for it.
    if (!sprite) {
        ShowLetter();
        return;
    }
    imgAvatar->SetTexture(sprite.texture);
    imgAvatar->SetSource(sprite.source);
    imgAvatar->SetActive(true);
    // Picture and initial are switched together, here and in ShowLetter, so that one of them is
    // active and the other is not.
    goAvatarLetter->SetActive(false);
}

void UIPlayerInfo::ShowLetter() {
    imgAvatar->SetActive(false);
    goAvatarLetter->SetActive(true);
    // Decoding first keeps a multi-byte first character whole; an empty name gives "?".
    const std::u32string chars = NxSdk::NxUtf8::Decode(playerName);
    std::string first = chars.empty() ? "?" : NxSdk::NxUtf8::Encode(std::u32string_view(chars).substr(0, 1));
    txtAvatarLetter->SetText(NxSdk::NxUtf8::ToUpper(first));
}

// Clearing fetched_ makes a repeated call do nothing; otherwise the destructor would give back a
// picture that was already released.
void UIPlayerInfo::ReleaseFetched() {
    if (!fetched_) return;
    if (auto* assets = NxSdk::AssetManager::Instance()) assets->DestroyAvatar(fetched_);
    fetched_ = {};
}

}  // namespace vexaquz
