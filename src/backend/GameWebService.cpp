/*
 * Turns game actions into named GET and POST requests on a shared web client, and sends the player
 * back to the login screen when that client reports a lost connection or a logout. The Send
 * methods only build the fields and hand them to Get or Post, which reach the client through the
 * one registered instance. The first instance constructed is the registered one; while there is
 * none, requests are logged and dropped. Sign-in and sign-up fields first pass through WithDevice,
 * which adds the push token and platform. Send methods return nothing, so a caller learns nothing
 * about the outcome from the call itself.
 */
#include "backend/GameWebService.h"

#include <charconv>
#include <cmath>

#include "runtime/FileIo.h"
#include "runtime/Log.h"

namespace vexaquz {

using NxSdk::WebService::NxWebServiceController;
using NxSdk::WebService::NxWebServicePresenter;

namespace {

constexpr const char* TAG = "gamewebservice";

// Set by the first constructor and cleared by that same object's destructor; Get, Post and
// WithDevice test it before use.
GameWebService* registered = nullptr;

std::string Flag(bool on) {
    return on ? "1" : "0";
}
// Link requests use "-1" for the negative case where Flag uses "0", so the two helpers cannot
// stand in for each other.
std::string LinkFlag(bool link) {
    return link ? "1" : "-1";
}

}  // namespace

// A second instance still connects its handlers and loads the API list; it just never becomes the
// target of Get and Post, even after the first is destroyed.
GameWebService::GameWebService(NxWebServiceController& client, Host& host, NxWebServicePresenter* presenter,
                               Settings settings)
    : client_(client), host_(host), presenter_(presenter), settings_(std::move(settings)) {
    if (registered == nullptr) {
        registered = this;
    } else {
        vx::LogWarning(TAG, "a second catalogue was created; Instance() keeps the first");
    }
    // Both handlers capture this, so they must not be called once the object is gone; the
    // connections are kept as members for that reason.
    lostConnection_ = client_.onLostInternetSoFar.Connect([this] { OnLostInternetSoFar(); });
    logoutConnection_ = client_.onLogout.Connect([this] { OnLogout(); });
    // A list that does not load is only logged, and construction goes on.
    if (!client_.LoadApiList(settings_.defaultApi)) vx::LogError(TAG, "the default API list did not load");
    // The periodic mail and free-gift checks never open the generic failure popups.
    client_.AddIgnoreCodes({APICode::MAIL_CHECK, APICode::FREE_GOLD_CHECK});
}

GameWebService::~GameWebService() {
    // Destroying an instance that was not registered leaves the registered one in place. Once the
    // registered one goes, requests are dropped until another is constructed.
    if (registered == this) registered = nullptr;
}

GameWebService* GameWebService::Instance() {
    return registered;
}

// A failed read, including one refused by the size limit, gives empty text, so only the log tells
// it apart from an empty file.
std::string GameWebService::ReadDefaultApi(const std::string& dataDir) {
    auto file = vx::ReadFile(std::filesystem::path(dataDir) / DEFAULT_API_FILE, vx::JSON_DOCUMENT_LIMIT);
    if (!file) {
        vx::LogError(TAG, "default API list unreadable: " + file.error);
        return {};
    }
    return std::move(*file.data);
}

// The result is android-website or android-store; there is no other value.
std::string GameWebService::LoginPlatform(bool websiteBuild) {
    return std::string("android") + (websiteBuild ? "-website" : "-store");
}

std::string GameWebService::FloatText(float value) {
    // Not-a-number and the infinities get fixed words here, since to_chars would spell them
    // differently.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

// Page 1 with row_number 20 gives "?page=1&row_number=20", and no fields give empty text without a
// question mark. Only values are encoded; names are copied as they are and must already fit in a
// URL.
std::string GameWebService::QueryText(const vx::HttpFields& fields) {
    std::string query;
    for (const auto& [name, value] : fields) {
        query += query.empty() ? "?" : "&";
        query += name;
        query += '=';
        query += vx::HttpClient::EncodeQueryValue(value);
    }
    return query;
}

void GameWebService::OnLostInternetSoFar() {
    // A player who is not signed in is neither moved nor shown a popup.
    if (!host_.IsSignedIn()) return;
    host_.GotoLogin();
    if (presenter_) presenter_->OpenPopup("DISCONNECT", "50_PopupContents/SYS_ERROR_DISCONNECT", true);
}

// Unlike the lost-connection handler this does not ask whether anyone is signed in. The popup is
// requested after the move to login and left out when there is no presenter.
void GameWebService::OnLogout() {
    host_.GotoLogin();
    if (presenter_) presenter_->OpenPopup("DISCONNECT", "50_PopupContents/SYS_ERROR_SIGNIN_OTHER", true);
}

// The warning names only the request code and leaves the query out of the log. The caller gets no
// sign that the request was dropped.
void GameWebService::Get(const char* code, std::string_view query, bool isData) {
    if (!registered) {
        vx::LogWarning(TAG, std::string("no catalogue: '") + code + "' not sent");
        return;
    }
    registered->client_.SendGetRequest(code, query, isData);
}

// The fields are moved on to the client, and isData is fixed to true here while Get lets its
// caller choose. The warning leaves out the fields, which can hold passwords.
void GameWebService::Post(const char* code, vx::HttpFields fields) {
    if (!registered) {
        vx::LogWarning(TAG, std::string("no catalogue: '") + code + "' not sent");
        return;
    }
    registered->client_.SendPostRequest(code, std::move(fields), true);
}

// Adds both fields even when they are empty, so a sign-in request has the same shape with or
// without a push token or a registered instance.
vx::HttpFields GameWebService::WithDevice(vx::HttpFields fields) {
    std::string token;
    std::string platform;
    if (registered) {
        // The token is asked for at each send, so one that changes during the run is picked up by
        // the next sign-in. The callback is optional and is tested before the call.
        if (registered->settings_.firebaseToken) token = registered->settings_.firebaseToken();
        platform = registered->settings_.platform;
    }
    fields.emplace_back("firebase_token", std::move(token));
    fields.emplace_back("platform", std::move(platform));
    return fields;
}

// --- Accounts ---

void GameWebService::SendPlayNowRequest(const std::string& deviceid) {
    Post(APICode::PLAYNOW, WithDevice({{"deviceid", deviceid}}));
}

void GameWebService::SendSigninRequest(const std::string& username, const std::string& password) {
    Post(APICode::SIGNIN, WithDevice({{"username", username}, {"password", password}}));
}

void GameWebService::SendSigninFacebookRequest(const std::string& token) {
    Post(APICode::SIGNIN_FACEBOOK, WithDevice({{"access_token", token}}));
}

// The two passwords are sent as given; they are not compared here.
void GameWebService::SendSignupRequest(const std::string& username, const std::string& password,
                                       const std::string& rePassword) {
    Post(APICode::SIGNUP,
         WithDevice({{"username", username}, {"password", password}, {"r_password", rePassword}}));
}

void GameWebService::SendGetCapchaQuzRequest() {
    // Has no query and passes isData as false explicitly.
    Get(APICode::CAPCHA_QUZ, {}, false);
}

void GameWebService::SendSigninQuzRequest(const std::string& username, const std::string& password) {
    Post(APICode::SIGNIN_QUZ, WithDevice({{"username", username}, {"password", password}}));
}

void GameWebService::SendSignupQuzRequest(const std::string& username, const std::string& password,
                                          const std::string& rePassword, const std::string& email,
                                          const std::string& captcha_id, const std::string& captcha_value) {
    Post(APICode::SIGNUP_QUZ, WithDevice({{"username", username},
                                          {"password", password},
                                          {"r_password", rePassword},
                                          {"email", email},
                                          {"captcha_id", captcha_id},
                                          {"captcha_value", captcha_value}}));
}

// These field names start with capitals in part, unlike those of the sign-up request. They go out
// exactly as written, so changing their case changes the request. No device fields are added.
void GameWebService::SendResetPassQuzRequest(const std::string& username, const std::string& email,
                                             const std::string& capchaId, const std::string& capchaValue) {
    Post(
        APICode::RESETPASS_QUZ,
        {{"Username", username}, {"Email", email}, {"captcha_id", capchaId}, {"captcha_value", capchaValue}});
}

void GameWebService::SendUpdatePassQuzRequest(const std::string& username, const std::string& code,
                                              const std::string& newpass) {
    Post(APICode::UPDATEPASS_QUZ, {{"Username", username}, {"Code", code}, {"NewPassword", newpass}});
}

void GameWebService::SendUpdateDisplaynameRequest(const std::string& displayname) {
    Post(APICode::UPDATE_DISPLAYNAME, {{"display_name", displayname}});
}

// Shared by requests that differ only in their code; link false sends type "-1" with the same
// credentials.
void GameWebService::LinkAccount(const char* code, bool link, const std::string& username,
                                 const std::string& password) {
    Post(code, {{"type", LinkFlag(link)}, {"username", username}, {"password", password}});
}

// For links proved by a single value: the caller names the field that carries it, next to the same
// type flag.
void GameWebService::LinkWith(const char* code, bool link, const char* field, const std::string& value) {
    Post(code, {{"type", LinkFlag(link)}, {field, value}});
}

// The type is fixed to "1", so this request can only link.
void GameWebService::SendLinkOlvarenRequest(const std::string& username, const std::string& password,
                                            const std::string& rePassword) {
    Post(APICode::LINK_OLVAREN, {{"type", LinkFlag(true)},
                                 {"username", username},
                                 {"password", password},
                                 {"r_password", rePassword}});
}

void GameWebService::SendLinkQuzRequest(const std::string& username, const std::string& password,
                                        const std::string& rePassword, const std::string& email,
                                        const std::string& captcha_id, const std::string& captcha_value) {
    Post(APICode::LINK_QUZID, {{"type", LinkFlag(true)},
                               {"username", username},
                               {"password", password},
                               {"r_password", rePassword},
                               {"email", email},
                               {"captcha_id", captcha_id},
                               {"captcha_value", captcha_value}});
}

// --- Bag, mail, shop and free gifts ---

void GameWebService::SendUserBagGetRequest() {
    Get(APICode::USER_BAG);
}

void GameWebService::SendBagUseItemRequest(const std::string& img_id, int product_type) {
    Post(APICode::BAG_USE_ITEM, {{"img_id", img_id}, {"product_type", std::to_string(product_type)}});
}

// Asks for page 0, as the mail list request does, so neither reaches later pages.
void GameWebService::SendGetMailCheckRequest() {
    Get(APICode::MAIL_CHECK, QueryText({{"page", "0"}}));
}

void GameWebService::SendGetMailListRequest() {
    Get(APICode::MAIL_LIST, QueryText({{"page", "0"}}));
}

void GameWebService::SendMailReadRequest(const std::string& id) {
    Post(APICode::MAIL_READ, {{"id", id}});
}

// Zero or a negative type leaves the filter out of the query; 3 gives "?product_type=3".
void GameWebService::SendShopGetRequest(int product_type) {
    if (product_type > 0)
        Get(APICode::SHOP_LIST, QueryText({{"product_type", std::to_string(product_type)}}));
    else
        Get(APICode::SHOP_LIST);
}

// The price goes through FloatText, so it has a decimal point in any locale.
void GameWebService::SendShopBuyRequest(const std::string& shop_id, float real_price) {
    Post(APICode::SHOP_BUY, {{"shop_id", shop_id}, {"real_price", FloatText(real_price)}});
}

void GameWebService::SendShopBuyPackRequest(const std::string& shop_id, float real_price) {
    Post(APICode::SHOP_BUY_PACK, {{"shop_id", shop_id}, {"real_price", FloatText(real_price)}});
}

void GameWebService::SendGetFreeGoldCheckRequest() {
    Get(APICode::FREE_GOLD_CHECK);
}

void GameWebService::SendGetFreeGoldRequest() {
    Get(APICode::FREE_GOLD);
}

void GameWebService::SendGetFreeHeartRequest() {
    Get(APICode::FREE_HEART);
}

// --- Events and level rewards ---

void GameWebService::SendEventListRequest() {
    Get(APICode::EVENT_LIST);
}

void GameWebService::SendEventFirstPayCheckRequest() {
    Get(APICode::EVENT_FIRSTPAY_CHECK);
}

// The event id is fixed to "0" here and in the daily reward request, so callers cannot choose an
// event.
void GameWebService::SendEventFirstPayReceivedRequest() {
    Post(APICode::EVENT_FIRSTPAY_RECEIVED, {{"event_id", "0"}});
}

void GameWebService::SendEventDailyRewardCheckRequest() {
    Get(APICode::EVENT_DAILYREWARD_CHECK);
}

void GameWebService::SendEventDailyRewardReceivedRequest(bool isAds) {
    Post(APICode::EVENT_DAILYREWARD_RECEIVED, {{"event_id", "0"}, {"isAds", Flag(isAds)}});
}

void GameWebService::SendEventLevelUpCheckRequest() {
    Get(APICode::LEVELUPREWARD_CHECK);
}

// Level 5 taken with an ad is sent as level "5" and isAds "1".
void GameWebService::SendEventLevelUpReceivedRequest(int level, bool isAds) {
    Post(APICode::LEVELUPREWARD_RECEIVE, {{"level", std::to_string(level)}, {"isAds", Flag(isAds)}});
}

// --- Puzzles ---

void GameWebService::SendGetVexaDaily() {
    Get(APICode::VEXA_DAILY);
}

// An empty id is left out instead of being sent as an empty value, so the request then carries
// only the daily flag.
void GameWebService::SendGetVexaDetail(const std::string& id, bool isDaily) {
    if (id.empty())
        Get(APICode::VEXA_DETAIL, QueryText({{"daily", Flag(isDaily)}}));
    else
        Get(APICode::VEXA_DETAIL, QueryText({{"id", id}, {"daily", Flag(isDaily)}}));
}

// The move count arrives as text and is passed on unchecked, while time_play is formatted here:
// 12.5 is sent as "12.5".
void GameWebService::SendUserGiaiThe(const std::string& id, const std::string& numberMoves, float time_play,
                                     const std::string& fen, bool daily) {
    Post(APICode::USER_GIAITHE, {{"id", id},
                                 {"numberMoves", numberMoves},
                                 {"time_play", FloatText(time_play)},
                                 {"fen", fen},
                                 {"daily", Flag(daily)}});
}

void GameWebService::SendGetVexaRankDaily() {
    Get(APICode::VEXA_RANK_DAILY);
}

void GameWebService::SendGetVexaRank() {
    Get(APICode::VEXA_RANK);
}

void GameWebService::SendGetVexaRankThe(const std::string& id) {
    Get(APICode::VEXA_RANKTHE, QueryText({{"id", id}}));
}

// Both numbers go out as given, without a range check, so the caller must keep them sensible.
void GameWebService::SendGetVexaDone(int page, int row_number) {
    Get(APICode::VEXA_DONE,
        QueryText({{"page", std::to_string(page)}, {"row_number", std::to_string(row_number)}}));
}

void GameWebService::SendVexaUseItem(const std::string& shopid) {
    Post(APICode::VEXA_USEITEM, {{"shopid", shopid}});
}

// Sent as a POST without fields, although its name reads like a GET.
void GameWebService::SendGetVexaEnergie() {
    Post(APICode::VEXA_ENERGIE);
}

// Takes the same single field as SendVexaUseItem; only the request code separates the two.
void GameWebService::SendVexaFreeItem(const std::string& shopid) {
    Post(APICode::VEXA_FREEITEM, {{"shopid", shopid}});
}

void GameWebService::SendVexaAdsBonus(const std::string& id) {
    Post(APICode::VEXA_ADSBONUS, {{"id", id}});
}

}  // namespace vexaquz
