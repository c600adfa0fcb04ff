/*
 * Lays out the settings tab from top to bottom and connects its buttons to the handlers below. The
 * constructor builds everything once and leaves the tab hidden; Init then refreshes ticks,
 * account, notation and version, decides which links show and places them. Handlers change the
 * store, the notation or the running music and then call the matching Load method, which reads the
 * value back, so the widgets hold no setting of their own. The store and the controllers are
 * looked up at each use and may be null, in which case that step is skipped.
 */
#include "profile/TabLUserInfoSetting.h"

#include <array>

#include "accounts/AccountWidgets.h"
#include "assets/LLanguage.h"
#include "assets/NxAudioController.h"
#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "common/NxAnalytics.h"
#include "common/NxCommon.h"
#include "common/NxTrackCode.h"
#include "puzzle/NotationPreference.h"
#include "shell/GameLifecycle.h"
#include "shell/NxGameConfig.h"
#include "social/NxRateAppController.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
namespace W = AccountWidgets;

namespace {

// Two links of 333 in a width of 690 leave 690 - 666 = 24 between the columns.
constexpr float WIDTH = 690;
constexpr float PAD = 24;
constexpr float GAP = 16;
constexpr float ACCOUNT_H = 196;
constexpr float TICKS_H = 92;
constexpr float NOTATION_H = 150;
constexpr float LINK_W = 333;
constexpr float LINK_H = 80;
constexpr float LINK_GAP = 14;

struct NotationChoice {
    NotationSystem system;
    const char* name;
    const char* key;
};
// The buttons stand in this order from left to right. Their width is worked out for exactly four,
// so another entry needs a new share in the constructor too.
constexpr std::array<NotationChoice, 4> NOTATIONS = {{
    {NotationSystem::CHINESE, "btNotationChinese", "NOTATION_CHINESE"},
    {NotationSystem::WXF, "btNotationWxf", "NOTATION_WXF"},
    {NotationSystem::VIETNAMESE, "btNotationVi", "NOTATION_VI"},
    {NotationSystem::ICCS, "btNotationIccs", "NOTATION_ICCS"},
}};

// Anchor and pivot are both the top middle, so y counts down from the parent's top edge and the
// panel stays centred.
NxSdk::NxPanel& Section(vx::Node& parent, const std::string& name, float y, float height) {
    auto& panel = parent.Add<NxSdk::NxPanel>(name, T::Row());
    panel.SetAnchor({0.5F, 0});
    panel.SetPivot({0.5F, 0});
    panel.SetSize({WIDTH, height});
    panel.SetPosition({0, y});
    return panel;
}

NxSdk::NxText& Heading(vx::Node& section, const std::string& name, const std::string& key) {
    auto& text = W::AddText(section, name, key, T::TEXT_SMALL, T::INK_SOFT);
    text.SetAlign(vx::TextAlign::Left);
    text.SetAnchor({0, 0});
    text.SetPivot({0, 0});
    text.SetSize({WIDTH - 2 * PAD, 36});
    text.SetPosition({PAD, 14});
    return text;
}

// The pointer leads into the store's own config, so callers read it on the spot and do not keep
// it. It is null without a store, and the link handlers then open nothing.
const SGameConfig* GameLinks() {
    const DatabaseManager* store = DatabaseManager::Instance();
    return store ? &store->_gameConfig : nullptr;
}

}  // namespace

TabLUserInfoSetting::TabLUserInfoSetting(NxSdk::NxUiContext& ui, vx::Vec2 size)
    : vx::Node("tabSetting"), ui_(ui) {
    SetSize(size);
    // Connects a button to a handler without arguments and keeps the connection in clicks_. The
    // notation buttons are connected separately because their handler takes the system.
    auto click = [this](NxSdk::NxButton& b, void (TabLUserInfoSetting::*action)()) {
        clicks_.push_back(b.AddClickListener([this, action] { (this->*action)(); }));
    };
    // Runs down the tab as sections are added: they start at 0, 212, 320 and 486 and the version
    // line at 770, so changing one height moves everything below it.
    float y = 0;

    // The account: who is signed in, and what can be done with the account.
    auto& account = Section(*this, "goAccount", y, ACCOUNT_H);
    Heading(account, "txtAccountTitle", "ACCOUNT_CURRENT");
    auto& info = account.Add<NxSdk::NxButton>(ui, "btAccountInfo");
    // A fully transparent tint and a press scale of 1 make this button look like a plain line of
    // text.
    info.SetTint({0, 0, 0, 0});
    info.SetPressScale(1);
    info.SetAnchor({0.5F, 0});
    info.SetPivot({0.5F, 0});
    info.SetSize({WIDTH - 2 * PAD, 50});
    info.SetPosition({0, 50});
    click(info, &TabLUserInfoSetting::BtAccountInfoClickListener);
    txtAccount = &W::AddText(info, "txtAccount", "", T::TEXT_BODY, T::INK);
    txtAccount->SetAlign(vx::TextAlign::Left);
    txtAccount->SetStretch(true);
    // Three buttons and two gaps of 14 fill the inner width: (690 - 48 - 28) / 3 is about 204.7,
    // so the last one ends at 666, PAD short of the right edge.
    const float third = (WIDTH - 2 * PAD - 2 * 14) / 3;
    struct AccountButton {
        const char* name;
        const char* key;
        NxSdk::NxPanelStyle style;
        void (TabLUserInfoSetting::*action)();
    };
    const std::array<AccountButton, 3> accountButtons = {{
        {"btEditAccount", "EDIT_ACCOUNT", T::ButtonSecondary(),
         &TabLUserInfoSetting::BtEditAccountClickListener},
        {"btLinkAccount", "LINK", T::ButtonGold(), &TabLUserInfoSetting::BtLinkAccountClickListener},
        {"btSignout", "SIGNOUT", T::ButtonPrimary(), &TabLUserInfoSetting::BtSignoutClickListener},
    }};
    for (size_t i = 0; i < accountButtons.size(); ++i) {
        const AccountButton& a = accountButtons[i];
        auto& b = W::AddButton(ui, account, a.name, a.key, a.style, {third, 76});
        b.Label().SetFontSize(T::TEXT_SMALL);
        // Anchored at the section's bottom left, so the y of -18 below lifts the button 18 above
        // the bottom edge.
        b.SetAnchor({0, 1});
        b.SetPivot({0, 1});
        b.SetPosition({PAD + static_cast<float>(i) * (third + 14), -18});
        click(b, a.action);
    }
    y += ACCOUNT_H + GAP;

    // Sound and music.
    auto& ticks = Section(*this, "goTicks", y, TICKS_H);
    btSound = &W::AddTick(ui, ticks, "btSound", "SOUND", 280);
    btSound->SetAnchor({0, 0.5F});
    btSound->SetPivot({0, 0.5F});
    btSound->SetPosition({PAD + 20, 0});
    click(*btSound, &TabLUserInfoSetting::BtSoundClickListener);
    btMusic = &W::AddTick(ui, ticks, "btMusic", "MUSIC", 280);
    // The anchor is the section's middle but the pivot is the tick's left edge, so it begins at
    // 345 + 20 = 365; the sound tick begins at 24 + 20 = 44.
    btMusic->SetAnchor({0.5F, 0.5F});
    btMusic->SetPivot({0, 0.5F});
    btMusic->SetPosition({20, 0});
    click(*btMusic, &TabLUserInfoSetting::BtMusicClickListener);
    y += TICKS_H + GAP;

    // How moves are written in the move list.
    auto& notation = Section(*this, "goNotation", y, NOTATION_H);
    Heading(notation, "txtNotationTitle", "NOTATION");
    // Four buttons with three gaps of 12: (690 - 48 - 36) / 4 = 151.5.
    const float quarter = (WIDTH - 2 * PAD - 3 * 12) / 4;
    for (size_t i = 0; i < NOTATIONS.size(); ++i) {
        const NotationChoice& n = NOTATIONS[i];
        auto& b = W::AddButton(ui, notation, n.name, n.key, T::ButtonSecondary(), {quarter, 72});
        b.Label().SetFontSize(T::TEXT_SMALL);
        b.SetAnchor({0, 1});
        b.SetPivot({0, 1});
        b.SetPosition({PAD + static_cast<float>(i) * (quarter + 12), -18});
        const NotationSystem system = n.system;
        clicks_.push_back(b.AddClickListener([this, system] { BtNotationClickListener(system); }));
        // LoadNotation walks these pairs to find the button of the current system.
        btNotations.emplace_back(system, &b);
    }
    // Repaints the buttons whenever the signal fires, so a notation chosen outside this tab shows
    // here too.
    notation_ = NotationPreference::Changed().Connect([this](NotationSystem) { LoadNotation(); });
    y += NOTATION_H + GAP;

    // The screens and pages the settings lead to, two to a row.
    struct LinkButton {
        const char* name;
        const char* key;
        void (TabLUserInfoSetting::*action)();
    };
    const std::array<LinkButton, 6> linkButtons = {{
        {"btLanguage", "LANGUAGE", &TabLUserInfoSetting::BtLanguageClickListener},
        {"btGiftcode", "GIFTCODE", &TabLUserInfoSetting::BtGiftcodeClickListener},
        {"btNews", "NEWS", &TabLUserInfoSetting::BtNewsClickListener},
        {"btFanpage", "FANPAGE", &TabLUserInfoSetting::BtFanpageClickListener},
        {"btSupport", "SUPPORT", &TabLUserInfoSetting::BtSupportClickListener},
        {"btRate", "WRITE_REVIEW", &TabLUserInfoSetting::BtRateClickListener},
    }};
    auto& grid = Add<vx::Node>("goLinks");
    grid.SetAnchor({0.5F, 0});
    grid.SetPivot({0.5F, 0});
    grid.SetSize({WIDTH, 3 * LINK_H + 2 * LINK_GAP});
    grid.SetPosition({0, y});
    // No position is set here: LayoutLinks places the buttons in Init, once it is known which of
    // them show.
    for (const LinkButton& l : linkButtons) {
        auto& b = W::AddButton(ui, grid, l.name, l.key, T::ButtonSecondary(), {LINK_W, LINK_H});
        b.Label().SetFontSize(T::TEXT_BODY - 2);
        b.SetAnchor({0, 0});
        b.SetPivot({0, 0});
        click(b, l.action);
        links_.push_back(&b);
    }
    // Picked by their place in linkButtons, so reordering that array means changing these two
    // indices as well.
    btGiftcode = links_[1];
    btNews = links_[2];
    y += 3 * LINK_H + 2 * LINK_GAP + GAP;

    txtVersion = &W::AddText(*this, "txtVersion", "", T::TEXT_SMALL, T::GOLD_LIGHT);
    txtVersion->SetAnchor({0.5F, 0});
    txtVersion->SetPivot({0.5F, 0});
    txtVersion->SetSize({WIDTH, 40});
    txtVersion->SetPosition({0, y});
    SetActive(false);
}

// Only the guest's name is translated, and without a translate function the bare key stands in.
// With the id 42, FACEBOOK gives "Facebook - ID: 42" and a kind not listed gives "ID: 42".
std::string TabLUserInfoSetting::AccountText(SigninType kind, std::string_view id,
                                             const std::function<std::string(std::string_view)>& translate) {
    std::string name;
    switch (kind) {
        case SigninType::GUEST:
            name = translate ? translate("GUEST") : "GUEST";
            break;
        case SigninType::OLVAREN:
            name = "Olvaren";
            break;
        case SigninType::QUZ:
            name = "Quz";
            break;
        case SigninType::FACEBOOK:
            name = "Facebook";
            break;
        case SigninType::APPLEID:
            name = "Apple";
            break;
        case SigninType::GAPO:
            name = "Gapo";
            break;
        default:
            // Not signed in: nothing to name, the id alone (empty as well, then).
            return id.empty() ? std::string() : "ID: " + std::string(id);
    }
    return name + " - ID: " + std::string(id);
}

bool TabLUserInfoSetting::GiftcodeAllowed(const std::optional<SUserCache>& cache, DateTime serverNow) {
    // With no cache the answer is no, and the cache is not touched.
    return cache && cache->CheckSignInTimeEnough(serverNow, GIFTCODE_DAYS);
}

void TabLUserInfoSetting::Init() {
    LoadTicks();
    LoadAccount();
    LoadNotation();
    LoadVersion();
    DatabaseManager* store = DatabaseManager::Instance();
    // Without a store the button is hidden as well.
    btGiftcode->SetActive(store && GiftcodeAllowed(store->_userCache, store->UpdateServerTime()));
    btNews->SetActive(true);
    // Has to follow the two SetActive calls above, because hidden buttons are given no place in
    // the grid.
    LayoutLinks();
    SetActive(true);
}

void TabLUserInfoSetting::Close() {
    SetActive(false);
}

void TabLUserInfoSetting::LoadTicks() {
    const DatabaseManager* store = DatabaseManager::Instance();
    // Without a store both ticks show off.
    W::SetTick(*btSound, store && store->_setting.soundOn);
    W::SetTick(*btMusic, store && store->_setting.musicOn);
}

void TabLUserInfoSetting::LoadAccount() {
    const DatabaseManager* store = DatabaseManager::Instance();
    if (!store) {
        // Blanked, so that no account text from an earlier load stays on show.
        txtAccount->SetText("");
        return;
    }
    txtAccount->SetText(AccountText(store->_signinType, store->_user.userid, [](std::string_view key) {
        return NxSdk::NxLanguage::GetLanguageTranslation(key);
    }));
}

void TabLUserInfoSetting::LoadVersion() {
    const NxSdk::NxGameConfig* config = NxSdk::NxGameConfig::Instance();
    txtVersion->SetText(config ? config->GetVersionGame() : std::string());
}

// At most one button ends up chosen; the others are reset in the same pass, so the previous choice
// need not be remembered.
void TabLUserInfoSetting::LoadNotation() {
    const NotationSystem current = NotationPreference::Current();
    for (auto& [system, button] : btNotations)
        W::SetTabChosen(*button, system == current);
}

void TabLUserInfoSetting::LayoutLinks() {
    // Counts visible buttons only: even slots go left, odd ones right at x = 690 - 333 = 357, and
    // each row is 94 below the last. With all six shown btNews has slot 2, at (0, 94); with the
    // gift code hidden it moves up to slot 1, at (357, 0).
    int slot = 0;
    for (NxSdk::NxButton* b : links_) {
        if (!b->ActiveSelf()) continue;
        b->SetPosition({static_cast<float>(slot % 2) * (WIDTH - LINK_W),
                        static_cast<float>(slot / 2) * (LINK_H + LINK_GAP)});
        ++slot;
    }
}

void TabLUserInfoSetting::OpenLayer(const std::string& key) {
    if (auto* layers = NxSdk::NxLayerController::Instance()) layers->ShowLayer(key);
}

// --- Buttons ---

void TabLUserInfoSetting::BtSoundClickListener() {
    DatabaseManager* store = DatabaseManager::Instance();
    if (!store) return;
    // The setting flips before the click sound is requested, unlike in the other handlers, so
    // PlaySound already runs under the new value.
    store->UpdateSoundOn(!store->_setting.soundOn);
    ui_.PlaySound("buttonclick_1");
    LoadTicks();
}

void TabLUserInfoSetting::BtMusicClickListener() {
    ui_.PlaySound("buttonclick_1");
    DatabaseManager* store = DatabaseManager::Instance();
    if (!store) return;
    // Held in a local because the store's value changes on the next line, while the branch below
    // still needs the new state.
    const bool on = !store->_setting.musicOn;
    store->UpdateMusicOn(on);
    LoadTicks();
    // Storing the value is not enough for the music already playing or silent: it is started
    // through the lifecycle and stopped directly at the audio controller, either way after the
    // store is up to date.
    if (on) {
        if (auto* life = GameLifecycle::Instance()) life->PlayMusicBackground();
    } else if (auto* audio = NxSdk::NxAudioController::Instance()) {
        audio->StopMusic();
    }
}

void TabLUserInfoSetting::BtNotationClickListener(NotationSystem system) {
    ui_.PlaySound("buttonclick_1");
    NotationPreference::Choose(system);
    // Reads NotationPreference::Current(), so it must come after Choose; the repaint here does not
    // depend on the signal arriving.
    LoadNotation();
}

void TabLUserInfoSetting::BtLinkAccountClickListener() {
    ui_.PlaySound("buttonclick_1");
    OpenLayer("LAccountLink");
}

void TabLUserInfoSetting::BtEditAccountClickListener() {
    ui_.PlaySound("buttonclick_1");
    OpenLayer("LAccountEdit");
}

void TabLUserInfoSetting::BtAccountInfoClickListener() {
    ui_.PlaySound("buttonclick_1");
}

void TabLUserInfoSetting::BtSignoutClickListener() {
    ui_.PlaySound("buttonclick_1");
    // The callback captures nothing of the tab, so it does not matter whether the profile still
    // exists when the player answers. Any answer but yes changes nothing.
    NxSdk::LPopup::OpenPopup(
        "SIGNOUT", "50_PopupContents/SO_CONFIRM", "SIGNOUT", "NO",
        [](bool signout) {
            if (!signout) return;
            // On purpose: the remembered sign-in goes too, so the next start asks.
            if (auto* life = GameLifecycle::Instance()) life->GotoLogin(true);
        },
        false);
}

void TabLUserInfoSetting::BtGiftcodeClickListener() {
    ui_.PlaySound("buttonclick_1");
    OpenLayer("LGiftcode");
}

void TabLUserInfoSetting::BtLanguageClickListener() {
    ui_.PlaySound("buttonclick_1");
    auto* layers = NxSdk::NxLayerController::Instance();
    auto* language = layers ? layers->ShowLayer<NxSdk::LLanguage>(NxSdk::LLanguage::KEY) : nullptr;
    if (!language) return;
    // The tab may be gone when the language screen outlives the profile.
    language->Init([this, alive = Life().Watch()] {
        if (!alive.Alive()) return;
        // The guest's name in the account line is translated when the text is built, so it has to
        // be built again.
        LoadAccount();
        LoadVersion();
        LoadNotation();
    });
}

void TabLUserInfoSetting::BtNewsClickListener() {
    ui_.PlaySound("buttonclick_1");
    if (const SGameConfig* config = GameLinks()) NxSdk::NxCommon::OpenLink(config->linkNews);
}

void TabLUserInfoSetting::BtFanpageClickListener() {
    ui_.PlaySound("buttonclick_1");
    if (const SGameConfig* config = GameLinks()) NxSdk::NxCommon::OpenLink(config->linkFanpage);
}

void TabLUserInfoSetting::BtSupportClickListener() {
    ui_.PlaySound("buttonclick_1");
    if (const SGameConfig* config = GameLinks()) NxSdk::NxCommon::OpenLink(config->linkSupport);
}

void TabLUserInfoSetting::BtRateClickListener() {
    ui_.PlaySound("buttonclick_1");
    // The rate controller is told and the click tracked before the link is looked up, so both
    // happen even when there is no store to take a link from.
    if (auto* rate = NxSdk::NxRateAppController::Instance()) rate->IgnoreRate();
    NxSdk::NxAnalytics::TrackFirst(NxSdk::NxTrackCode::FIRST_RATE_OK_CLICK);
    if (const SGameConfig* config = GameLinks()) NxSdk::NxCommon::OpenLink(config->linkStoreAndroid);
}

}  // namespace vexaquz
