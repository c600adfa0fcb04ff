#pragma once

// The advertising manager on a headless runtime: a layer controller for the house-ad screen,
// the recording advertising service of the tests, and a small house-ad backend on loopback whose
// answers, delays and pictures a test sets, and which records every request it gets.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/LCustomAds.h"
#include "ads/NxAdsManager.h"
#include "assets/FileHelper.h"
#include "common/NxCommon.h"
#include "platform/HeadlessApp.h"
#include "platform/SdlImageCodec.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/Preferences.h"
#include "runtime/services/testing/FakeServices.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "ui_kit/NxLayerController.h"

namespace adstest {

// One request the backend saw.
struct Seen {
    std::string path;
    std::string type;  // the query's or the form's "type"
    std::string id;    // the form's "id"
    std::string authorization;
};

class HouseAdBackend {
public:
    struct Ad {
        std::string id;
        std::string picture;  // served at /pic/<picture>
        std::string timeClose = "5";
        std::string link = "https://vexaquz.example/ad";
        int delayMs = 0;  // before the answer
    };

    HouseAdBackend() {
        server_.Http().Get(R"(/api/ads/custom)", [this](const httplib::Request& req, httplib::Response& res) {
            Ad ad;
            bool found = false;
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({req.path, req.get_param_value("type"), {}, {}});
                auto it = ads_.find(req.get_param_value("type"));
                if (it != ads_.end() && !it->second.empty()) {
                    ad = it->second.front();
                    if (it->second.size() > 1) it->second.erase(it->second.begin());
                    found = true;
                }
            }
            if (ad.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(ad.delayMs));
            if (!found) {
                res.set_content(R"({"error":1,"msg":"No advertisement of this type.","data":""})",
                                "application/json");
                return;
            }
            nlohmann::json data = {{"id", ad.id},          {"img_link", Url("/pic/" + ad.picture)},
                                   {"link", ad.link},      {"title", "VexaQuz"},
                                   {"content", "content"}, {"time_close", ad.timeClose}};
            nlohmann::json envelope = {{"error", 0}, {"msg", nullptr}, {"data", data.dump()}};
            res.set_content(envelope.dump(), "application/json");
        });
        server_.Http().Get(R"(/pic/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            seen_.push_back({req.path, {}, {}, {}});
            auto it = pictures_.find(req.matches[1]);
            if (it == pictures_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "image/png");
        });
        server_.Http().Post("/api/ads/track", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            seen_.push_back({req.path, req.get_param_value("type"), req.get_param_value("id"),
                             req.get_header_value("Authorization")});
            res.set_content(R"({"error":0,"msg":null,"data":""})", "application/json");
        });
        EXPECT_TRUE(server_.Start());
    }

    // The handlers use the members below: the server stops before they go.
    ~HouseAdBackend() { server_.Stop(); }
    HouseAdBackend(const HouseAdBackend&) = delete;
    HouseAdBackend& operator=(const HouseAdBackend&) = delete;

    std::string Url(const std::string& path) const { return server_.Url(path); }
    std::string Api() const { return server_.Url("/api/"); }

    // Answers of a type, one per fetch; the last one stays.
    void SetAds(int type, std::vector<Ad> ads) {
        std::lock_guard lock(mutex_);
        ads_[std::to_string(type)] = std::move(ads);
    }
    void SetPicture(const std::string& name, std::string png) {
        std::lock_guard lock(mutex_);
        pictures_[name] = std::move(png);
    }
    std::vector<Seen> Requests() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::vector<Seen> Requests(const std::string& pathPart) {
        std::vector<Seen> out;
        for (auto& s : Requests())
            if (s.path.find(pathPart) != std::string::npos) out.push_back(s);
        return out;
    }
    void Forget() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    vxtest::LoopbackServer server_;
    std::mutex mutex_;
    std::map<std::string, std::vector<Ad>> ads_;
    std::map<std::string, std::string> pictures_;
    std::vector<Seen> seen_;
};

// The tests' advertising service, which can also refuse a show of a loaded ad and counts loads.
struct TestAdvertising : vx::testing::FakeAdvertising {
    bool refuseShows = false;
    std::map<std::string, int> loads;
    void Load(vx::AdFormat f, const std::string& unit) override {
        ++loads[unit];
        FakeAdvertising::Load(f, unit);
    }
    bool Show(vx::AdFormat f, const std::string& unit) override {
        if (!refuseShows) return FakeAdvertising::Show(f, unit);
        Queue(f, unit, vx::AdEventKind::FailedToShow);
        return false;
    }
};

class AdsRig : public ::testing::Test {
protected:
    static constexpr const char* VIDEO_UNIT = "android-video";
    static constexpr const char* INTERS_UNIT = "android-inters";

    AdsRig() {
        NxSdk::FileHelper::SetDataDirectory(dir.Path());
        NxSdk::NxCommon::SetServices({&browser, nullptr, &codec});
        sdkPoll = app.Loop().AddFrameService([this](const vx::FrameTime&) { sdk.Poll(); });
        layers = &app.Scene().Add<NxSdk::NxLayerController>(ui);
        layers->Start();
        app.Step();
    }
    ~AdsRig() override {
        app.Scene().DestroyChildren();
        app.Step();
        ads.reset();
        NxSdk::NxCommon::SetServices({});
    }

    // A PNG of w x h in one colour.
    std::string Png(int w, int h, vx::Color c = vx::Color::Hex(0x2E7D57)) {
        vx::Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.Set(x, y, c);
        return codec.Encode(image, vx::ImageFormat::Png).value_or("");
    }

    static NxSdk::NxAdsManager::Settings DefaultSettings() {
        NxSdk::NxAdsManager::Settings s;
        s.dataAds = std::string(R"({"admobAds":[{"adsType":2,"adsKeyIos":"","adsKeyAndroid":")") +
                    INTERS_UNIT + R"("},{"adsType":3,"adsKeyIos":"","adsKeyAndroid":")" + VIDEO_UNIT +
                    R"("}]})";
        s.maxInters = 3;
        s.maxTimeInters = 60;
        s.seed = 7;
        s.allowWaitingSeconds = 0;  // house ads show at once unless a test waits
        return s;
    }

    // A started manager (units load at once; the test service fills them unless told otherwise).
    NxSdk::NxAdsManager& Start(NxSdk::NxAdsManager::Settings settings = DefaultSettings()) {
        ads = std::make_unique<NxSdk::NxAdsManager>(
            NxSdk::NxAdsManager::Deps{app.Loop(), prefs, sdk, http, app.GetRenderer(),
                                      [this] { return token; }, [this] { return today; }},
            std::move(settings));
        listening = ads->AddListener(
            [this](const std::string& code, bool rewarded) { heard.emplace_back(code, rewarded); });
        ads->Start();
        app.Step();
        return *ads;
    }

    // Frames with real time in between until `done` (the backend answers in real time).
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            http.Wait(std::chrono::milliseconds(2));
            app.Step();
        }
        return true;
    }
    // Until every request in flight is answered.
    bool Settle() {
        return Pump([this] { return http.InFlight() == 0; });
    }

    NxSdk::LCustomAds* Screen() const { return layers->GetLayer<NxSdk::LCustomAds>(); }

    vxtest::TempDir dir;
    HouseAdBackend backend;  // outlives the client, which would otherwise wait out its keep-alive
    vx::HeadlessApp app;
    vx::DataFolder folder{dir.Path()};
    vx::Preferences prefs{folder};
    NxSdk::NxUiContext ui{app.Loop()};
    vx::HttpClient http;
    vx::Connection httpEachFrame = vx::ServeHttpEachFrame(app.Loop(), http);
    TestAdvertising sdk;
    vx::Connection sdkPoll;
    vx::testing::FakeBrowser browser;
    vx::SdlImageCodec codec;
    NxSdk::NxLayerController* layers = nullptr;
    std::string token = "Bearer player-token";
    std::string today = "25122026";
    std::unique_ptr<NxSdk::NxAdsManager> ads;
    std::vector<std::pair<std::string, bool>> heard;
    vx::Connection listening;
};

}  // namespace adstest
