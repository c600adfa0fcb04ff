#pragma once

// The menu on a headless app (virtual clock, software renderer) with the game's real clients:
// the web service client and API catalogue against a scripted loopback backend that records each
// request, the player store on a scratch folder whose local clock follows the virtual clock, the
// game-wide puzzle state, a layer controller and the menu bar beside it, and the shipped
// translations. Screens the menu opens that live elsewhere are stand-in layers that record what
// happens to them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "backend/RecordingBackend.h"
#include "common/NxCommon.h"
#include "menu/LMainMenu.h"
#include "menu/LRule.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLayers.h"
#include "menu/MenuPageScreen.h"
#include "menu/MenuRewardedAds.h"
#include "menu/UIPlayerInfo.h"
#include "platform/HeadlessApp.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/PuzzleSelection.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/ImageNode.h"
#include "runtime/Preferences.h"
#include "support/TempDir.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxUiContext.h"

namespace menutest {

using NxSdk::NxLayer;

// What happened to a stand-in screen.
struct ScreenLog {
    int shown = 0;
    int hidden = 0;
    std::vector<int> pages;
};

// A screen of another module, opened by key: a full-screen opaque colour that reports itself to
// the bar when it is a main screen, as those screens do.
class StandInScreen : public NxLayer, public vexaquz::MenuPageScreen {
public:
    StandInScreen(NxSdk::NxUiContext& ui, ScreenLog& log, vx::Color color, bool mainScreen)
        : NxLayer(ui), log_(log), mainScreen_(mainScreen) {
        auto& content = Add<vx::Node>("gContentAll");
        content.SetStretch(true);
        gContentAll = &content;
        auto& fill = content.Add<vx::ImageNode>("fill");
        fill.SetStretch(true);
        fill.SetTint(color);
        fill.SetInputEnabled(true);
    }
    void ShowLayer() override {
        ++log_.shown;
        if (mainScreen_)
            if (auto* bar = vexaquz::MenuBarController::Instance()) bar->ShowMenu(this);
    }
    void HideLayer() override { ++log_.hidden; }
    void OpenMenuPage(int page) override { log_.pages.push_back(page); }

private:
    ScreenLog& log_;
    bool mainScreen_;
};

// A rewarded video that is there or not, and ends as the test says.
class FakeAds : public vexaquz::MenuRewardedAds {
public:
    FakeAds() { Install(this); }
    ~FakeAds() override { Install(nullptr); }
    bool IsRewardedVideoReady() const override { return ready; }
    bool ShowAdReward(const std::string& code) override {
        started.push_back(code);
        return ready;
    }
    void Finish(bool rewarded) {
        onRewardedResult.Emit(started.empty() ? std::string() : started.back(), rewarded);
    }

    bool ready = false;
    std::vector<std::string> started;
};

struct NoHost : vexaquz::GameWebService::Host {
    bool IsSignedIn() const override { return true; }
    void GotoLogin() override {}
};

class MenuTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 1798761600;  // 2027-01-01 00:00:00
    static constexpr const char* kServerNow = "2027-01-01 07:00:00";

    explicit MenuTest(const std::string& language = "vi") {
        loc_ = NxSdk::NxLocalization::LoadFromFolder(std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang");
        loc_->SetLanguage(loc_->DisplayName(language), language);
        NxSdk::NxLanguage::SetLocalization(loc_.get());
        NxSdk::NxCommon::SetTranslator(loc_.get());

        httpEachFrame_ = vx::ServeHttpEachFrame(app_.Loop(), http_);
        client_ = std::make_unique<NxSdk::WebService::NxWebServiceController>(http_, app_.Clock());
        web_ = std::make_unique<vexaquz::GameWebService>(
            *client_, host_, nullptr,
            vexaquz::GameWebService::Settings{
                vexaquz::GameWebService::ReadDefaultApi(VX_SOURCE_DATA_DIR), "android-store", {}});
        client_->SetDomain(backend_.Url("/api/"));
        client_->SetToken("token");
        EXPECT_TRUE(folder_.Ensure());
        vexaquz::DatabaseManager::Services services{prefs_, folder_};
        services.translator = loc_.get();
        services.localClock = [this] {
            return vexaquz::DBagList::LocalTime(
                std::chrono::seconds(kStart) +
                std::chrono::milliseconds(static_cast<std::int64_t>(app_.Clock().Now() * 1000)));
        };
        store_ = std::make_unique<vexaquz::DatabaseManager>(
            std::move(services), vexaquz::DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR));
        puzzles_ = std::make_unique<vexaquz::PuzzleGameState>(*client_, *store_);
        vexaquz::PuzzleSelection::Select("", false);

        layers_ = &app_.Scene().Add<NxSdk::NxLayerController>(ui_);
        vexaquz::RegisterMenuLayers(registry_);
        layers_->resources = &registry_;
        layers_->Start();
        bar_ = &vexaquz::AddMenuBar(app_.Scene(), *layers_, ui_);
    }

    ~MenuTest() override {
        app_.Scene().DestroyChildren();
        app_.GetStage().Flush();
        puzzles_.reset();
        store_.reset();
        web_.reset();
        client_.reset();
        NxSdk::NxCommon::SetTranslator(nullptr);
        NxSdk::NxLanguage::SetLocalization(nullptr);
    }

    // A stand-in for a screen of another module under its key.
    ScreenLog& StandIn(const std::string& key, vx::Color color, bool mainScreen,
                       NxLayer::Position position = NxLayer::Position::Bootom) {
        auto log = std::make_unique<ScreenLog>();
        ScreenLog& ref = *log;
        logs_.push_back(std::move(log));
        registry_.Add("UI/Layers/" + key, [this, &ref, color, mainScreen, position](NxSdk::NxUiContext& ui) {
            auto screen = std::make_unique<StandInScreen>(ui, ref, color, mainScreen);
            screen->position = position;
            return screen;
        });
        return ref;
    }

    // The player as a sign-in and the post-sign-in sequence leave the store: account, a bag with
    // `energy` points and server time kServerNow, the shop's energy item.
    void SignedIn(int energy = 3, std::int64_t gold = 12500, std::int64_t exp = 0) {
        vexaquz::DUserInfo user;
        user.userid = "42";
        user.display_name = "Kỳ thủ Huế";
        user.gold_money = gold;
        user.exp = exp;
        store_->SetUserInfo(user, vexaquz::SigninType::GUEST);
        vexaquz::DBagList bag;
        bag.time_server = kServerNow;
        vexaquz::DBagItem item;
        item.shopid = "s-energie";
        item.img_id = "energie";
        item.product_type_id = "8";
        item.time_expire = std::to_string(energy);
        bag.data.push_back(item);
        store_->SetUserItem(bag);
        vexaquz::DShopItem shop;
        shop.shopid = "s-energie";
        shop.img_id = "energie";
        shop.product_type_id = "8";
        store_->SetShopItems({shop});
    }

    void Step(double seconds) { app_.StepSeconds(seconds); }
    // Frames until the backend heard `count` requests to `key` (the network runs in real time).
    bool AwaitRequests(const std::string& key, size_t count,
                       std::chrono::seconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Requests(key) < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            http_.Wait(std::chrono::milliseconds(2));
            app_.Step();
        }
        return true;
    }
    // Runs frames (real time for the network) until every request sent was answered.
    void Settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (http_.InFlight() > 0 && std::chrono::steady_clock::now() < end) {
            http_.Wait(std::chrono::milliseconds(2));
            app_.Step();
        }
        app_.Step();
    }
    size_t Requests(const std::string& key) const {
        size_t n = 0;
        for (const auto& r : backend_.Requests())
            if (r.path == "/api/" + key) ++n;
        return n;
    }
    void Reply(const std::string& key, const std::string& data) {
        // The envelope carries its payload as JSON text.
        backend_.Reply("/api/" + key,
                       {200, R"({"error":0,"msg":null,"data":)" + nlohmann::json(data).dump() + "}"});
    }

    NxSdk::LPopup* OpenPopup() const { return layers_->GetLayer<NxSdk::LPopup>(); }

    vxtest::RecordingBackend backend_;  // first: outlives the client's connections
    vx::HeadlessApp app_;
    std::unique_ptr<NxSdk::NxLocalization> loc_;
    NxSdk::NxUiContext ui_{app_.Loop()};
    vx::HttpClient http_;
    vx::Connection httpEachFrame_;
    NoHost host_;
    std::unique_ptr<NxSdk::WebService::NxWebServiceController> client_;
    std::unique_ptr<vexaquz::GameWebService> web_;
    vxtest::TempDir dir_;
    vx::DataFolder folder_{dir_.Path()};
    vx::Preferences prefs_{folder_};
    std::unique_ptr<vexaquz::DatabaseManager> store_;
    std::unique_ptr<vexaquz::PuzzleGameState> puzzles_;
    NxSdk::NxLayerRegistry registry_ = NxSdk::NxLayerRegistry::BuiltIn();
    NxSdk::NxLayerController* layers_ = nullptr;
    vexaquz::MenuBarController* bar_ = nullptr;
    std::vector<std::unique_ptr<ScreenLog>> logs_;
};

}  // namespace menutest
