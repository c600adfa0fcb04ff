// The main menu on the headless app with its bar, the shipped Vietnamese texts and a backend on
// loopback that answers every call (the bar asks for "mailCheck" whenever it shows):
//   - opening "LMainMenu" from the tap on its tab to the end of the frame that shows it, coming
//     from another main screen (the menu cached, as after the first visit), and the first opening
//     of all (the screen built);
//   - one frame of the main menu with the bar, the energy countdown running.
//   build/release/bench/menu/vx_menu_bench
// On a busy machine wall times scatter; the instructions of a steady frame do not:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*SteadyFrame*'
//     build/release/bench/menu/vx_menu_bench --benchmark_filter=MainMenuFrame  (one line)

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "common/NxCommon.h"
#include "menu/LMainMenu.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLayers.h"
#include "platform/HeadlessApp.h"
#include "puzzle/PuzzleGameState.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/ImageNode.h"
#include "runtime/Preferences.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"

namespace {

using namespace vexaquz;

// Another main screen to come from: an opaque page that reports itself to the bar.
class OtherScreen : public NxSdk::NxLayer {
public:
    explicit OtherScreen(NxSdk::NxUiContext& ui) : NxLayer(ui) {
        auto& fill = Add<vx::ImageNode>("fill");
        fill.SetStretch(true);
        fill.SetTint({40, 20, 10, 255});
    }
    void ShowLayer() override {
        if (auto* bar = MenuBarController::Instance()) bar->ShowMenu(this);
    }
};

struct NoHost : GameWebService::Host {
    bool IsSignedIn() const override { return true; }
    void GotoLogin() override {}
};

// Everything the menu works with, as the app wires it.
struct Rig {
    Rig() {
        server.Post(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"error":0,"msg":null,"data":""})", "application/json");
        });
        server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"error":0,"msg":null,"data":""})", "application/json");
        });
        server.set_tcp_nodelay(true);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });

        loc = NxSdk::NxLocalization::LoadFromFolder(std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang");
        loc->SetLanguage(loc->DisplayName("vi"), "vi");
        NxSdk::NxLanguage::SetLocalization(loc.get());
        NxSdk::NxCommon::SetTranslator(loc.get());
        httpEachFrame = vx::ServeHttpEachFrame(app.Loop(), http);
        client = std::make_unique<NxSdk::WebService::NxWebServiceController>(http, app.Clock());
        web = std::make_unique<GameWebService>(
            *client, host, nullptr,
            GameWebService::Settings{
                GameWebService::ReadDefaultApi(VX_SOURCE_DATA_DIR), "android-store", {}});
        client->SetDomain("http://127.0.0.1:" + std::to_string(port) + "/api/");
        folder.Ensure();
        store = std::make_unique<DatabaseManager>(DatabaseManager::Services{prefs, folder},
                                                  DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR));
        DUserInfo user;
        user.userid = "1";
        user.display_name = "Kỳ thủ Hà Nội";
        user.gold_money = 1285000;
        user.exp = 1350;
        store->SetUserInfo(user, SigninType::GUEST);
        DBagList bag;
        bag.time_server = "2027-01-01 07:00:00";
        DBagItem energy;
        energy.img_id = "energie";
        energy.product_type_id = "8";
        energy.time_expire = "3";
        bag.data.push_back(energy);
        store->SetUserItem(bag);
        puzzles = std::make_unique<PuzzleGameState>(*client, *store);
        puzzles->ApplyDaily(
            R"({"data":[{"id":"d1"},{"id":"d2"},{"id":"d3"}],"user_done":17,"current_done":"1",)"
            R"("username_top":"Hoàng Long","time_top":"75","idrandom":"r9","freeHeart":1})");

        registry = NxSdk::NxLayerRegistry::BuiltIn();
        RegisterMenuLayers(registry);
        registry.Add("UI/Layers/LShop",
                     [](NxSdk::NxUiContext& u) { return std::make_unique<OtherScreen>(u); });
        layers = &app.Scene().Add<NxSdk::NxLayerController>(ui);
        layers->resources = &registry;
        layers->Start();
        bar = &AddMenuBar(app.Scene(), *layers, ui);
        bar->OpenTabShop(0);
        layers->ShowLayer("LShop");
        app.Step(3);
    }
    ~Rig() {
        app.Scene().DestroyChildren();
        app.GetStage().Flush();
        puzzles.reset();
        store.reset();
        web.reset();
        client.reset();
        NxSdk::NxCommon::SetTranslator(nullptr);
        NxSdk::NxLanguage::SetLocalization(nullptr);
        server.stop();
        thread.join();
    }

    void TapTab(int index) { app.TapNode(*bar->nxMenuSlide->buttons[size_t(index)]); }
    // Lets the answers in flight arrive and the tab marker settle, outside the timing.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            http.Wait(std::chrono::milliseconds(1));
            app.Step();
        }
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    vx::HeadlessApp app;
    std::unique_ptr<NxSdk::NxLocalization> loc;
    NxSdk::NxUiContext ui{app.Loop()};
    vx::HttpClient http;
    vx::Connection httpEachFrame;
    NoHost host;
    std::unique_ptr<NxSdk::WebService::NxWebServiceController> client;
    std::unique_ptr<GameWebService> web;
    vx::DataFolder folder{std::filesystem::temp_directory_path() / "vx_menu_bench"};
    vx::Preferences prefs{folder};
    std::unique_ptr<DatabaseManager> store;
    std::unique_ptr<PuzzleGameState> puzzles;
    NxSdk::NxLayerRegistry registry;
    NxSdk::NxLayerController* layers = nullptr;
    MenuBarController* bar = nullptr;
};

// Tap on the main menu's tab, then the frame that shows it; coming back from the shop.
void BM_OpenMainMenuFromTab(benchmark::State& state) {
    Rig rig;
    rig.TapTab(MenuBarController::TAB_MAIN_MENU);  // built once, cached from then on
    rig.Settle();
    for (auto _ : state) {
        state.PauseTiming();
        rig.TapTab(MenuBarController::TAB_SHOP);
        rig.Settle();
        state.ResumeTiming();
        rig.TapTab(MenuBarController::TAB_MAIN_MENU);
        rig.app.Step();
    }
    if (!rig.layers->IsCurrentLayer(LMainMenu::KEY)) state.SkipWithError("the main menu is not shown");
}
BENCHMARK(BM_OpenMainMenuFromTab)->Unit(benchmark::kMillisecond);

// The very first opening: the screen is built from its template, then drawn.
void BM_OpenMainMenuFirstTime(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>();
        state.ResumeTiming();
        rig->TapTab(MenuBarController::TAB_MAIN_MENU);
        rig->app.Step();
        state.PauseTiming();
        if (!rig->layers->IsCurrentLayer(LMainMenu::KEY)) state.SkipWithError("the main menu is not shown");
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMainMenuFirstTime)->Unit(benchmark::kMillisecond)->Iterations(20);

// One steady frame, apart so that an instruction count can be taken of it alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*SteadyFrame*').
[[gnu::noinline]] void SteadyFrame(vx::HeadlessApp& app) {
    app.Step();
}

// A frame of the main menu with the bar over it: the countdown ticking, everything drawn.
void BM_MainMenuFrame(benchmark::State& state) {
    Rig rig;
    rig.TapTab(MenuBarController::TAB_MAIN_MENU);
    rig.bar->LoadPuzzleHearCountDown(1800);
    rig.Settle();
    for (auto _ : state)
        SteadyFrame(rig.app);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
