#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>

#include "backend/APICode.h"
#include "backend/NxWebServiceController.h"
#include "runtime/Signal.h"

namespace vexaquz {

// The game's side of the backend: one request operation per call of the API catalogue, each
// building the exact query text or form fields (names, order, value formats) and handing them to
// the web service client under the call's API key. Answers reach the client's listeners.
//
// While it lives it is the registered catalogue (`Instance`): the static operations send through
// it, and do nothing but log when none exists. Building it wires the client: the lost-connection
// and logout handlers, the default API list, and the ignore list ("mailCheck", "freeGoldCheck").
class GameWebService {
public:
    // What the two handlers need from the game: the sign-in state of the player store and the way
    // back to the sign-in screen. The lifecycle manager implements it when the app is wired.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool IsSignedIn() const = 0;  // the player store's sign-in type is not NONE
        virtual void GotoLogin() = 0;
    };

    struct Settings {
        std::string defaultApi;  // the default API list document (text of DEFAULT_API_FILE)
        std::string platform;    // login platform of the build: "android-store" or "android-website"
        // The push-messaging registration token; empty until the messaging service supplied one.
        std::function<std::string()> firebaseToken;
    };

    // Path of the default API list under the shipped data folder.
    static constexpr const char* DEFAULT_API_FILE = "api/DefaultApi.json";
    // The default API list from the shipped data folder; empty (and logged) when unreadable.
    static std::string ReadDefaultApi(const std::string& dataDir);

    GameWebService(NxSdk::WebService::NxWebServiceController& client, Host& host,
                   NxSdk::WebService::NxWebServicePresenter* presenter, Settings settings);
    ~GameWebService();
    GameWebService(const GameWebService&) = delete;
    GameWebService& operator=(const GameWebService&) = delete;

    static GameWebService* Instance();

    // "android" followed by "-website" for the website build, "-store" otherwise.
    static std::string LoginPlatform(bool websiteBuild);
    // The default decimal text of a float: shortest round-trip form, "." as separator ("12.5").
    static std::string FloatText(float value);
    // "?" name "=" value pairs joined by "&"; every value percent-encoded.
    static std::string QueryText(const vx::HttpFields& fields);

    // The two handlers installed on the client.
    void OnLostInternetSoFar();
    void OnLogout();

    // --- Accounts ---
    static void SendPlayNowRequest(const std::string& deviceid);
    static void SendSigninRequest(const std::string& username, const std::string& password);
    static void SendSigninFacebookRequest(const std::string& token);
    static void SendSignupRequest(const std::string& username, const std::string& password,
                                  const std::string& rePassword);
    static void SendGetCapchaQuzRequest();  // no envelope: the listener gets the whole body
    static void SendSigninQuzRequest(const std::string& username, const std::string& password);
    static void SendSignupQuzRequest(const std::string& username, const std::string& password,
                                     const std::string& rePassword, const std::string& email,
                                     const std::string& captcha_id, const std::string& captcha_value);
    static void SendResetPassQuzRequest(const std::string& username, const std::string& email,
                                        const std::string& capchaId, const std::string& capchaValue);
    static void SendUpdatePassQuzRequest(const std::string& username, const std::string& code,
                                         const std::string& newpass);
    static void SendUpdateDisplaynameRequest(const std::string& displayname);
    // Link (true) or unlink (false) an account. The flag must be a real bool: a text literal would
    // otherwise convert to `true` and pick these over the three-text sign-up overloads.
    template <std::same_as<bool> Bool>
    static void SendLinkOlvarenRequest(Bool link, const std::string& username, const std::string& password) {
        LinkAccount(APICode::LINK_OLVAREN, link, username, password);
    }
    // Create the brand account and link it.
    static void SendLinkOlvarenRequest(const std::string& username, const std::string& password,
                                       const std::string& rePassword);
    template <std::same_as<bool> Bool>
    static void SendLinkQuzRequest(Bool link, const std::string& username, const std::string& password) {
        LinkAccount(APICode::LINK_QUZID, link, username, password);
    }
    // Create the maker account and link it.
    static void SendLinkQuzRequest(const std::string& username, const std::string& password,
                                   const std::string& rePassword, const std::string& email,
                                   const std::string& captcha_id, const std::string& captcha_value);
    template <std::same_as<bool> Bool>
    static void SendLinkFacebookRequest(Bool link, const std::string& fbToken) {
        LinkWith(APICode::LINK_FACEBOOK, link, "accessToken", fbToken);
    }
    template <std::same_as<bool> Bool>
    static void SendLinkPlayNowRequest(Bool link, const std::string& deviceId) {
        LinkWith(APICode::LINK_PLAYNOW, link, "deviceid", deviceId);
    }

    // --- Bag, mail, shop and free gifts ---
    static void SendUserBagGetRequest();
    static void SendBagUseItemRequest(const std::string& img_id, int product_type);
    static void SendGetMailCheckRequest();
    static void SendGetMailListRequest();
    static void SendMailReadRequest(const std::string& id);
    static void SendShopGetRequest(int product_type);  // no query unless product_type > 0
    static void SendShopBuyRequest(const std::string& shop_id, float real_price);
    static void SendShopBuyPackRequest(const std::string& shop_id, float real_price);
    static void SendGetFreeGoldCheckRequest();
    static void SendGetFreeGoldRequest();
    static void SendGetFreeHeartRequest();

    // --- Events and level rewards ---
    static void SendEventListRequest();
    static void SendEventFirstPayCheckRequest();
    static void SendEventFirstPayReceivedRequest();
    static void SendEventDailyRewardCheckRequest();
    static void SendEventDailyRewardReceivedRequest(bool isAds);
    static void SendEventLevelUpCheckRequest();
    static void SendEventLevelUpReceivedRequest(int level, bool isAds);

    // --- Puzzles ---
    static void SendGetVexaDaily();
    static void SendGetVexaDetail(const std::string& id, bool isDaily);
    static void SendUserGiaiThe(const std::string& id, const std::string& numberMoves, float time_play,
                                const std::string& fen, bool daily);
    static void SendGetVexaRankDaily();
    static void SendGetVexaRank();
    static void SendGetVexaRankThe(const std::string& id);
    static void SendGetVexaDone(int page, int row_number);
    static void SendVexaUseItem(const std::string& shopid);
    static void SendGetVexaEnergie();  // a POST with an empty body
    static void SendVexaFreeItem(const std::string& shopid);
    static void SendVexaAdsBonus(const std::string& id);

private:
    static void Get(const char* code, std::string_view query = {}, bool isData = true);
    static void Post(const char* code, vx::HttpFields fields = {});
    static void LinkAccount(const char* code, bool link, const std::string& username,
                            const std::string& password);
    static void LinkWith(const char* code, bool link, const char* field, const std::string& value);
    // Appends the two fields every sign-in sends last.
    static vx::HttpFields WithDevice(vx::HttpFields fields);

    NxSdk::WebService::NxWebServiceController& client_;
    Host& host_;
    NxSdk::WebService::NxWebServicePresenter* presenter_;
    Settings settings_;
    vx::Connection lostConnection_;
    vx::Connection logoutConnection_;
};

}  // namespace vexaquz
