#pragma once

// A screen test's game client without the app: the headless runtime (ScreenRig), the real web
// service client and game API catalogue talking to a RecordingBackend on loopback, and a player
// store on a fresh data folder whose local clock is the loop's (2027-01-01 00:00:00 at start).
// Tests of the menu's screens derive from it and add the layers they open.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "backend/RecordingBackend.h"
#include "common/NxCommon.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/Preferences.h"
#include "support/ScreenRig.h"
#include "support/TempDir.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vxtest {

class StoreScreenRig : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 1798761600;  // 2027-01-01 00:00:00
    static constexpr const char* kServerNow = "2027-01-01 07:00:00";

    explicit StoreScreenRig(const std::string& language) {
        using namespace vexaquz;
        rig.UseLanguage(language);
        NxSdk::NxCommon::SetTranslator(rig.loc.get());
        httpEachFrame_ = vx::ServeHttpEachFrame(rig.app.Loop(), http_);
        client_ = std::make_unique<NxSdk::WebService::NxWebServiceController>(http_, rig.app.Clock());
        web_ = std::make_unique<GameWebService>(
            *client_, host_, nullptr,
            GameWebService::Settings{
                GameWebService::ReadDefaultApi(VX_SOURCE_DATA_DIR), "android-store", {}});
        client_->SetDomain(backend_.Url("/api/"));
        client_->SetToken("token");
        EXPECT_TRUE(folder_.Ensure());
        DatabaseManager::Services services{prefs_, folder_};
        services.translator = rig.loc.get();
        services.localClock = [this] {
            return DBagList::LocalTime(
                std::chrono::seconds(kStart) +
                std::chrono::milliseconds(static_cast<std::int64_t>(rig.app.Clock().Now() * 1000)));
        };
        store_ = std::make_unique<DatabaseManager>(std::move(services),
                                                   DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR));
    }
    ~StoreScreenRig() override {
        rig.app.Scene().DestroyChildren();
        rig.app.GetStage().Flush();
        store_.reset();
        web_.reset();
        client_.reset();
        NxSdk::NxCommon::SetTranslator(nullptr);
    }

    size_t Requests(const std::string& key) const {
        size_t n = 0;
        for (const auto& r : backend_.Requests())
            n += r.path == "/api/" + key;
        return n;
    }
    // Lets every request in flight (or sent on the next frame) finish and its answer arrive.
    void Settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            http_.Wait(std::chrono::milliseconds(2));
            rig.app.Step();
        } while (http_.InFlight() > 0 && std::chrono::steady_clock::now() < end);
        rig.app.Step();
        rig.app.Step();
    }
    // The backend's next answer to `key`: a success carrying `data` (a JSON text) or a refusal.
    void Reply(const std::string& key, const std::string& data) {
        backend_.Reply("/api/" + key,
                       {200, R"({"error":0,"msg":null,"data":)" + nlohmann::json(data).dump() + "}"});
    }
    void Fail(const std::string& key) {
        backend_.Reply("/api/" + key, {200, R"({"error":1,"msg":"No.","data":null})"});
    }

    struct NoHost : vexaquz::GameWebService::Host {
        bool IsSignedIn() const override { return true; }
        void GotoLogin() override {}
    };

    RecordingBackend backend_;  // first: outlives the client's connections
    ScreenRig rig;
    vx::HttpClient http_;
    vx::Connection httpEachFrame_;
    NoHost host_;
    std::unique_ptr<NxSdk::WebService::NxWebServiceController> client_;
    std::unique_ptr<vexaquz::GameWebService> web_;
    TempDir dir_;
    vx::DataFolder folder_{dir_.Path()};
    vx::Preferences prefs_{folder_};
    std::unique_ptr<vexaquz::DatabaseManager> store_;
    NxSdk::NxLayerRegistry registry_ = NxSdk::NxLayerRegistry::BuiltIn();
};

}  // namespace vxtest
