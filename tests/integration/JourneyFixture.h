#pragma once

// A player's journey end to end: vexaquz-server runs in-process on 127.0.0.1:0 with a fresh data
// folder and a virtual server clock, and the game's real client talks to it over HTTP: the API
// catalogue (GameWebService) through the web service client (NxWebServiceController) on the
// frame loop's HttpClient, the player store (DatabaseManager) on a scratch data folder, and the
// engine client (AIServiceManager) against the server's analysis route.
//
// The screens that listen for the answers are not part of these tests; each helper below does
// with an answer what the owning listener does (sign-in success, the post-sign-in sequence, the
// claim answers), through the store's own operations.

#include <gtest/gtest.h>
#include <filesystem>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/AnalysisRoute.h"
#include "app/CaptchaStore.h"
#include "app/Database.h"
#include "app/ServerApp.h"
#include "app/ServerLog.h"
#include "backend/APICode.h"
#include "backend/DListMail.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "board/GamePlayManager.h"
#include "engine/AIServiceManager.h"
#include "puzzle/DPuzzleEnergie.h"
#include "puzzle/PuzzleDailyState.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/JsonRecord.h"
#include "runtime/MainLoop.h"
#include "runtime/Preferences.h"
#include "runtime/VirtualClock.h"
#include "runtime/services/testing/FakeServices.h"
#include "support/ShortMates.h"
#include "support/TempDir.h"

namespace vexaquz::integration {

using NxSdk::WebService::NxWebServiceController;
using NxSdk::WebService::NxWebServicePresenter;
using NxSdk::WebService::NxWebServiceStatus;

// One outcome as every listener of the web service client hears it.
struct Heard {
    std::string code;
    NxWebServiceStatus status = NxWebServiceStatus::INTERNET_ERROR;
    std::string data;
    std::string baseData;
};

struct Popup {
    std::string title;
    std::string content;
    bool operator==(const Popup&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Popup& p) {
    return os << p.title << " / " << p.content;
}

// The shared popup and the loading indicator of the screen framework, recorded.
class RecordingPresenter final : public NxWebServicePresenter {
public:
    void OpenPopup(const std::string& title, const std::string& content, bool) override {
        popups.push_back({title, content});
    }
    void HideLoading() override { ++hides; }

    std::vector<Popup> popups;
    int hides = 0;
};

// The lifecycle's part of the two web service handlers: the sign-in state of the store and the
// way back to the sign-in screen (token emptied, remembered password forgotten).
class LoginHost final : public GameWebService::Host {
public:
    bool IsSignedIn() const override { return store && store->_signinType != SigninType::NONE; }
    void GotoLogin() override {
        ++gotoLogin;
        if (client) client->SetToken("");
        if (store) store->ClearPassword();
    }

    DatabaseManager* store = nullptr;
    NxWebServiceController* client = nullptr;
    int gotoLogin = 0;
};

// The maker's captcha answer, read from the whole body of "capchaQuz".
struct DQuzCapchaData {
    std::string CaptchaId;
    std::string Image;  // a PNG picture, Base64
};
VX_JSON_RECORD(DQuzCapchaData, CaptchaId, Image)

struct DQuzCapcha {
    std::string Message;
    DQuzCapchaData Data;
};
VX_JSON_RECORD(DQuzCapcha, Message, Data)

class JourneyTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 1798761600;  // 2027-01-01 00:00:00 UTC, 07:00 server time
    static constexpr const char* kDevice = "device-7f3a9c";

    void SetUp() override {
        server::SetQuiet(true);
        GamePlayManager::ResetStatics();
        StartServer();
        if (HasFatalFailure()) return;

        http_ = std::make_unique<vx::HttpClient>();
        httpEachFrame_ = vx::ServeHttpEachFrame(loop_, *http_);
        client_ = std::make_unique<NxWebServiceController>(*http_, clock_, &presenter_);
        folder_ = std::make_unique<vx::DataFolder>(clientDir_.Path());
        EXPECT_TRUE(folder_->Ensure());
        prefs_ = std::make_unique<vx::Preferences>(*folder_);
        DatabaseManager::Services services{*prefs_, *folder_};
        services.credentials = &credentials_;
        services.localClock = [this] {
            return DBagList::LocalTime(
                std::chrono::seconds(kStart + static_cast<std::int64_t>(clock_.Now())));
        };
        store_ = std::make_unique<DatabaseManager>(std::move(services),
                                                   DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR));
        host_.store = store_.get();
        host_.client = client_.get();
        service_ = std::make_unique<GameWebService>(
            *client_, host_, &presenter_,
            GameWebService::Settings{GameWebService::ReadDefaultApi(VX_SOURCE_DATA_DIR),
                                     GameWebService::LoginPlatform(false), [] { return std::string(); }});
        listening_ = client_->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                                 const std::string& data, const std::string& baseData) {
            heard_.push_back({code, status, data, baseData});
        });
        ApplyVersionDocument();
    }

    void TearDown() override {
        listening_.Disconnect();
        service_.reset();
        client_.reset();
        httpEachFrame_.Disconnect();
        http_.reset();
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(serverDir_, ec);
    }

    // --- The server ---

    // The seed shop, events and rules, with a catalogue of short mates taken from the shipped
    // one, so that every daily puzzle is solved in a few engine queries.
    void StartServer() {
        serverDir_ = serverRoot_.Path() / "server";
        std::filesystem::create_directories(serverDir_);
        WriteShortMates(serverDir_ / "puzzles.json");
        server::ServerConfig c;
        c.port = 0;
        c.dataDir = serverDir_.string();
        c.seedDir = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "server").string();
        c.puzzleFile = (serverDir_ / "puzzles.json").string();
        c.storageDir = (serverDir_ / "storage").string();
        c.passwordIterations = 1000;  // hashing cost is not under test
        c.workers = 8;
        c.analysisTimeCapMs = 1000;
        app_ = std::make_unique<server::ServerApp>(c, [this] { return serverNow_.load(); });
        ASSERT_TRUE(app_->Start());
    }

    static void WriteShortMates(const std::filesystem::path& file) {
        std::ofstream(file) << vxtest::ShortMates(3, 3).dump();
    }

    std::string BaseUrl() const { return app_->BaseUrl(); }
    void AdvanceServer(std::int64_t seconds) { serverNow_ += seconds; }
    std::int64_t ServerNow() const { return serverNow_.load(); }

    // The version document is fetched as start-up does: its API link becomes the client's
    // domain and its game configuration the store's.
    void ApplyVersionDocument() {
        std::string body;
        bool done = false;
        vx::Lifetime owner;
        http_->Get(BaseUrl() + "/storage/version.json", owner, [&](const vx::HttpResponse& r) {
            done = true;
            body = r.body;
        });
        ASSERT_TRUE(Pump([&] { return done; }));
        const auto doc = vx::Json::parse(body, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << body;
        const std::string linkApi = doc.at("android").at("linkApi").get<std::string>();
        ASSERT_FALSE(linkApi.empty());
        client_->SetDomain(linkApi);
        auto config = vx::FromJson<SGameConfig>(doc.at("gameConfig"));
        ASSERT_TRUE(config) << config.error;
        store_->_gameConfig = std::move(*config);
    }

    // --- The frame loop ---

    void Frame(double seconds = 0) {
        clock_.Advance(seconds);
        loop_.Frame();
    }
    // Game time in frames of 1/60 s.
    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60)
            Frame(1.0 / 60);
    }
    // Frames without game time until `done` holds (the server answers in real time).
    bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            http_->Wait(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }

    // --- Backend calls ---

    // Sends one call through the catalogue and runs frames until its outcome is heard.
    Heard Call(const std::string& code, const std::function<void()>& send) {
        const size_t from = heard_.size();
        send();
        return Await(code, from);
    }

    // The first outcome of `code` heard since `from` (calls may be in flight together).
    Heard Await(const std::string& code, size_t from) {
        std::optional<Heard> found;
        const bool answered = Pump([&] {
            for (size_t i = from; i < heard_.size() && !found; ++i)
                if (heard_[i].code == code) found = heard_[i];
            return found.has_value();
        });
        EXPECT_TRUE(answered) << "no outcome for '" << code << "'";
        return found.value_or(Heard{code, NxWebServiceStatus::INTERNET_ERROR, {}, {}});
    }

    // The payload of a successful call in the client's own record.
    template <class T>
    static T Payload(const Heard& h) {
        EXPECT_EQ(h.status, NxWebServiceStatus::OK) << h.code << ": " << h.baseData;
        auto parsed = vx::ParseRecord<T>(h.data);
        EXPECT_TRUE(parsed) << "'" << h.code << "' does not fit the client's record: " << parsed.error << "\n"
                            << h.data;
        return parsed ? std::move(*parsed) : T{};
    }

    static void ExpectRefused(const Heard& h) {
        EXPECT_EQ(h.status, NxWebServiceStatus::ERROR) << h.code << ": " << h.baseData;
    }

    // Sign-in success: remember the login, load the account and its cache, hand the token on.
    DUserInfo SignedIn(const Heard& h, SigninType kind, const std::string& username = {},
                       const std::string& password = {}) {
        DUserInfo user = Payload<DUserInfo>(h);
        EXPECT_FALSE(user.userid.empty());
        EXPECT_FALSE(user.access_token.empty());
        store_->SavePassword(username, password, kind);
        store_->SetUserInfo(user, kind);
        client_->SetToken(user.access_token);
        return user;
    }

    DUserInfo PlayNow(const std::string& device = kDevice) {
        return SignedIn(Call(APICode::PLAYNOW, [&] { GameWebService::SendPlayNowRequest(device); }),
                        SigninType::GUEST);
    }

    // The post-sign-in sequence: bag, catalogue, gift timers, events, daily puzzles, energy,
    // daily reward, level gifts and first-purchase gift, each applied as its listener does.
    void LoadPlayerData() {
        // The bag and the catalogue are asked for together, as are the daily list and the energy.
        size_t from = heard_.size();
        GameWebService::SendUserBagGetRequest();
        GameWebService::SendShopGetRequest(-1);
        store_->SetUserItem(Payload<DBagList>(Await(APICode::USER_BAG, from)));
        store_->SetShopItems(Payload<std::vector<DShopItem>>(Await(APICode::SHOP_LIST, from)));
        store_->_freeGold = Payload<DFreeGold>(
            Call(APICode::FREE_GOLD_CHECK, [] { GameWebService::SendGetFreeGoldCheckRequest(); }));
        LoadEvents();
        from = heard_.size();
        GameWebService::SendGetVexaDaily();
        GameWebService::SendGetVexaEnergie();
        daily_.SetPuzzleDaily(Payload<DPuzzleDaily>(Await(APICode::VEXA_DAILY, from)));
        ApplyEnergy(Payload<DPuzzleEnergie>(Await(APICode::VEXA_ENERGIE, from)));
        if (store_->_signinType == SigninType::GUEST) store_->_userCache->AddFirstSignInTime(ServerTime());
        if (!store_->_userCache->GetEventByType(GameEventType::DAILY_REWARD)
                 .IsReceivedOrShowPopuped(ServerTime(), true)) {
            dailyReward_ = Payload<DEventDailyReward>(Call(APICode::EVENT_DAILYREWARD_CHECK, [] {
                GameWebService::SendEventDailyRewardCheckRequest();
            }));
            if (dailyReward_.received)
                store_->_userCache->SetEventReceivedByType(GameEventType::DAILY_REWARD, ServerTime());
        }
        const Heard levels =
            Call(APICode::LEVELUPREWARD_CHECK, [] { GameWebService::SendEventLevelUpCheckRequest(); });
        EXPECT_EQ(levels.status, NxWebServiceStatus::OK) << levels.baseData;
        EXPECT_TRUE(store_->SetLevelReward(levels.data)) << levels.data;
        if (!store_->_userCache->GetEventByType(GameEventType::FIRST_PAY)
                 .IsReceivedOrShowPopuped(ServerTime(), false)) {
            firstPurchase_ = Payload<DEventFisrtPurchase>(
                Call(APICode::EVENT_FIRSTPAY_CHECK, [] { GameWebService::SendEventFirstPayCheckRequest(); }));
            if (firstPurchase_.isReceived)
                store_->_userCache->SetEventReceivedByType(GameEventType::FIRST_PAY, ServerTime());
        }
    }

    void LoadEvents() {
        const Heard h = Call(APICode::EVENT_LIST, [] { GameWebService::SendEventListRequest(); });
        EXPECT_EQ(h.status, NxWebServiceStatus::OK) << h.baseData;
        auto events = DEventList::FromAnswer(h.data);
        ASSERT_TRUE(events) << events.error << "\n" << h.data;
        store_->SetEvent(std::move(*events));
    }

    DPuzzleEnergie LoadEnergy() {
        return ApplyEnergy(Payload<DPuzzleEnergie>(
            Call(APICode::VEXA_ENERGIE, [] { GameWebService::SendGetVexaEnergie(); })));
    }
    DPuzzleEnergie ApplyEnergy(const DPuzzleEnergie& energy) {
        store_->ReplateUserNunberItem(ProductType::PUZZLE, std::string(ShopImgID::PUZZLE_ENERGINE),
                                      energy.puzzle_energie);
        return energy;
    }

    // The claim answer of the daily and level gifts (and, with `firstPurchase`, of the
    // first-purchase gift): the new gold total and the rewards to show.
    std::vector<DRewardItem> ApplyClaim(const DPaymentDone& paid, bool firstPurchase = false) {
        if (auto money = vx::ParseIntegerText<std::int64_t>(paid.money); money && *money > 0)
            store_->UpdateUserGold(*money);
        if (paid.list_item.empty()) return {};
        std::string list = paid.list_item;
        if (firstPurchase) {
            list += "," + paid.money_add;
        } else if (!paid.money_add.empty() && paid.money_add != "0") {
            list = list.find('-') != std::string::npos ? list + "," + paid.money_add : paid.money_add;
        }
        return store_->AddUserItemFromReward(list);
    }

    // Server now as the store knows it (the bag's server time, brought forward).
    DateTime ServerTime() const { return store_->_items.timeServer; }

    int Count(std::string_view kind) {
        const DBagItem* item = store_->GetBagItemContain(ProductType::PUZZLE, kind);
        return item ? item->GetNumber() : 0;
    }

    // The gold balance as the server holds it (no backend call answers the balance alone).
    std::int64_t ServerGold(const std::string& userid) {
        auto c = app_->Db().Acquire();
        auto& st =
            c->Query("SELECT gold FROM users WHERE id=?", static_cast<std::int64_t>(std::stoll(userid)));
        const std::int64_t g = st.Next() ? st.Int(0) : -1;
        st.Bind();
        return g;
    }

    // A token of the analysis service signed with the server's secret, as a deployment mints it.
    AIServiceSettings EngineSettings() const {
        return {BaseUrl() + "/analysis/xiangqi/",
                "Bearer " + server::MintAnalysisToken(app_->AnalysisSecret(), ServerNow(), 3600)};
    }

    vxtest::TempDir serverRoot_;
    vxtest::TempDir clientDir_;
    std::filesystem::path serverDir_;
    std::atomic<std::int64_t> serverNow_{kStart};
    std::unique_ptr<server::ServerApp> app_;

    vx::VirtualClock clock_;
    vx::MainLoop loop_{clock_};
    std::unique_ptr<vx::HttpClient> http_;
    vx::Connection httpEachFrame_;
    RecordingPresenter presenter_;
    LoginHost host_;
    vx::testing::FakeCredentialStore credentials_;
    std::unique_ptr<NxWebServiceController> client_;
    std::unique_ptr<vx::DataFolder> folder_;
    std::unique_ptr<vx::Preferences> prefs_;
    std::unique_ptr<DatabaseManager> store_;
    std::unique_ptr<GameWebService> service_;
    vx::Connection listening_;
    std::vector<Heard> heard_;

    PuzzleDailyState daily_;
    DEventDailyReward dailyReward_;
    DEventFisrtPurchase firstPurchase_;
};

}  // namespace vexaquz::integration
