// Rewarded house ads end to end: the whole game (AppWorld on a headless runtime, with the desktop
// advertising service that never fills) against vexaquz-server in this process. The house video
// shows on LCustomAds with its countdown on the virtual clock, its close pays the doubled daily
// gift once on the server's books, and a doubled claim without a watch is refused. End-of-game
// interstitials keep their gap and daily cap. Screenshots of the screen in vi and zh-CN under
// $VX_TEST_OUTPUT_DIR (ads_house_video_<lang>_countdown.png, ..._close.png).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "accounts/LUpdateName.h"
#include "ads/AdsCode.h"
#include "ads/LCustomAds.h"
#include "ads/NxAdsManager.h"
#include "ads/NxRadialFill.h"
#include "app/AppWorld.h"
#include "app/Database.h"
#include "app/ServerApp.h"
#include "app/ServerLog.h"
#include "app/ThisGameManager.h"
#include "assets/AssetManager.h"
#include "assets/NxAssetBundle.h"
#include "backend/APICode.h"
#include "backend/DUserInfo.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "platform/HeadlessApp.h"
#include "platform/SdlFontRegistry.h"
#include "runtime/FileIo.h"
#include "runtime/JsonRecord.h"
#include "runtime/Preferences.h"
#include "runtime/SceneManager.h"
#include "shell/GameLifecycle.h"
#include "shell/SceneMainGame.h"
#include "shell/SceneStart.h"
#include "support/TempDir.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"

namespace {

namespace fs = std::filesystem;
using NxSdk::LCustomAds;
using NxSdk::NxAdsManager;
using NxSdk::NxAdsType;
using NxSdk::WebService::NxWebServiceStatus;
using vexaquz::AdsCode;
using vexaquz::APICode;
using vexaquz::GameWebService;

constexpr int FPS = 10;  // the countdowns need no more, and minutes of game time pass quickly

// The smallest bundles start-up needs to reach the main scene: the catalogue and the font set.
std::string PackBundle(const std::string& name, const std::string& type) {
    NxSdk::NxAssetBundleWriter w(name);
    vx::Json m;
    m["type"] = type;
    if (type == NxSdk::AssetFont::TYPE) {
        auto font = vx::ReadFile(vx::SdlFontRegistry::NOTO_CJK, size_t{64} << 20);
        w.AddFile("fonts/cjk.ttc", font ? *font.data : std::string(), false);
        m["fontLists"]["textFonts"] = vx::Json::array(
            {{{"name", NxSdk::AssetManager::CHINESE_TEXT_FONT}, {"file", "fonts/cjk.ttc"}, {"index", 2}}});
    }
    w.AddObject(type, m);
    return w.Finish().value();
}

class AdsRewardIntegrationTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 1798761600;  // 2027-01-01 00:00:00 UTC

    void SetUp() override {
        vexaquz::server::SetQuiet(true);
        vexaquz::server::ServerConfig c;
        c.port = 0;
        c.dataDir = (dir.Path() / "server").string();
        c.seedDir = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "server").string();
        c.puzzleFile = (dir.Path() / "no-catalogue.json").string();
        c.storageDir = (dir.Path() / "server" / "storage").string();
        c.passwordIterations = 1000;
        const fs::path bundles = fs::path(c.storageDir) / "bundles" / VX_APP_VERSION / "android";
        fs::create_directories(bundles);
        ASSERT_TRUE(vx::WriteFileAtomic(bundles / "assetgame", PackBundle("assetgame", "AssetManager")));
        ASSERT_TRUE(vx::WriteFileAtomic(bundles / "assetfont", PackBundle("assetfont", "AssetFont")));
        // The server's clock runs with the game's virtual one, so a countdown takes server time too.
        server =
            std::make_unique<vexaquz::server::ServerApp>(c, [this] { return kStart + gameSeconds.load(); });
        ASSERT_TRUE(server->Start());
        httplib::Client probe("127.0.0.1", server->Port());
        for (int i = 0; i < 200 && !probe.Get("/storage/api.json"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The game on its main scene in `language`, signed in as a guest of `device`.
    void Launch(const std::string& language, const std::string& device) {
        world.reset();
        app = std::make_unique<vx::HeadlessApp>(750, 1334, FPS);
        vexaquz::AppOptions o;
        o.headless = true;
        o.versionUrl = server->BaseUrl() + "/storage/version.json";
        o.dataDir = dir.Path() / ("game-" + device);
        world = std::make_unique<vexaquz::AppWorld>(app->Runtime(), o);
        ASSERT_TRUE(world->UseLanguage(language));
        heardWeb = world->Web().AddListener([this](const std::string& code, NxWebServiceStatus status,
                                                   const std::string& data, const std::string&) {
            answers.push_back({code, status, data});
        });
        heardAds = world->Ads().AddListener([this](const std::string& code, bool rewarded) {
            rewards.emplace_back(code, rewarded);
            closesTrackedAtReward.push_back(Tracked("close"));
        });
        ASSERT_TRUE(world->Scenes().LoadScene(vexaquz::SceneStart::SCENE_NAME));
        ASSERT_TRUE(Until([&] { return world->Scenes().ActiveSceneName() == "MainGame"; }));
        // The game signs a first guest in by itself: let that sign-in settle (its sequence waits
        // at the name change) before this test's own, or its late answer takes the token back.
        ASSERT_TRUE(Until([&] {
            auto* layers = NxSdk::NxLayerController::Instance();
            auto* game = dynamic_cast<vexaquz::ThisGameManager*>(vexaquz::GameLifecycle::Instance());
            return (layers && layers->GetLayer(vexaquz::LUpdateName::KEY)) || (game && game->SequenceDone());
        }));
        app->Loop().SetTargetFrameRate(FPS);  // the game's configuration set its own
        const Answer signedIn = Call(APICode::PLAYNOW, [&] { GameWebService::SendPlayNowRequest(device); });
        auto user = vx::ParseRecord<vexaquz::DUserInfo>(signedIn.data);
        ASSERT_TRUE(user) << signedIn.data;
        userId = std::stoll(user->userid);
        world->Web().SetToken(user->access_token);
        // Start-up handed the API base over: both house ads are fetched with their pictures.
        ASSERT_TRUE(Until([&] {
            return world->Ads().IsHaveVideoAds() &&
                   world->Ads().GetCustom(NxAdsType::INTERSTITIAL)->IsAdsLoaded();
        }));
    }

    void TearDown() override {
        heardWeb.Disconnect();
        heardAds.Disconnect();
        world.reset();
        app.reset();
    }

    struct Answer {
        std::string code;
        NxWebServiceStatus status = NxWebServiceStatus::INTERNET_ERROR;
        std::string data;
    };

    // Frames of no game time, real time for the network in between.
    bool Until(const std::function<bool()>& done, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world->Http().Wait(std::chrono::milliseconds(2));
            app->Step();
            gameSeconds = static_cast<std::int64_t>(app->Clock().Now());
        }
        return true;
    }
    // Game time, with the server's clock along.
    void Play(double seconds) {
        const double until = app->Clock().Now() + seconds - 1e-6;
        while (app->Clock().Now() < until) {
            app->Step();
            gameSeconds = static_cast<std::int64_t>(app->Clock().Now());
        }
    }
    // Game time with nothing on screen that counts down: a frame a second, so minutes pass in few
    // frames (drawn frames are the cost, under the sanitizers most of all).
    void Skip(double seconds) {
        app->Loop().SetTargetFrameRate(1);
        Play(seconds);
        app->Loop().SetTargetFrameRate(FPS);
    }
    Answer Call(const std::string& code, const std::function<void()>& send) {
        const size_t from = answers.size();
        send();
        Answer found;
        EXPECT_TRUE(Until([&] {
            for (size_t i = from; i < answers.size(); ++i)
                if (answers[i].code == code) {
                    found = answers[i];
                    return true;
                }
            return false;
        })) << code;
        return found;
    }
    Answer ClaimDailyDoubled() {
        return Call(APICode::EVENT_DAILYREWARD_RECEIVED,
                    [] { GameWebService::SendEventDailyRewardReceivedRequest(true); });
    }
    std::int64_t ServerGold() {
        auto c = server->Db().Acquire();
        auto& st = c->Query("SELECT gold FROM users WHERE id=?", userId);
        const std::int64_t g = st.Next() ? st.Int(0) : -1;
        st.Bind();
        return g;
    }
    int Tracked(const std::string& action) {
        auto c = server->Db().Acquire();
        auto& st = c->Query("SELECT COUNT(*) FROM ad_events WHERE user_id=? AND action=?", userId, action);
        const int n = st.Next() ? static_cast<int>(st.Int(0)) : 0;
        st.Bind();
        return n;
    }
    LCustomAds* Screen() const {
        auto* layers = NxSdk::NxLayerController::Instance();
        return layers ? layers->GetLayer<LCustomAds>() : nullptr;
    }
    bool CloseShown() const { return Screen() && Screen()->btCancel->ActiveInHierarchy(); }

    // The house video for the daily gift's x2, watched to the end; screenshots on the way.
    void WatchHouseVideo(const std::string& language) {
        ASSERT_TRUE(world->Ads().ShowAdReward(AdsCode::DAILYGIFT_X2));
        app->Step();
        ASSERT_NE(Screen(), nullptr);
        // Early in the run the screen waits for a network video; the desktop has none.
        EXPECT_TRUE(Screen()->Waiting());
        Play(NxAdsManager::REWARD_WAIT - 0.5);
        ASSERT_FALSE(Screen()->Showing());
        for (int i = 0; i < FPS && !Screen()->Showing(); ++i)
            app->Step();
        ASSERT_TRUE(Screen()->Showing()) << "the house video after its 10 seconds of waiting";
        const double shownAt = app->Clock().Now();
        const int countdown = world->Ads().GetCustom(NxAdsType::VIDEO)->GetCountDown();
        ASSERT_GE(countdown, NxSdk::NxAdsCustom::MIN_REWARD_SECONDS);
        Play(countdown / 2.0);
        EXPECT_FALSE(CloseShown());
        EXPECT_LT(Screen()->imgCountDown->Fill(), 0.6F);
        EXPECT_GT(Screen()->imgCountDown->Fill(), 0.4F);
        EXPECT_TRUE(
            app->SavePng(vx::HeadlessApp::OutputPath("ads_house_video_" + language + "_countdown.png")));
        Play(shownAt + countdown - 0.5 - app->Clock().Now());
        EXPECT_FALSE(CloseShown()) << "not before the end of the countdown";
        EXPECT_TRUE(rewards.empty());
        Play(1);
        ASSERT_TRUE(CloseShown());
        EXPECT_TRUE(app->SavePng(vx::HeadlessApp::OutputPath("ads_house_video_" + language + "_close.png")));
        app->TapNode(*Screen()->btCancel);
        app->Step();
        EXPECT_EQ(Screen(), nullptr);
        ASSERT_TRUE(Until([&] { return !rewards.empty(); }));
        EXPECT_EQ(rewards, (std::vector<std::pair<std::string, bool>>{{AdsCode::DAILYGIFT_X2, true}}));
        // The reward comes once the server holds the close: a claim sent on it is not refused.
        EXPECT_EQ(closesTrackedAtReward, std::vector<int>{1});
        ASSERT_TRUE(Until([&] { return Tracked("show") == 1 && Tracked("close") == 1; }))
            << "the show and the close are tracked with the player";
    }

    vxtest::TempDir dir;
    std::atomic<std::int64_t> gameSeconds{0};
    std::unique_ptr<vexaquz::server::ServerApp> server;
    std::unique_ptr<vx::HeadlessApp> app;
    std::unique_ptr<vexaquz::AppWorld> world;
    vx::Connection heardWeb, heardAds;
    std::vector<Answer> answers;
    std::vector<std::pair<std::string, bool>> rewards;
    std::vector<int> closesTrackedAtReward;  // the server's close records when each reward came
    std::int64_t userId = 0;
};

TEST_F(AdsRewardIntegrationTest, TheDailyGiftIsDoubledOnlyForAWatchedHouseVideo) {
    Launch("vi", "device-ads-vi");
    const std::int64_t start = ServerGold();

    // x2 without a watched video: the server refuses, nothing is paid.
    EXPECT_EQ(ClaimDailyDoubled().status, NxWebServiceStatus::ERROR);
    EXPECT_EQ(ServerGold(), start);

    WatchHouseVideo("vi");
    const Answer paid = ClaimDailyDoubled();
    ASSERT_EQ(paid.status, NxWebServiceStatus::OK) << paid.data;
    EXPECT_EQ(ServerGold(), start + 600) << "the first day's 300 gold, doubled";

    // The watch is spent: the next day's x2 needs a new one.
    gameSeconds += 86400;
    EXPECT_EQ(ClaimDailyDoubled().status, NxWebServiceStatus::ERROR);
    EXPECT_EQ(ServerGold(), start + 600);
}

TEST_F(AdsRewardIntegrationTest, EndOfGameInterstitialsKeepTheGapAndTheDailyCap) {
    Launch("zh-CN", "device-ads-zh");
    WatchHouseVideo("zh-CN");
    NxAdsManager& ads = world->Ads();
    const int cap = ads.GetSettings().maxInters;
    const double gap = ads.GetSettings().maxTimeInters;
    ASSERT_GT(cap, 1);
    ASSERT_GT(gap, 30);

    // A win every 45 seconds, as the puzzle screen asks after a win (rate 2).
    std::vector<double> shownAt;
    int wins = 0, refusedInGap = 0;
    for (; wins < 40 && static_cast<int>(shownAt.size()) < cap; ++wins) {
        const double now = app->Clock().Now();
        const bool inGap = !shownAt.empty() && now - shownAt.back() < gap;
        const bool shown = ads.ShowAdInterstitial(2);
        if (wins == 0) {
            EXPECT_TRUE(shown) << "the first of the day is never lost to the draw";
        }
        if (inGap) {
            ++refusedInGap;
            EXPECT_FALSE(shown) << "win " << wins << " came " << now - shownAt.back() << " s after the last";
        }
        if (shown) {
            shownAt.push_back(now);
            // Early in the run the screen first waits for a network interstitial.
            if (ads.AllowWaiting()) Play(NxAdsManager::INTERS_WAIT + 0.2);
            app->Step();
            ASSERT_TRUE(CloseShown()) << "a house interstitial closes at once";
            app->TapNode(*Screen()->btCancel);
            app->Step();
            ASSERT_TRUE(Until([&] { return ads.GetCustom(NxAdsType::INTERSTITIAL)->IsAdsLoaded(); }));
        }
        Skip(45);
    }
    EXPECT_EQ(static_cast<int>(shownAt.size()), cap) << "after " << wins << " wins";
    EXPECT_EQ(ads.CurInters(), cap);
    EXPECT_GE(refusedInGap, cap - 1) << "each win right after a shown one";
    EXPECT_EQ(rewards.size(), 1u) << "interstitials pay nothing";
    Skip(gap + 1);
    EXPECT_FALSE(ads.ShowAdInterstitial(2)) << "capped for the day";
    EXPECT_FALSE(ads.ShowAdInterstitial(0));
    EXPECT_EQ(Screen(), nullptr);
}

}  // namespace
