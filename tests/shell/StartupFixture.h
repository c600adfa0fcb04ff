/*
 * Runs the real start-up code against a local HTTP server, with the store, the bundle controller
 * and the scene manager wired as one shell. A test sets what the storage serves, calls Start, and
 * steps with StepUntil until a stop is recorded or the main scene is active. Requests are answered
 * on the server's threads while the test steps frames on its own, so the storage guards what they
 * share. The language and translator pointers are global: the constructor sets them and the
 * destructor clears them.
 */
#pragma once

// The start scene over a headless runtime with the singletons it works on, a loopback storage
// that serves a version document and bundles chosen by each test, and recording stand-ins for
// the app's host and the browser. Real time only passes while the network works.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/NxAssetBundle.h"
#include "assets/NxAssetBundleController.h"
#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "backend/DatabaseManager.h"
#include "backend/NxWebServiceController.h"
#include "common/NxCommon.h"
#include "platform/HeadlessApp.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/Preferences.h"
#include "runtime/SceneManager.h"
#include "runtime/services/testing/FakeServices.h"
#include "shell/NxGameConfig.h"
#include "shell/SceneMainGame.h"
#include "shell/SceneStart.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxUiContext.h"

namespace shelltest {

// Keeps what start-up hands over, in order of arrival, so that tests can check counts as well as
// values. The lists are not cleared when a scene loads again; they cover the whole test.
struct RecordingHost : vexaquz::StartupHost {
    std::vector<NxSdk::NxAssetObjectPtr> catalogues;
    std::vector<std::shared_ptr<NxSdk::AssetFont>> fonts;
    std::vector<std::string> adsDomains;
    int analyticsStarts = 0;
    bool refuseCatalogue = false;

    bool CreateAssetCatalogue(const NxSdk::NxAssetObjectPtr& object) override {
        // A refused object is not recorded, so HasAssetCatalogue gives the same answer as before
        // the call.
        if (refuseCatalogue) return false;
        catalogues.push_back(object);
        return true;
    }
    bool HasAssetCatalogue() const override { return !catalogues.empty(); }
    void SetAssetFont(std::shared_ptr<NxSdk::AssetFont> font) override { fonts.push_back(std::move(font)); }
    void SetAdsDomain(const std::string& linkApi) override { adsDomains.push_back(linkApi); }
    void StartAnalytics() override { ++analyticsStarts; }
};

// Popups requested through this notifier are dropped, so a popup found on a layer did not come
// from here. Toast keys are kept.
struct RecordingNotifier : NxSdk::NxAssetNotifier {
    std::vector<std::string> toasts;
    void ShowErrorToast(const std::string& key) override { toasts.push_back(key); }
    void OpenPopup(const std::string&, const std::string&) override {}
};

// Serves /version.json and /bundles/<version>/android/<name>. A bundle may be sent slowly, in
// chunks, to hold a download half way.
class Storage {
public:
    // Both routes are registered before the server starts and capture this object, so it has to
    // stay at its address until the destructor has stopped the server.
    Storage() {
        server_.Http().Get("/version.json", [this](const httplib::Request&, httplib::Response& res) {
            // A test may call SetVersion while a request is being answered; the lock keeps body
            // and status from the same call together.
            std::lock_guard lock(mutex_);
            ++versionHits_;
            res.status = versionStatus_;
            res.set_content(version_, "application/json");
        });
        // The first group of the pattern, the version, is ignored and only the name picks the
        // bundle. Versions 3 and 4 of assetgame therefore return the same bytes, and raising the
        // version changes only what the client asks for.
        server_.Http().Get("/bundles/(.+)/android/(.+)", [this](const httplib::Request& req,
                                                                httplib::Response& res) {
            std::lock_guard lock(mutex_);
            const std::string name = req.matches[2];
            auto it = bundles_.find(name);
            if (it == bundles_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            if (slow_.count(name) == 0) return res.set_content(it->second, "application/octet-stream");
            // The provider runs after this handler has returned and released the lock. It
            // therefore holds its own copy of the bytes and a share of the release flag, and a
            // later PutBundle cannot alter a download already under way.
            auto bytes = std::make_shared<std::string>(it->second);
            auto release = release_;
            res.set_content_provider(bytes->size(), "application/octet-stream",
                                     [bytes, release](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first ~40 % go at once; the rest once released.
                                         size_t cut = bytes->size() * 2 / 5;
                                         // For 1000 bytes the cut is at 400: the call with offset
                                         // 0 sends 400 bytes at once, and the call with offset 400
                                         // waits here until the release and then sends the other
                                         // 600.
                                         if (offset >= cut)
                                             while (!*release)
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         size_t end = offset < cut ? cut : bytes->size();
                                         sink.write(bytes->data() + offset, end - offset);
                                         return true;
                                     });
        });
        server_.Start();
    }
    // The flag is set before the server stops, because a provider still waiting in its loop would
    // otherwise never finish.
    ~Storage() {
        *release_ = true;
        server_.Stop();
    }

    void SetVersion(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        version_ = std::move(body);
        versionStatus_ = status;
    }
    // Replaces the bytes if the name exists. The slow mark is only ever added, so a name once put
    // as slow stays slow when it is put again without it.
    void PutBundle(const std::string& name, std::string bytes, bool slow = false) {
        std::lock_guard lock(mutex_);
        bundles_[name] = std::move(bytes);
        if (slow) slow_.insert({name, true});
    }
    // The flag is atomic and needs no lock. It is not reset, so after this call slow bundles no
    // longer pause for the rest of the test.
    void ReleaseSlow() { *release_ = true; }
    int VersionHits() {
        std::lock_guard lock(mutex_);
        return versionHits_;
    }
    std::string VersionUrl() const { return server_.Url("/version.json"); }
    std::string BundleLink() const { return server_.Url("/bundles"); }

private:
    vxtest::LoopbackServer server_;
    std::mutex mutex_;
    std::string version_;
    int versionStatus_ = 200;
    int versionHits_ = 0;
    std::map<std::string, std::string> bundles_;
    std::map<std::string, bool> slow_;
    std::shared_ptr<std::atomic<bool>> release_ = std::make_shared<std::atomic<bool>>(false);
};

// A bundle holding one object.
inline std::string MakeBundle(const std::string& bundleName, const std::string& objectName,
                              const std::string& type, size_t padding = 0) {
    NxSdk::NxAssetBundleWriter w(bundleName);
    vx::Json m;
    m["type"] = type;
    m["values"] = vx::Json::object();
    // A font object also needs a list entry that pairs the font's name with a file in the same
    // bundle. Other types get only their type and an empty set of values.
    if (type == NxSdk::AssetFont::TYPE) {
        w.AddFile("fonts/text.ttf", std::string(64, 'f'), false);
        m["fontLists"]["textFonts"] =
            vx::Json::array({{{"name", "PingFang-SC-Bold SDF"}, {"file", "fonts/text.ttf"}}});
    }
    // Incompressible filler makes a download long enough to be seen half way.
    if (padding > 0) {
        std::string noise(padding, '\0');
        // The xorshift steps below need a start value other than zero, since zero would only
        // produce zeros, which compress very well. A fixed start gives the same bundle on each
        // run.
        uint32_t x = 2463534242u;
        for (char& c : noise) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            // Only the lowest byte of the 32-bit state goes into the filler; the full state
            // carries on to the next round.
            c = char(x);
        }
        w.AddFile("filler.bin", std::move(noise), false);
    }
    w.AddObject(objectName, m);
    return w.Finish().value();
}

// The defaults describe a document that lets start-up through, so a test names only what it
// changes. Designated initializers must follow the order of declaration, which matters when a
// field is added. The flags android, gameConfig and assetConfig decide whether a part is present
// at all, while isAds is a value inside the android entry.
struct DocSpec {
    std::string version = "1.0.0";
    std::string linkApi = "";
    std::string maintain = "";
    bool isAds = true;
    bool android = true;
    bool gameConfig = true;
    bool assetConfig = true;
    std::vector<std::string> bundles = {"assetgame", "assetfont"};
    int bundleVersion = 3;
};

class StartupFixture : public ::testing::Test {
protected:
    static constexpr const char* UNREACHABLE = "http://127.0.0.1:1/version.json";

    // Half the reference size keeps frames cheap (under sanitizers too); screenshots use the full size.
    explicit StartupFixture(int width = 375, int height = 667) : app(width, height) {
        // The folder is created first, before any test or service writes the cache file into it.
        data.Ensure();
        localization =
            NxSdk::NxLocalization::LoadFromFolder(std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang");
        NxSdk::NxLanguage::SetLocalization(localization.get());
        NxSdk::NxCommon::SetTranslator(localization.get());
        // A known starting domain lets tests tell whether the document's link replaced it.
        web.SetDomain(API_LIST_DOMAIN);
        // The factory runs at each load and reads urlVersion at that moment. Changing the
        // fixture's field affects the next scene built, not the one on screen.
        scenes.Register(vexaquz::SceneStart::SCENE_NAME, [this] {
            auto scene =
                std::make_unique<vexaquz::SceneStart>(services, vexaquz::SceneStart::Settings{urlVersion});
            // Every start scene reports into the same list, so a second Start adds to the stops
            // already there unless the test clears them.
            scene->onStopped.Connect([this](const vexaquz::SceneStart::Stop& s) { stops.push_back(s); })
                .Release();
            return scene;
        });
        scenes.Register(vexaquz::SceneMainGame::SCENE_NAME, [this] {
            return std::make_unique<vexaquz::SceneMainGame>(services, vexaquz::SceneMainGame::Settings{});
        });
        storage.PutBundle("assetgame", MakeBundle("assetgame", "AssetManager", "AssetManager"));
        storage.PutBundle("assetfont", MakeBundle("assetfont", "AssetFont", NxSdk::AssetFont::TYPE));
        urlVersion = storage.VersionUrl();
    }
    ~StartupFixture() override {
        vx::Stage& stage = app.GetStage();
        // The members are destroyed only after this body, so the scene is taken down here while
        // the services it refers to still exist.
        stage.SetScene(nullptr);
        stage.Flush();
        // Both globals point into localization, which this fixture owns, so they are cleared
        // before it is freed.
        NxSdk::NxCommon::SetTranslator(nullptr);
        NxSdk::NxLanguage::SetLocalization(nullptr);
    }

    std::string Doc(const DocSpec& desc) const {
        vx::Json doc = vx::Json::object();
        // A flag that is off leaves the whole key out of the document; it does not write an empty
        // value.
        if (desc.android)
            doc["android"] = {{"version", desc.version},
                              {"link", "https://store.example/vexaquz"},
                              {"linkApi", desc.linkApi},
                              {"maintain", desc.maintain},
                              {"isAds", desc.isAds}};
        // This entry is always present with a version above those the tests give the build.
        // Reading the wrong platform would show as an unexpected update stop.
        doc["ios"] = {{"version", "9.9.9"}};
        if (desc.gameConfig)
            doc["gameConfig"] = {{"gameName", "Remote"}, {"linkFanpage", "https://fan.example/page"}};
        // With the defaults the list holds assetgame and assetfont, each with the number 3 under
        // android. The link is the storage's own address, so the downloads come back to it.
        if (desc.assetConfig) {
            vx::Json assets = vx::Json::array();
            for (const std::string& name : desc.bundles)
                assets.push_back({{"name", name}, {"android", desc.bundleVersion}});
            doc["assetConfig"] = {{"link", storage.BundleLink()}, {"assets", assets}};
        }
        return vx::DumpJson(doc);
    }

    // Runs frames until `done` holds, letting real time pass for the network; false after
    // `seconds` of real time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds runs none. The
        // limit counts real seconds, which do not depend on the time the frames simulate.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            app.Step();
            http.Wait(std::chrono::milliseconds(2));
        }
        return true;
    }

    // A failed ASSERT leaves only this helper and not the test that called it, which then goes on.
    // The same holds for PressOk.
    void Start() { ASSERT_TRUE(scenes.LoadScene(vexaquz::SceneStart::SCENE_NAME)); }
    // Null while another scene is active, which tests also use to tell that the start scene is
    // back.
    vexaquz::SceneStart* StartScene() { return dynamic_cast<vexaquz::SceneStart*>(&app.GetStage().Scene()); }
    bool InMainScene() { return scenes.ActiveSceneName() == vexaquz::SceneMainGame::SCENE_NAME; }
    // The usual condition for StepUntil: start-up has either stopped or got through. Which of the
    // two it was remains to be checked.
    bool StoppedOrMain() { return !stops.empty() || InMainScene(); }
    // Null without a layer controller, so it can be called in a wait condition while scenes
    // change.
    NxSdk::LPopup* Popup() {
        auto* controller = NxSdk::NxLayerController::Instance();
        return controller ? controller->GetLayer<NxSdk::LPopup>() : nullptr;
    }
    // A file that cannot be read gives an empty string, the same as an empty file, so a check for
    // empty covers a launch that cached nothing.
    std::string CachedDocument() {
        vx::FileReadResult f = data.Read(vexaquz::SVersionConfig::VERSION_CACHE_FILE);
        return f ? *f.data : std::string();
    }
    // Lets the popup finish opening, then taps its OK button.
    void PressOk() {
        app.StepSeconds(0.6);
        NxSdk::LPopup* popup = Popup();
        ASSERT_NE(popup, nullptr);
        app.TapNode(popup->BtOk());
    }

    static constexpr const char* API_LIST_DOMAIN = "http://api-list.example/api/";

    // The order of the members matters: each one is built from those above it and destroyed before
    // them. The scene manager goes before the bundles, the store and the client, and the temporary
    // directory goes last, after everything that writes into it.
    vxtest::TempDir dir;
    Storage storage;      // outlives the client, which closes its connections first
    vx::HeadlessApp app;  // sized by the constructor
    vx::DataFolder data{dir / "data"};
    vx::Preferences prefs{data};
    vx::HttpClient http;
    // Ties the client to the frame loop, so replies are handled while frames run. It is declared
    // after both and so ends before either is destroyed.
    vx::Connection httpService = vx::ServeHttpEachFrame(app.Loop(), http);
    std::unique_ptr<NxSdk::NxLocalization> localization;
    NxSdk::NxUiContext ui{app.Loop()};
    NxSdk::WebService::NxWebServiceController web{http, app.Runtime().GetClock()};
    vexaquz::DatabaseManager store{vexaquz::DatabaseManager::Services(prefs, data),
                                   vexaquz::DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR)};
    NxSdk::NxGameConfig gameConfig{app.Loop(), {}};
    RecordingNotifier notifier;
    NxSdk::NxAssetBundleController bundles{
        {http, app.GetScheduler(), prefs, data, &app.GetRenderer(), &notifier}, "1.0.0"};
    vx::SceneManager scenes{app.Loop()};
    RecordingHost host;
    vx::testing::FakeBrowser browser;
    // Bundles the members above for the scenes, so a test that changes the store or gameConfig
    // before Start changes what the scene works with.
    vexaquz::ShellServices services{app.Loop(), ui,      http,   data, web,     store,
                                    gameConfig, bundles, scenes, host, &browser};
    std::string urlVersion;
    std::vector<vexaquz::SceneStart::Stop> stops;
};

}  // namespace shelltest
