/*
 * Builds five stacked pages on one card and shows one at a time; the button handlers trim and
 * check a form, then send its request. Captcha, reset and update requests are noted in pending_
 * before they go out, and OnWebServiceResponse acts only on keys found there. Plain sign-in is not
 * noted, so its answer is left to the opener, while sign-up is noted and also announced, because
 * both sides react to it. Both captcha pages share dCapcha, whose id travels with the typed text.
 * ShowLayer resets the mode and the callback, so an opener sets them after showing the layer.
 */
#include "accounts/LSigninPopupQuz.h"

#include "accounts/AccountWidgets.h"
#include "accounts/SigninRules.h"
#include "accounts/UIAccountField.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "common/NxCommon.h"
#include "runtime/ImageNode.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
namespace W = AccountWidgets;
using NxSdk::NxCommon;
using NxSdk::WebService::NxWebServiceStatus;

namespace {
// Five rows from PAGE_Y end at 196 + 5 * 132 = 856, which leaves room above the bottom button for
// the terms row at 866. A sixth row would need a taller card.
constexpr float CARD_H = 1120;
constexpr float PAGE_Y = 196;
constexpr float ROW = 132;  // one labelled field
constexpr float CAPTCHA_FIELD_W = 250;
// Size of the picture alone; its frame adds 6 on each side, making 192 x 84.
constexpr vx::Vec2 CAPTCHA_SIZE{180, 72};

// Y grows downwards, so the offset from the bottom edge has to be negative to lift the node into
// the page.
vx::Node& Bottom(vx::Node& node, float fromBottom = 56) {
    node.SetAnchor({0.5F, 1});
    node.SetPosition({0, -fromBottom});
    return node;
}
}  // namespace

// Pages must be added in the order of the Page enum, since AddPage hands out slots by position and
// ShowPage looks them up by enum value. Fourteen connections are stored here, counting the card's
// own and the two captcha reload buttons; clicks_ holds 16 and the index is not checked, so
// enlarge the array before adding more than two buttons.
LSigninPopupQuz::LSigninPopupQuz(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    NxSdk::NxPanel& card = W::AddPopupCard(*this, CARD_H, "QUZ_ACCOUNT", 400, clicks_[clickCount_++]);
    card_ = &card;
    // Takes a member function pointer and keeps the connection in the next free slot of clicks_.
    auto click = [this](NxSdk::NxButton& b, auto handler) {
        clicks_[clickCount_++] = b.AddClickListener([this, handler] { (this->*handler)(); });
    };

    tabs_ = W::AddSigninTabs(ui, card);
    // Going back to sign-in needs no captcha, so this tab only switches the page; the sign-up tab
    // has a handler of its own because it also fetches a picture.
    clicks_[clickCount_++] = tabs_.signin->AddClickListener([this] {
        Ui().PlaySound("tabclick_1");
        ShowPage(Page::SIGNIN);
    });
    click(*tabs_.signup, &LSigninPopupQuz::BtTabSignupClickListener);

    // Sign-in.
    vx::Node& signin = AddPage("goSignin");
    // The last argument places what follows the two fields: 196 + 2 * 132 + 30 = 490, just below
    // the second row.
    const W::SigninFields form = W::AddSigninFields(ui, signin, PAGE_Y, PAGE_Y + 2 * ROW + 30);
    inputUsername = form.username;
    inputPassword = form.password;
    tgRemember = form.remember;
    click(*tgRemember, &LSigninPopupQuz::BtRememberClickListener);
    click(*form.forgot, &LSigninPopupQuz::BtForgotClickListener);
    auto& ok = W::AddButton(ui, signin, "btSignin", "SIGNIN", T::ButtonPrimary(), {360, W::BUTTON_H});
    Bottom(ok);
    click(ok, &LSigninPopupQuz::BtSigninClickListener);

    // Sign-up.
    vx::Node& signup = AddPage("goSignup");
    inputSignupUsername = &W::AddField(ui, signup, "inputSignupUsername", "USERNAME", PAGE_Y);
    inputSignupPassword = &W::AddField(ui, signup, "inputSignupPassword", "PASSWORD", PAGE_Y + ROW, true);
    inputSignupRePassword =
        &W::AddField(ui, signup, "inputSignupRePassword", "REPASSWORD", PAGE_Y + 2 * ROW, true);
    inputSignupEmail = &W::AddField(ui, signup, "inputSignupEmail", "EMAIL", PAGE_Y + 3 * ROW);
    // Takes the field pointer by reference and fills it in, while the returned picture is kept for
    // ShowCaptcha.
    imgCaptchaSignup = &AddCaptchaRow(signup, "inputSignupCaptcha", inputSignupCaptcha, PAGE_Y + 4 * ROW,
                                      "btNewCaptchaSignup");
    tgPolicy = &W::AddTick(ui, signup, "tgPolicy", "POLICY_AGREE", 360);
    tgPolicy->SetAnchor({0.5F, 0});
    // The tick and the terms link share the line under the fifth row, one left and one right of
    // the middle.
    tgPolicy->SetPosition({-90, PAGE_Y + 5 * ROW + 10});
    auto& policy = W::AddLink(ui, signup, "btPolicy", "POLICY", 170);
    policy.SetAnchor({0.5F, 0});
    policy.SetPosition({185, PAGE_Y + 5 * ROW + 12});
    click(*tgPolicy, &LSigninPopupQuz::BtPolicyTickClickListener);
    click(policy, &LSigninPopupQuz::BtPolicyClickListener);
    auto& create = W::AddButton(ui, signup, "btSignup", "SIGNUP", T::ButtonPrimary(), {360, W::BUTTON_H});
    Bottom(create);
    click(create, &LSigninPopupQuz::BtSignupClickListener);

    // Forgotten password.
    vx::Node& forgotPage = AddPage("goForgot");
    auto& hint = W::AddText(forgotPage, "txtForgot", "FORGOT_PASS_HINT", T::TEXT_SMALL, T::INK_SOFT);
    hint.SetWrap(true);
    hint.SetAnchor({0.5F, 0});
    hint.SetSize({W::FIELD_W, 90});
    hint.SetPosition({0, 110});
    inputForgotUsername = &W::AddField(ui, forgotPage, "inputForgotUsername", "USERNAME", PAGE_Y + 20);
    inputForgotEmail = &W::AddField(ui, forgotPage, "inputForgotEmail", "EMAIL", PAGE_Y + 20 + ROW);
    imgCaptchaForgot = &AddCaptchaRow(forgotPage, "inputForgotCaptcha", inputForgotCaptcha,
                                      PAGE_Y + 20 + 2 * ROW, "btNewCaptchaForgot");
    auto& send = W::AddButton(ui, forgotPage, "btSendReset", "SEND", T::ButtonPrimary(), {360, W::BUTTON_H});
    Bottom(send);
    click(send, &LSigninPopupQuz::BtSendResetClickListener);

    // Reset sent.
    vx::Node& sent = AddPage("goResetSent");
    auto& sentText = W::AddText(sent, "txtResetSent", "RESET_SENT", T::TEXT_BODY, T::INK);
    sentText.SetWrap(true);
    sentText.SetAnchor({0.5F, 0});
    sentText.SetSize({W::FIELD_W, 260});
    sentText.SetPosition({0, 260});
    auto& next = W::AddButton(ui, sent, "btContinue", "CONTINUE", T::ButtonPrimary(), {360, W::BUTTON_H});
    Bottom(next);
    click(next, &LSigninPopupQuz::BtContinueClickListener);

    // Password update.
    vx::Node& update = AddPage("goUpdate");
    // This page has no tabs above it, so its rows start at 110 instead of PAGE_Y and run 110, 242,
    // 374, 506.
    inputUpdateUsername = &W::AddField(ui, update, "inputUpdateUsername", "USERNAME", 110);
    inputUpdatePassword = &W::AddField(ui, update, "inputUpdatePassword", "NEW_PASSWORD", 110 + ROW, true);
    inputUpdateRePassword =
        &W::AddField(ui, update, "inputUpdateRePassword", "REPASSWORD", 110 + 2 * ROW, true);
    inputUpdateCode = &W::AddField(ui, update, "inputUpdateCode", "EMAIL_CODE", 110 + 3 * ROW);
    auto& change =
        W::AddButton(ui, update, "btUpdatePass", "CHANGE_PASSWORD", T::ButtonPrimary(), {400, W::BUTTON_H});
    Bottom(change);
    click(change, &LSigninPopupQuz::BtUpdatePassClickListener);

    // Has to come last: ShowPage touches all five pages and both tabs without a null check.
    ShowPage(Page::SIGNIN);
}

// Puts the new page into the first empty slot of pages_. A sixth page would find no slot and
// ShowPage would never hide it, so the array, the loop in ShowPage and the enum grow together.
vx::Node& LSigninPopupQuz::AddPage(const char* name) {
    auto& page = card_->Add<vx::Node>(name);
    page.SetStretch(true);
    for (auto*& slot : pages_)
        if (!slot) {
            slot = &page;
            break;
        }
    return page;
}

// Lays out text field, framed picture and reload button side by side. Both captcha pages use it,
// so the node names are derived from the field name.
vx::ImageNode& LSigninPopupQuz::AddCaptchaRow(vx::Node& page, const std::string& field,
                                              UIAccountField*& input, float y, const char* reloadName) {
    input = &W::AddField(Ui(), page, field, "VERIFICATION_CODE", y);
    input->SetSize({CAPTCHA_FIELD_W, UIAccountField::HEIGHT});
    // Moves the narrowed field left by half the width it lost, which keeps its left edge in line
    // with the full-width fields above.
    input->SetPosition({-(W::FIELD_W - CAPTCHA_FIELD_W) / 2, input->Position().y});
    auto& frame = page.Add<NxSdk::NxPanel>(field + "Frame", T::Round(vx::Color::White(), T::GOLD_DARK, 12));
    frame.SetAnchor({0.5F, 0});
    frame.SetPivot({0.5F, 0});
    frame.SetSize(CAPTCHA_SIZE + vx::Vec2{12, 12});
    // The frame is 192 wide and centred at 95, so it spans -1 to 191; the reload button, 76 wide
    // at 230, spans 192 to 268. Changing one width means moving the other.
    frame.SetPosition({95, y + 40});
    auto& picture = frame.Add<vx::ImageNode>("imgCaptcha");
    picture.SetStretch(true, {6, 6, 6, 6});
    auto& reload = page.Add<NxSdk::NxButton>(Ui(), reloadName);
    reload.SetPanelStyle(T::Round(T::JADE, T::GOLD, 38));
    reload.SetAnchor({0.5F, 0});
    reload.SetPivot({0.5F, 0});
    reload.SetSize({76, 76});
    // Four lower than the frame because it is eight shorter (76 against 84), so both share the
    // same middle line at y + 82.
    reload.SetPosition({230, y + 44});
    reload.SetLabel("↻");
    clicks_[clickCount_++] = reload.AddClickListener([this] { BtNewCaptchaClickListener(); });
    return picture;
}

// Starts from a known state each time: sign-in mode, sign-in page, terms not ticked, sign-up form
// empty. The saved user name and password are filled in when there is a store; otherwise those
// fields are blank.
void LSigninPopupQuz::ShowLayer() {
    NxLayer::ShowLayer();
    sdkType = QUZIDSDKType::SIGNIN;
    // Drops the previous opener's callback, so a new opener that sets none is not mixed up with
    // the old one.
    onRequestSent = nullptr;
    // Keys still waiting from an earlier showing are forgotten, so their late answers are ignored.
    pending_.clear();
    if (auto* web = NxSdk::WebService::NxWebServiceController::Instance())
        web_ = web->AddListener(
            [this](const std::string& code, NxWebServiceStatus status, const std::string& data,
                   const std::string& body) { OnWebServiceResponse(code, status, data, body); });
    DatabaseManager* store = DatabaseManager::Instance();
    W::SetTick(*tgRemember, store && store->_setting.savePasswordOn);
    inputUsername->SetText(store ? store->_setting.username : std::string());
    inputPassword->SetText(store ? store->GetSavedPassword().value_or(std::string()) : std::string());
    for (UIAccountField* f : {inputSignupUsername, inputSignupPassword, inputSignupRePassword,
                              inputSignupEmail, inputSignupCaptcha})
        f->Clear();
    policyTicked = false;
    W::SetTick(*tgPolicy, false);
    ShowPage(Page::SIGNIN);
}

// Stops listening first, then wipes the password fields, the mailed code and the kept password, so
// that none of them stays in the hidden layer. The user name remains.
void LSigninPopupQuz::HideLayer() {
    web_.Disconnect();
    for (UIAccountField* f : {inputPassword, inputSignupPassword, inputSignupRePassword, inputUpdatePassword,
                              inputUpdateRePassword, inputUpdateCode})
        f->Clear();
    password.clear();
    NxLayer::HideLayer();
}

// Call after ShowLayer, which sets the type back to SIGNIN. The type decides which request the
// sign-in and sign-up buttons send.
void LSigninPopupQuz::SetSDKType(QUZIDSDKType type) {
    sdkType = type;
    if (type == QUZIDSDKType::LINK) ShowPage(Page::SIGNIN);
}

// Only switches what is visible. It does not fetch a captcha, so whoever leads to SIGNUP or FORGOT
// calls RequestCaptcha afterwards.
void LSigninPopupQuz::ShowPage(Page page) {
    page_ = page;
    for (int i = 0; i < 5; ++i)
        pages_[i]->SetActive(i == static_cast<int>(page));
    // The tabs lead to the first two pages only.
    const bool tabs = page == Page::SIGNIN || page == Page::SIGNUP;
    tabs_.signin->SetActive(tabs);
    tabs_.signup->SetActive(tabs);
    W::SetTabChosen(*tabs_.signin, page == Page::SIGNIN);
    W::SetTabChosen(*tabs_.signup, page == Page::SIGNUP);
}

void LSigninPopupQuz::Notice(const std::string& key) {
    if (auto* toasts = NxSdk::NxNotifyController::Instance())
        toasts->AddNotify(key, NxSdk::TypeNotify::Error);
}

// Marks an answer as this popup's own and puts up the loading cover, which OnWebServiceResponse
// takes down again. Call it before sending, so that even an immediate answer finds its key. Asking
// twice for the same key leaves one entry, used up by the first answer.
void LSigninPopupQuz::Expect(const char* code) {
    pending_.insert(code);
    if (auto* c = Controller()) c->ShowLoading();
}

// One key serves both captcha pages; the page showing when the answer comes decides which picture
// is filled.
void LSigninPopupQuz::RequestCaptcha() {
    Expect(APICode::CAPCHA_QUZ);
    GameWebService::SendGetCapchaQuzRequest();
}

void LSigninPopupQuz::BtTabSignupClickListener() {
    Ui().PlaySound("tabclick_1");
    // The page comes before the request because ShowCaptcha chooses the picture by page_.
    ShowPage(Page::SIGNUP);
    RequestCaptcha();
}

void LSigninPopupQuz::BtNewCaptchaClickListener() {
    Ui().PlaySound("buttonclick_1");
    RequestCaptcha();
}

// Sends a sign-in, or a link request when the type is anything but SIGNIN. Expect is not used:
// with the key absent from pending_, a failed link from this page does not trigger a captcha
// request, as none was used.
void LSigninPopupQuz::BtSigninClickListener() {
    Ui().PlaySound("buttonclick_1");
    const std::string user = NxCommon::Trim(inputUsername->Text());
    const std::string pass = NxCommon::Trim(inputPassword->Text());
    if (std::string notice = SigninRules::CheckSignin(user, pass); !notice.empty()) {
        Notice(notice);
        return;
    }
    // Stored before onRequestSent runs, so the opener can read them from the callback on.
    username = user;
    password = pass;
    const char* code = sdkType == QUZIDSDKType::SIGNIN ? APICode::SIGNIN_QUZ : APICode::LINK_QUZID;
    if (auto* c = Controller()) c->ShowLoading();
    // Told before the request is sent, so the opener already knows the key when the answer
    // arrives.
    if (onRequestSent) onRequestSent(code);
    if (sdkType == QUZIDSDKType::SIGNIN)
        GameWebService::SendSigninQuzRequest(user, pass);
    else
        GameWebService::SendLinkQuzRequest(sdkType == QUZIDSDKType::LINK, user, pass);
}

// Nothing is sent and the captcha stays unused while the check returns a notice key; an empty
// string means the form passed.
void LSigninPopupQuz::BtSignupClickListener() {
    Ui().PlaySound("buttonclick_1");
    const std::string user = NxCommon::Trim(inputSignupUsername->Text());
    const std::string pass = NxCommon::Trim(inputSignupPassword->Text());
    const std::string again = NxCommon::Trim(inputSignupRePassword->Text());
    const std::string email = NxCommon::Trim(inputSignupEmail->Text());
    const std::string captcha = NxCommon::Trim(inputSignupCaptcha->Text());
    if (std::string notice = SigninRules::CheckSignupQuz(user, pass, again, email, captcha, policyTicked);
        !notice.empty()) {
        Notice(notice);
        return;
    }
    username = user;
    password = pass;
    const char* code = sdkType == QUZIDSDKType::SIGNIN ? APICode::SIGNUP_QUZ : APICode::LINK_QUZID;
    Expect(code);  // a failure here asks for a new captcha
    if (onRequestSent) onRequestSent(code);
    // The id of the last accepted captcha answer, which belongs to the picture the typed text was
    // read from.
    const std::string& id = dCapcha.Data.CaptchaId;
    if (sdkType == QUZIDSDKType::SIGNIN)
        GameWebService::SendSignupQuzRequest(user, pass, again, email, id, captcha);
    else
        GameWebService::SendLinkQuzRequest(user, pass, again, email, id, captcha);
}

void LSigninPopupQuz::BtPolicyClickListener() {
    Ui().PlaySound("buttonclick_1");
    if (DatabaseManager* store = DatabaseManager::Instance())
        NxCommon::OpenLink(store->_gameConfig.linkPolicyQuz);
}

void LSigninPopupQuz::BtPolicyTickClickListener() {
    Ui().PlaySound("buttonclick_1");
    // The flag is what the form check reads; the tick only mirrors it.
    policyTicked = !policyTicked;
    W::SetTick(*tgPolicy, policyTicked);
}

void LSigninPopupQuz::BtRememberClickListener() {
    Ui().PlaySound("buttonclick_1");
    W::ToggleRemember(*tgRemember);
}

void LSigninPopupQuz::BtForgotClickListener() {
    Ui().PlaySound("buttonclick_1");
    inputForgotUsername->Clear();
    inputForgotEmail->Clear();
    inputForgotCaptcha->Clear();
    ShowPage(Page::FORGOT);
    RequestCaptcha();
}

// Asks for the reset mail. The name is remembered on sending and, as the next page opens only on
// success, it is the right one to fill in there.
void LSigninPopupQuz::BtSendResetClickListener() {
    Ui().PlaySound("buttonclick_1");
    const std::string user = NxCommon::Trim(inputForgotUsername->Text());
    const std::string email = NxCommon::Trim(inputForgotEmail->Text());
    const std::string captcha = NxCommon::Trim(inputForgotCaptcha->Text());
    if (std::string notice = SigninRules::CheckResetPassQuz(user, email, captcha); !notice.empty()) {
        Notice(notice);
        return;
    }
    usernameCache = user;
    Expect(APICode::RESETPASS_QUZ);
    GameWebService::SendResetPassQuzRequest(user, email, dCapcha.Data.CaptchaId, captcha);
}

void LSigninPopupQuz::BtContinueClickListener() {
    Ui().PlaySound("buttonclick_1");
    // Saves typing the name again; it comes from the reset request just answered.
    inputUpdateUsername->SetText(usernameCache);
    inputUpdatePassword->Clear();
    inputUpdateRePassword->Clear();
    inputUpdateCode->Clear();
    ShowPage(Page::UPDATE);
}

void LSigninPopupQuz::BtUpdatePassClickListener() {
    Ui().PlaySound("buttonclick_1");
    const std::string user = NxCommon::Trim(inputUpdateUsername->Text());
    const std::string pass = NxCommon::Trim(inputUpdatePassword->Text());
    const std::string again = NxCommon::Trim(inputUpdateRePassword->Text());
    const std::string code = NxCommon::Trim(inputUpdateCode->Text());
    if (std::string notice = SigninRules::CheckUpdatePassQuz(pass, again, code); !notice.empty()) {
        Notice(notice);
        return;
    }
    Expect(APICode::UPDATEPASS_QUZ);
    GameWebService::SendUpdatePassQuzRequest(user, code, pass);
}

// Any page other than SIGNUP sends the picture to the forgotten-password page. Without a renderer
// there is nothing to draw with and the old picture stays.
void LSigninPopupQuz::ShowCaptcha() {
    vx::ImageNode* target = page_ == Page::SIGNUP ? imgCaptchaSignup : imgCaptchaForgot;
    vx::Renderer* renderer = Ui().Loop().GetRenderer();
    if (!renderer) return;
    NxCommon::LoadImageFromBase64(
        Ui().GetScheduler(), *renderer, *target, dCapcha.Data.Image, false, 0, [](bool shown) {
            if (!shown) NxSdk::LPopup::OpenPopup("VERIFICATION_CODE", "50_PopupContents/VC_GET_FAIL");
        });
}

// Hears the answers to all web requests while the layer is shown, and drops those whose key it did
// not announce through Expect. Erasing the key also means one request is handled once.
void LSigninPopupQuz::OnWebServiceResponse(const std::string& code, NxWebServiceStatus status,
                                           const std::string&, const std::string& body) {
    if (pending_.erase(code) == 0) return;
    if (auto* c = Controller()) c->HideLoading();
    const bool ok = status == NxWebServiceStatus::OK;
    // A refusal is told apart from other failures, because only a refusal opens a failure popup
    // for captcha, reset and update here.
    const bool refused = status == NxWebServiceStatus::SERVER_EXCEPTION;
    if (code == APICode::CAPCHA_QUZ) {
        if (refused) {
            NxSdk::LPopup::OpenPopup("VERIFICATION_CODE", "50_PopupContents/VC_GET_FAIL");
        } else if (ok) {
            auto parsed = vx::ParseRecord<DQuzCapcha>(body);
            // Id and picture are taken together or not at all, so a half-filled answer cannot
            // leave a new id beside an old picture.
            if (parsed && !parsed->Data.CaptchaId.empty() && !parsed->Data.Image.empty()) {
                dCapcha = std::move(*parsed);
                ShowCaptcha();
            } else {
                NxSdk::LPopup::OpenPopup("VERIFICATION_CODE", "50_PopupContents/VC_GET_FAIL");
            }
        }
    } else if (code == APICode::SIGNUP_QUZ || code == APICode::LINK_QUZID) {
        // The server used the captcha up whatever it answered.
        if (!ok) RequestCaptcha();
    } else if (code == APICode::RESETPASS_QUZ) {
        if (ok) {
            ShowPage(Page::RESET_SENT);
            return;
        }
        // Any failure fetches a new picture, refused or not, since the form just sent one captcha
        // text.
        RequestCaptcha();
        if (refused) NxSdk::LPopup::OpenPopup("FORGOT_PASS", "50_PopupContents/VC_SEND_FAIL");
    } else if (code == APICode::UPDATEPASS_QUZ) {
        if (ok) {
            // Back to sign-in, where the fields are left untouched: the new password is not filled
            // in.
            ShowPage(Page::SIGNIN);
            NxSdk::LPopup::OpenPopup("CHANGE_PASSWORD", "50_PopupContents/CP_SUCCESS");
        } else if (refused) {
            NxSdk::LPopup::OpenPopup("CHANGE_PASSWORD", "50_PopupContents/CP_FAIL");
        }
    }
}

}  // namespace vexaquz
