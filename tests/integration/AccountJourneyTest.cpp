// Sign-in journeys: guest, the brand's account, the maker's account with its captcha, linking,
// and a refused token sending the player back to the sign-in screen.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/NxCommon.h"
#include "integration/JourneyFixture.h"

namespace vexaquz::integration {
namespace {

using NxSdk::NxCommon;

TEST_F(JourneyTest, GuestSignInLoadsThePlayersData) {
    const DUserInfo user = PlayNow();
    EXPECT_EQ(user.display_name.rfind("guest_", 0), 0u) << user.display_name;
    EXPECT_EQ(user.gold_money, 2000);
    EXPECT_EQ(user.exp, 0);
    EXPECT_EQ(user.deviceid, kDevice);
    EXPECT_FALSE(user.pass);
    EXPECT_TRUE(user.pid.empty());
    EXPECT_EQ(store_->_signinType, SigninType::GUEST);
    EXPECT_EQ(store_->_setting.signinType, ToInt(SigninType::GUEST));
    EXPECT_EQ(store_->_userCache->userId, user.userid);

    LoadPlayerData();
    // The bag: the starting counters, the server's time, and the free default items of the
    // remote configuration with the ones in use marked.
    EXPECT_EQ(Count(ShopImgID::PUZZLE_ENERGINE), 5);
    EXPECT_EQ(Count(ShopImgID::PUZZLE_HINT), 3);
    EXPECT_EQ(Count(ShopImgID::PUZZLE_UNDO), 3);
    EXPECT_EQ(store_->GetBagItem(ProductType::PUZZLE, "hint")->shopid, "102");
    EXPECT_EQ(FormatDateTime(ServerTime()), "2027-01-01 07:00:00");
    EXPECT_EQ(store_->GetBoardUsing(), "default1");
    ASSERT_EQ(store_->GetBagItemUsedByType(ProductType::AVATAR).size(), 1u);
    EXPECT_EQ(store_->GetBagItemUsedByType(ProductType::AVATAR)[0]->img_id, user.avatar);

    // The catalogue, with its several durations and prices per item.
    ASSERT_TRUE(store_->_shopItems);
    DShopItem* wood = store_->GetShopItemsById("201");
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->GetRealPrices(), (std::vector<float>{2500, 5000, 12000}));
    EXPECT_EQ(wood->GetTimeExpires(), (std::vector<std::int32_t>{7, 30, 0}));
    EXPECT_EQ(wood->SaleOff(), -1);  // the list prices are parsed on first use
    wood->GetPrices();
    EXPECT_FLOAT_EQ(wood->SaleOff(), 20);
    EXPECT_EQ(store_->GetShopItemsByType(ProductType::BOARD).size(), 2u);
    EXPECT_EQ(store_->GetShopItemsByType(ProductType::PACKAGE).size(), 3u);
    EXPECT_NE(store_->GetShopItemByImgId(ProductType::PUZZLE, "energie"), nullptr);

    // Both free gifts are ready at once.
    EXPECT_EQ(store_->_freeGold.CountdownGold(), -1);
    EXPECT_EQ(store_->_freeGold.CountdownHeart(), -1);
    EXPECT_EQ(store_->_freeGold.free_gold, "500");
    EXPECT_EQ(store_->_freeGold.free_tim, 2);

    // The events with the built-in level-gift entry, the daily puzzles and the gifts.
    std::vector<std::string> types;
    for (const DEventItem& e : store_->_events.events)
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<std::string>{"1", "2", "3", "100"}));
    EXPECT_EQ(store_->_events.events[2].GetTime(), "00:00 01/01/2026 - 23:59 31/12/2030");
    ASSERT_TRUE(daily_._puzzleDaily);
    EXPECT_EQ(daily_._puzzleDaily->data.size(), 5u);
    EXPECT_EQ(daily_._puzzleDaily->current_done, "0");
    EXPECT_FALSE(daily_.GetCurrentId().empty());
    EXPECT_TRUE(daily_.IsHaveFreeHint());
    EXPECT_FALSE(daily_._puzzleDaily->idrandom.empty());
    EXPECT_EQ(dailyReward_.current, 0);
    EXPECT_FALSE(dailyReward_.received);
    EXPECT_EQ(store_->AddUserItemFromReward("").size(), 0u);
    ASSERT_EQ(store_->_levelReward.rewards.size(), 7u);
    EXPECT_EQ(store_->_levelReward.rewards[0].ilevel, 2);
    EXPECT_FALSE(store_->_levelReward.HaveReward(store_->GetLevel().level));
    EXPECT_FALSE(firstPurchase_.isFirstPurchase);
    EXPECT_FALSE(firstPurchase_.isReceived);
    EXPECT_TRUE(presenter_.popups.empty());

    // The cache reaches the disk with the first sign-in date; the same device finds the same
    // account again.
    ASSERT_TRUE(store_->SaveLocalData());
    const auto cache =
        vx::ParseRecord<SUserCache>(*folder_->Read(DatabaseManager::CacheFileName(user.userid)).data);
    ASSERT_TRUE(cache) << cache.error;
    EXPECT_EQ(cache->firstSignInTime, "01012027");
    EXPECT_EQ(PlayNow().userid, user.userid);
}

TEST_F(JourneyTest, GuestRenamesAndTheNewNameComesBack) {
    PlayNow();
    const std::string name = "Kỳ Thủ Số 9";
    EXPECT_EQ(
        Call(APICode::UPDATE_DISPLAYNAME, [&] { GameWebService::SendUpdateDisplaynameRequest(name); }).status,
        NxWebServiceStatus::OK);
    store_->UpdateUserDisplayname(name);
    EXPECT_EQ(PlayNow().display_name, name);

    // A generated name is refused by the backend, whose message the client shows.
    ExpectRefused(
        Call(APICode::UPDATE_DISPLAYNAME, [] { GameWebService::SendUpdateDisplaynameRequest("guest_12"); }));
    ASSERT_EQ(presenter_.popups.size(), 1u);
    EXPECT_EQ(presenter_.popups[0].title, "ERROR");
    EXPECT_FALSE(presenter_.popups[0].content.empty());
}

TEST_F(JourneyTest, BrandAccountSignsUpThenSignsInWithItsRememberedPassword) {
    const Heard signUp = Call(
        APICode::SIGNUP, [] { GameWebService::SendSignupRequest("ky_thu", "phao-dau-9", "phao-dau-9"); });
    const DUserInfo user = SignedIn(signUp, SigninType::OLVAREN, "ky_thu", "phao-dau-9");
    EXPECT_EQ(user.username, "ky_thu");
    EXPECT_TRUE(user.pass);
    EXPECT_EQ(user.display_name.rfind("ol_", 0), 0u);
    // The password is kept protected, never as typed.
    EXPECT_EQ(store_->_setting.password.find("phao"), std::string::npos);
    EXPECT_EQ(store_->GetSavedPassword(), "phao-dau-9");

    // Refusals reach the listener as the backend's error with its message shown.
    ExpectRefused(Call(APICode::SIGNUP,
                       [] { GameWebService::SendSignupRequest("ky_thu", "phao-dau-9", "phao-dau-9"); }));
    ExpectRefused(Call(APICode::SIGNIN, [] { GameWebService::SendSigninRequest("ky_thu", "wrong-pass"); }));
    ASSERT_EQ(presenter_.popups.size(), 2u);
    EXPECT_EQ(presenter_.popups[1], (Popup{"ERROR", "50_PopupContents/SI_FAIL"}));

    // Automatic sign-in of the next launch sends what was remembered.
    const std::string remembered = *store_->GetSavedPassword();
    const DUserInfo again =
        SignedIn(Call(APICode::SIGNIN,
                      [&] { GameWebService::SendSigninRequest(store_->_setting.username, remembered); }),
                 SigninType::OLVAREN, "ky_thu", remembered);
    EXPECT_EQ(again.userid, user.userid);
    EXPECT_NE(again.access_token, user.access_token);
}

TEST_F(JourneyTest, MakerAccountSignsUpWithACaptchaAndResetsItsPassword) {
    auto captcha = [&] {
        const Heard h = Call(APICode::CAPCHA_QUZ, [] { GameWebService::SendGetCapchaQuzRequest(); });
        // Sent without the envelope: the listener reads the whole body.
        EXPECT_EQ(h.data, h.baseData);
        DQuzCapcha c = Payload<DQuzCapcha>(h);
        EXPECT_EQ(c.Message, "Success");
        EXPECT_FALSE(c.Data.CaptchaId.empty());
        return c;
    };
    const DQuzCapcha first = captcha();
    const auto png = NxCommon::Base64DecodeBytes(first.Data.Image);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 4), "\x89PNG");

    // A wrong code is the maker service's refusal (101): no generic popup, the indicator hidden.
    const int hides = presenter_.hides;
    const Heard wrong = Call(APICode::SIGNUP_QUZ, [&] {
        GameWebService::SendSignupQuzRequest("quz_player", "ma-nhay-7", "ma-nhay-7", "quz@example.org",
                                             first.Data.CaptchaId, "not-the-code");
    });
    EXPECT_EQ(wrong.status, NxWebServiceStatus::SERVER_EXCEPTION);
    EXPECT_EQ(presenter_.hides, hides + 1);
    EXPECT_TRUE(presenter_.popups.empty());

    const DQuzCapcha second = captcha();
    const std::string code = app_->Captchas().PeekCode(second.Data.CaptchaId);
    const DUserInfo user = SignedIn(Call(APICode::SIGNUP_QUZ,
                                         [&] {
                                             GameWebService::SendSignupQuzRequest(
                                                 "quz_player", "ma-nhay-7", "ma-nhay-7", "quz@example.org",
                                                 second.Data.CaptchaId, code);
                                         }),
                                    SigninType::QUZ, "quz_player", "ma-nhay-7");
    EXPECT_FALSE(user.pid.empty());
    EXPECT_EQ(user.email, "quz@example.org");
    EXPECT_EQ(user.display_name.rfind("plus_", 0), 0u);
    EXPECT_EQ(
        Call(APICode::SIGNIN_QUZ, [] { GameWebService::SendSigninQuzRequest("quz_player", "nope-nope"); })
            .status,
        NxWebServiceStatus::SERVER_EXCEPTION);

    // Forgotten password: a captcha, the code by mail, the new password.
    const DQuzCapcha third = captcha();
    EXPECT_EQ(Call(APICode::RESETPASS_QUZ,
                   [&] {
                       GameWebService::SendResetPassQuzRequest(
                           "quz_player", "quz@example.org", third.Data.CaptchaId,
                           app_->Captchas().PeekCode(third.Data.CaptchaId));
                   })
                  .status,
              NxWebServiceStatus::OK);
    std::string mail;
    for (const auto& f : std::filesystem::directory_iterator(serverDir_ / "outbox"))
        mail = (std::stringstream() << std::ifstream(f.path()).rdbuf()).str();
    const size_t at = mail.find("code is ");
    ASSERT_NE(at, std::string::npos) << mail;
    const std::string resetCode = mail.substr(at + 8, 10);
    EXPECT_EQ(Call(APICode::UPDATEPASS_QUZ,
                   [&] { GameWebService::SendUpdatePassQuzRequest("quz_player", resetCode, "tuong-moi-8"); })
                  .status,
              NxWebServiceStatus::OK);
    const DUserInfo again = SignedIn(
        Call(APICode::SIGNIN_QUZ, [] { GameWebService::SendSigninQuzRequest("quz_player", "tuong-moi-8"); }),
        SigninType::QUZ, "quz_player", "tuong-moi-8");
    EXPECT_EQ(again.userid, user.userid);
}

TEST_F(JourneyTest, GuestLinksABrandAndAMakerAccountThenUnlinksTheDevice) {
    const DUserInfo guest = PlayNow();
    EXPECT_EQ(Call(APICode::LINK_OLVAREN,
                   [] { GameWebService::SendLinkOlvarenRequest("linked_ky", "xe-chot-5", "xe-chot-5"); })
                  .status,
              NxWebServiceStatus::OK);
    store_->UpdateUserLinkOlvaren(true);

    const Heard c = Call(APICode::CAPCHA_QUZ, [] { GameWebService::SendGetCapchaQuzRequest(); });
    const std::string id = Payload<DQuzCapcha>(c).Data.CaptchaId;
    EXPECT_EQ(Call(APICode::LINK_QUZID,
                   [&] {
                       GameWebService::SendLinkQuzRequest("linked_quz", "xe-chot-5", "xe-chot-5",
                                                          "lq@example.org", id,
                                                          app_->Captchas().PeekCode(id));
                   })
                  .status,
              NxWebServiceStatus::OK);
    store_->UpdateUserLinkQuz("idfakedechodoloi");

    // The guest account now opens with either login and shows both links.
    const DUserInfo viaBrand =
        SignedIn(Call(APICode::SIGNIN, [] { GameWebService::SendSigninRequest("linked_ky", "xe-chot-5"); }),
                 SigninType::OLVAREN);
    EXPECT_EQ(viaBrand.userid, guest.userid);
    EXPECT_TRUE(viaBrand.pass);
    EXPECT_FALSE(viaBrand.pid.empty());
    EXPECT_EQ(viaBrand.deviceid, kDevice);

    EXPECT_EQ(Call(APICode::LINK_PLAYNOW,
                   [] { GameWebService::SendLinkPlayNowRequest(false, std::string(kDevice)); })
                  .status,
              NxWebServiceStatus::OK);
    store_->UpdateUserLinkPlayNow("");
    EXPECT_NE(PlayNow().userid, guest.userid);  // the device plays a fresh guest now
}

// A token the backend no longer accepts (the account signed in elsewhere, or garbage) ends the
// session: the client runs its logout path, the game goes back to sign-in and says why.
TEST_F(JourneyTest, RefusedTokenSendsThePlayerBackToSignIn) {
    const std::string firstToken = PlayNow().access_token;
    LoadPlayerData();
    PlayNow();  // the same account on another phone: the first session's token is revoked

    for (const std::string& stale : {firstToken, std::string("garbage-token")}) {
        SCOPED_TRACE(stale);
        client_->SetToken(stale);
        store_->SavePassword("", "", SigninType::GUEST);
        store_->_signinType = SigninType::GUEST;
        presenter_.popups.clear();
        const int before = host_.gotoLogin;
        const int hides = presenter_.hides;

        const Heard h = Call(APICode::USER_BAG, [] { GameWebService::SendUserBagGetRequest(); });
        EXPECT_EQ(h.status, NxWebServiceStatus::AUTHORIZATION_EXCEPTION) << h.baseData;
        EXPECT_EQ(host_.gotoLogin, before + 1);
        EXPECT_EQ(presenter_.popups,
                  (std::vector<Popup>{{"DISCONNECT", "50_PopupContents/SYS_ERROR_SIGNIN_OTHER"}}));
        EXPECT_EQ(presenter_.hides, hides + 1);
        EXPECT_FALSE(client_->HasToken());
        EXPECT_EQ(store_->_setting.signinType, ToInt(SigninType::NONE));
    }
    // Nothing but sign-in works without a token.
    EXPECT_EQ(Call(APICode::VEXA_DAILY, [] { GameWebService::SendGetVexaDaily(); }).status,
              NxWebServiceStatus::AUTHORIZATION_EXCEPTION);
    EXPECT_FALSE(PlayNow().access_token.empty());
}

// The server goes away: errors say the connection is unstable (the periodic checks stay
// silent), and one that comes more than 300 seconds after the first sends the player back.
TEST_F(JourneyTest, AServerThatStaysDownSignsThePlayerOut) {
    PlayNow();
    client_->SetDomain("http://127.0.0.1:1/api/");  // nothing listens there
    EXPECT_EQ(Call(APICode::USER_BAG, [] { GameWebService::SendUserBagGetRequest(); }).status,
              NxWebServiceStatus::INTERNET_ERROR);
    EXPECT_EQ(Call(APICode::MAIL_CHECK, [] { GameWebService::SendGetMailCheckRequest(); }).status,
              NxWebServiceStatus::INTERNET_ERROR);
    EXPECT_EQ(presenter_.popups,
              (std::vector<Popup>{{"NOTIFICATION", "50_PopupContents/SYS_UNSTABLE_CONNECTION"}}));
    EXPECT_EQ(host_.gotoLogin, 0);

    Frame(301);
    EXPECT_EQ(Call(APICode::FREE_GOLD_CHECK, [] { GameWebService::SendGetFreeGoldCheckRequest(); }).status,
              NxWebServiceStatus::INTERNET_ERROR);
    EXPECT_EQ(host_.gotoLogin, 1);
    EXPECT_EQ(presenter_.popups.back(), (Popup{"DISCONNECT", "50_PopupContents/SYS_ERROR_DISCONNECT"}));
    EXPECT_FALSE(client_->HasToken());
}

}  // namespace
}  // namespace vexaquz::integration
