#pragma once

// The account screens as a player meets them: the app's world of singletons over a headless
// runtime (the program's own wiring: registry, layers, store, web client, social manager), the
// main scene opened on its first layer, and vexaquz-server running in this process on
// 127.0.0.1:0 with a fresh data folder. A "launch" is one run of the game on a data folder; the
// folder and the server outlive it, so a second launch finds what the first remembered.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "accounts/UIAccountField.h"
#include "app/AppWorld.h"
#include "app/ServerApp.h"
#include "app/ServerLog.h"
#include "backend/DatabaseManager.h"
#include "backend/NxWebServiceController.h"
#include "platform/HeadlessApp.h"
#include "runtime/SceneManager.h"
#include "shell/SceneMainGame.h"
#include "shell/SceneMainMenu.h"
#include "support/TempDir.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxNotifyItem.h"
#include "ui_kit/NxText.h"

namespace vexaquz::testing {

class AccountScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        server::SetQuiet(true);
        server::ServerConfig c;
        c.port = 0;
        c.dataDir = (dir.Path() / "server").string();
        c.seedDir = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "server").string();
        c.puzzleFile = (dir.Path() / "no-catalogue.json").string();
        c.passwordIterations = 1000;
        server_ = std::make_unique<server::ServerApp>(c);
        ASSERT_TRUE(server_->Start());
    }

    void TearDown() override { Quit(); }

    // One run of the game on the data folder `game` (the same folder each time unless named).
    // `beforeScene` runs on the fresh world before the main scene opens, as if an earlier run had
    // left that state behind.
    void Launch(const std::string& lang = "vi", const std::function<void(AppWorld&)>& beforeScene = {},
                const std::string& folder = "game") {
        Quit();
        app_ = std::make_unique<vx::HeadlessApp>();
        AppOptions o;
        o.headless = true;
        o.dataDir = dir.Path() / folder;
        world_ = std::make_unique<AppWorld>(app_->Runtime(), o);
        ASSERT_TRUE(world_->UseLanguage(lang));
        world_->Web().SetDomain(server_->BaseUrl() + "/api/");
        if (beforeScene) beforeScene(*world_);
        ASSERT_TRUE(world_->Scenes().LoadScene(SceneMainGame::SCENE_NAME));
        ASSERT_TRUE(
            StepUntil([&] { return world_->Scenes().ActiveSceneName() == SceneMainGame::SCENE_NAME; }));
    }

    void Quit() {
        world_.reset();
        app_.reset();
    }

    // Frames, with real time for the network between them; false after `seconds` of real time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 15) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            app_->Step();
            world_->Http().Wait(std::chrono::milliseconds(2));
        }
        return true;
    }
    void StepSeconds(double seconds) { app_->StepSeconds(seconds); }

    NxSdk::NxLayerController& Layers() const { return *NxSdk::NxLayerController::Instance(); }
    template <class T>
    T* Layer() const {
        return Layers().GetLayer<T>();
    }
    // Opens a layer as the game would, and lets its opening animation end.
    template <class T>
    T* Show(const std::string& key) {
        T* layer = Layers().ShowLayer<T>(key);
        app_->Step(40);
        return layer;
    }
    // A toast shows the translation of `key` now or within a few seconds (it may queue behind
    // another one).
    bool NoticeComes(const std::string& key) {
        for (int frame = 0; frame < 600; ++frame, app_->Step())
            if (NoticeShown(key)) return true;
        return false;
    }
    DatabaseManager& Store() const { return world_->Store(); }
    AppWorld& World() const { return *world_; }
    vx::HeadlessApp& App() const { return *app_; }
    SceneMainMenu* Splash() const { return SceneMainMenu::Instance(); }
    server::ServerApp& Server() const { return *server_; }
    bool Loading() const { return Layers().IsLayerLoadingActive(); }
    // Signed in as far as the game can tell: the store holds the account and the token is set.
    bool SignedIn() const { return Store()._signinType != SigninType::NONE && world_->Web().HasToken(); }

    static vx::Node* FindShown(vx::Node& root, const std::string& name) {
        if (!root.ActiveInHierarchy()) return nullptr;
        if (root.Name() == name) return &root;
        for (const auto& child : root.Children())
            if (vx::Node* found = FindShown(*child, name)) return found;
        return nullptr;
    }
    // Taps the shown node of that name in a layer, as a player would; fails when none shows.
    void Tap(vx::Node& layer, const std::string& name) {
        vx::Node* node = FindShown(layer, name);
        ASSERT_NE(node, nullptr) << "no shown node '" << name << "'";
        app_->TapNode(*node);
        app_->Step(2);
    }
    void Type(vx::Node& layer, const std::string& field, const std::string& text) {
        auto* input = dynamic_cast<UIAccountField*>(FindShown(layer, field));
        ASSERT_NE(input, nullptr) << "no shown field '" << field << "'";
        input->SetText(text);
    }

    // The untranslated message of the shared popup on top, or "" when none shows.
    std::string PopupContent() const {
        auto* popup = Layer<NxSdk::LPopup>();
        return popup ? popup->content : std::string();
    }
    void ClosePopups() {
        while (auto* popup = Layer<NxSdk::LPopup>()) {
            popup->Close();
            app_->Step(30);
        }
    }
    // True when a toast shows the translation of `key`.
    bool NoticeShown(const std::string& key) const {
        auto* toasts = NxSdk::NxNotifyController::Instance();
        if (!toasts) return false;
        const std::string text = world_->Ui().Translate(key);
        for (NxSdk::NxNotifyItem* item : toasts->Notis())
            if (item->ActiveInHierarchy() && item->Text().Text().find(text) != std::string::npos) return true;
        return false;
    }
    bool Screenshot(const std::string& file) {
        app_->Step(40);  // animations settle, panels draw their final pictures
        return app_->SavePng(vx::HeadlessApp::OutputPath(file));
    }

    vxtest::TempDir dir;
    std::unique_ptr<server::ServerApp> server_;
    std::unique_ptr<vx::HeadlessApp> app_;
    std::unique_ptr<AppWorld> world_;
};

}  // namespace vexaquz::testing
