/*
 * Builds one in-process world per test: a server over a temporary directory, a headless stage, and
 * the game's client, store and screens joined to it by HTTP. Requests move only while the stage's
 * frames are stepped, so the helpers send, pump frames until an answer is recorded in `heard`, and
 * then hand the payload to the store. SetUp creates things in order of dependence and TearDown
 * releases them in reverse, users before what they use. A test calls Open first, which sets
 * `screen`; Start, Board, TapMove and Solve all work through that pointer. Count reads the game's
 * copy of the player's bag while ServerEnergy asks the server, so a test can compare the two.
 */
#pragma once

// The puzzle screen on the headless stage, signed in as a guest against vexaquz-server running
// in-process on 127.0.0.1:0 (fresh data, a catalogue of short mates and one lost position), with
// the game's real web service client, API catalogue, player store and engine client on the
// stage's frame loop. The lifecycle's part (sign-in, the player's data, the daily record) is
// done here with the store's own operations; the screen does the rest itself.

#include <gtest/gtest.h>
#include <filesystem>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/AnalysisRoute.h"
#include "app/Database.h"
#include "app/ServerApp.h"
#include "app/ServerLog.h"
#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "backend/RecordingBackend.h"
#include "board/GamePlayManager.h"
#include "board/SfsMove.h"
#include "board/view/BuiltinChessStyles.h"
#include "board/view/GamePlayBoardView.h"
#include "board/view/TableItemNode.h"
#include "economy/EconomyLayers.h"
#include "engine/AIServiceManager.h"
#include "engine/DAIBestMove.h"
#include "puzzle/DPuzzleDaily.h"
#include "puzzle/DPuzzleEnergie.h"
#include "puzzle/GamePuzzleManager.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/PuzzleSelection.h"
#include "puzzle/screens/LGamePuzzle.h"
#include "puzzle/screens/PuzzleScreenHost.h"
#include "puzzle/screens/PuzzleScreenLayers.h"
#include "runtime/HttpFrameService.h"
#include "runtime/JsonRecord.h"
#include "runtime/services/testing/FakeServices.h"
#include "support/AnswerWaits.h"
#include "support/ScreenRig.h"
#include "support/ShortMates.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxText.h"

namespace vexaquz::screens {

using NxSdk::WebService::NxWebServiceController;
using NxSdk::WebService::NxWebServiceStatus;

// Red to move, and whatever Red does Black mates with a rook on the back rank.
inline constexpr const char* LOST_ID = "lost1";
// The rook on b1 holds the second rank, so Red's king on e0 cannot step up, and the other rook is
// free to drop to the back rank. Red's only other piece is the pawn on the right edge, too far
// away to interfere.
inline constexpr const char* LOST_FEN = "3k5/9/9/8P/9/9/9/9/rr7/4K4 w";

using vxtest::Heard;

// Advertising as a test sets it: whether a video is there, whether it starts, and its results.
class FakeAdsHost final : public PuzzleScreenHost {
public:
    // With the default `video = false`, a test sees the no-advert path until it sets the flag.
    bool HasRewardedVideo() const override { return video; }
    bool ShowAdReward(const std::string& code) override {
        // The code is recorded even when the request is refused, so a test can tell "asked and
        // refused" from "not asked". Returning true only says that a video began; the outcome
        // arrives when the test calls Finish.
        asked.push_back(code);
        return video && starts;
    }
    bool ShowInterstitial(int rate) override {
        // Records the rate and reports that nothing was shown, so callers take their
        // no-interstitial path.
        interstitials.push_back(rate);
        return false;
    }
    void SetMenuBarClickable(bool clickable) override { barClickable = clickable; }
    void HideMenuBar() override { ++barHidden; }
    void OfferStoreReview() override { ++reviews; }
    // Ends an advert by hand: the test picks the code and whether the reward was earned, and
    // listeners of onAdResult hear it. A test that forgets this call leaves the screen waiting for
    // a result.
    void Finish(const std::string& code, bool rewarded) { onAdResult.Emit(code, rewarded); }

    bool video = false;
    bool starts = true;
    std::vector<std::string> asked;
    std::vector<int> interstitials;
    bool barClickable = true;
    int barHidden = 0;
    int reviews = 0;
};

// A stand-in for a screen another branch builds, so the tests can see it open.
class ProbeLayer final : public NxSdk::NxLayer {
public:
    ProbeLayer(NxSdk::NxUiContext& ui, std::string key) : NxLayer(ui, std::move(key)) {
        // The layer's content root is a single stretched empty node, assigned to gContentAll so
        // that the base class finds the content node it expects.
        auto& c = Add<vx::Node>("gContentAll");
        c.SetStretch(true);
        gContentAll = &c;
    }
};

// Test base whose pointers are valid from the end of SetUp to the start of TearDown. The waiting
// helpers (Pump, Await, Call, WasHeard, Payload) are not defined here; they come from the
// AnswerWaits base.
class PuzzleScreenTest : public ::testing::Test, public vxtest::AnswerWaits<PuzzleScreenTest> {
    friend class vxtest::AnswerWaits<PuzzleScreenTest>;  // reads `rig` and `heard`

protected:
    static constexpr std::int64_t kStart = 1798761600;  // 2027-01-01 00:00:00 UTC
    static constexpr const char* GLYPH_FONT = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";

    void SetUp() override {
        server::SetQuiet(true);
        // The board manager keeps statics such as isMyTurn that outlive a test, so they are reset
        // both here and at the end of TearDown.
        GamePlayManager::ResetStatics();
        StartServer();
        // An ASSERT inside StartServer returns only from StartServer. Without this check SetUp
        // would go on with a server that did not start.
        ASSERT_FALSE(HasFatalFailure());
        rig = std::make_unique<vxtest::ScreenRig>();
        rig->UseLanguage("vi");
        vx::HeadlessApp& app = rig->app;
        // The two GLYPH_FONT names differ: the first is the family name the piece styles ask for,
        // the second is this fixture's font file. Both weights map to the same face, so bold
        // requests resolve too.
        for (bool bold : {false, true})
            app.Fonts().RegisterFont(BuiltinChessStyles::GLYPH_FONT, GLYPH_FONT, 3, bold);
        app.Fonts().SetFallbacks(BuiltinChessStyles::GLYPH_FONT, {"cjk"});
        styles = std::make_unique<BuiltinChessStyles>(&app.GetRenderer(), &app.Text());
        // Ties HTTP to the frame loop; callbacks run as frames are stepped, which is why waiting
        // means pumping frames and not sleeping.
        httpEachFrame = vx::ServeHttpEachFrame(app.Loop(), rig->http);
        client = std::make_unique<NxWebServiceController>(rig->http, app.Clock(), &presenter);
        DatabaseManager::Services services{rig->prefs, rig->folder};
        services.credentials = &credentials;
        services.translator = rig->loc.get();
        // The game's calendar starts at kStart and advances with the stage's clock: after 90
        // stepped seconds it reads kStart + 90. The server's time is separate and stays at
        // `serverNow` until a test stores another value.
        services.localClock = [this] {
            return DBagList::LocalTime(
                std::chrono::seconds(kStart + static_cast<std::int64_t>(rig->app.Clock().Now())));
        };
        store = std::make_unique<DatabaseManager>(std::move(services),
                                                  DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR));
        loginHost.store = store.get();
        puzzles = std::make_unique<PuzzleGameState>(*client, *store);
        web = std::make_unique<GameWebService>(
            *client, loginHost, &presenter,
            GameWebService::Settings{GameWebService::ReadDefaultApi(VX_SOURCE_DATA_DIR),
                                     GameWebService::LoginPlatform(false), [] { return std::string(); }});
        // Connected before the first API request, so the sign-in answers are recorded as well. The
        // error text is not kept.
        listening = client->AddListener([this](const std::string& code, NxWebServiceStatus status,
                                               const std::string& data, const std::string&) {
            heard.push_back({code, status, data});
        });
        // A provisional address. ReadGameConfig replaces it with the one the server publishes in
        // its version file.
        client->SetDomain(app_->BaseUrl() + "/api/");
        ReadGameConfig();

        RegisterEconomyLayers(NxSdk::NxLayerRegistry::BuiltIn());
        // The registry is shared by the whole process and the factory captures `this`, so each
        // test registers again to point it at its own fixture. The services are gathered when the
        // factory is called, which gives a freshly minted engine token.
        RegisterPuzzleScreenLayers(NxSdk::NxLayerRegistry::BuiltIn(), [this] {
            return PuzzleScreenServices{&rig->http, EngineSettings(), styles.get(), &rig->app.GetRenderer(),
                                        &ads};
        });
        for (const char* key : {"LPuzzlePackage", "LPuzzleRank"})
            NxSdk::NxLayerRegistry::BuiltIn().Add(
                std::string("UI/Layers/") + key,
                [key](NxSdk::NxUiContext& ui) { return std::make_unique<ProbeLayer>(ui, key); });
        // Comes last because it needs the client, its final domain, the listener and the store.
        SignInAsGuest();
    }

    void TearDown() override {
        // TearDown also runs after a failed SetUp, when the rig may not have been made. The
        // screens go first, while the client, store and web service they refer to still exist.
        if (rig) {
            rig->app.Scene().DestroyChildren();
            rig->app.GetStage().Flush();
        }
        engineHeard.Disconnect();
        solver.reset();
        // Disconnected before the client goes. After that web and puzzles are released before the
        // client and store they were built on, and the rig after everything that borrows its HTTP,
        // clock, preferences or translator.
        listening.Disconnect();
        web.reset();
        puzzles.reset();
        client.reset();
        httpEachFrame.Disconnect();
        store.reset();
        rig.reset();
        app_.reset();
        GamePlayManager::ResetStatics();
    }

    // --- The server ---

    void StartServer() {
        serverDir = serverRoot.Path() / "server";
        std::filesystem::create_directories(serverDir);
        WriteCatalogue(serverDir / "puzzles.json");
        server::ServerConfig c;
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The real
        // address is known only after Start, through BaseUrl.
        c.port = 0;
        c.dataDir = serverDir.string();
        c.seedDir = (std::filesystem::path(VX_SOURCE_DATA_DIR) / "server").string();
        c.puzzleFile = (serverDir / "puzzles.json").string();
        c.storageDir = (serverDir / "storage").string();
        c.passwordIterations = 1000;
        c.workers = 8;
        c.analysisTimeCapMs = 1000;
        // The server reads its time through this lambda on each call, so a test moves the server's
        // day by storing to `serverNow`. It is atomic because the server's threads may read it
        // meanwhile.
        app_ = std::make_unique<server::ServerApp>(c, [this] { return serverNow.load(); });
        ASSERT_TRUE(app_->Start());
    }

    // Short mates of the shipped catalogue (so a solve takes a few engine queries) and the lost
    // position, last in any daily series.
    static void WriteCatalogue(const std::filesystem::path& file) {
        nlohmann::json picked = vxtest::ShortMates(4, 2);
        picked.push_back({{"id", LOST_ID}, {"fen", LOST_FEN}, {"mate_in", 9}, {"source", "composed"}});
        // The temporary stream closes at the end of this statement, so the file is complete before
        // StartServer hands its path to the server.
        std::ofstream(file) << picked.dump();
    }

    // Needs a running server: the token is minted with that server's own secret and time, so its
    // analysis route accepts it without a sign-in.
    AIServiceSettings EngineSettings() const {
        return {app_->BaseUrl() + "/analysis/xiangqi/",
                "Bearer " + server::MintAnalysisToken(app_->AnalysisSecret(), serverNow.load(), 3600)};
    }

    void ReadGameConfig() {
        bool done = false;
        std::string body;
        vx::Lifetime owner;
        // The callback writes to locals by reference, so the function has to stay in Pump until
        // the answer is in.
        rig->http.Get(app_->BaseUrl() + "/storage/version.json", owner, [&](const vx::HttpResponse& r) {
            done = true;
            body = r.body;
        });
        ASSERT_TRUE(Pump([&] { return done; }));
        // Parsing without exceptions turns a bad body into a non-object value, which the next
        // assertion reports as a test failure.
        const auto doc = vx::Json::parse(body, nullptr, false);
        ASSERT_TRUE(doc.is_object());
        client->SetDomain(doc.at("android").at("linkApi").get<std::string>());
        // The store's configuration is replaced only if the section converts; otherwise it keeps
        // what it had.
        if (auto config = vx::FromJson<SGameConfig>(doc.at("gameConfig")))
            store->_gameConfig = std::move(*config);
    }

    // --- The frame loop ---

    void Seconds(double s) { rig->app.StepSeconds(s); }

    // --- The player ---

    void SignInAsGuest() {
        const auto h = Call(APICode::PLAYNOW, [] { GameWebService::SendPlayNowRequest("device-22"); });
        user = Payload<DUserInfo>(h);
        store->SetUserInfo(user, SigninType::GUEST);
        // The token must be set before the bag, shop and daily requests below, which are made for
        // this player.
        client->SetToken(user.access_token);
        // Marked before the three requests go out. Each Await searches from this same point, so
        // the answers may arrive in any order.
        const size_t from = heard.size();
        GameWebService::SendUserBagGetRequest();
        GameWebService::SendShopGetRequest(-1);
        GameWebService::SendGetVexaDaily();
        store->SetUserItem(Payload<DBagList>(Await(APICode::USER_BAG, from)));
        store->SetShopItems(Payload<std::vector<DShopItem>>(Await(APICode::SHOP_LIST, from)));
        Daily().SetPuzzleDaily(Payload<DPuzzleDaily>(Await(APICode::VEXA_DAILY, from)));
    }

    static PuzzleDailyState& Daily() { return PuzzleGameState::Instance()->daily; }
    // Reads the game's own copy; an item absent from the bag counts as 0.
    int Count(std::string_view kind) const {
        const DBagItem* item = store->GetBagItemContain(ProductType::PUZZLE, kind);
        return item ? item->GetNumber() : 0;
    }
    int ServerEnergy() {
        return Payload<DPuzzleEnergie>(
                   Call(APICode::VEXA_ENERGIE, [] { GameWebService::SendGetVexaEnergie(); }))
            .puzzle_energie;
    }
    // The player's energy as the server holds it, set behind the game's back.
    void SetServerEnergy(int n) {
        // Changes only a row that already exists, so the player must hold the energy item. The
        // store keeps its old count, which is how a test makes game and server disagree.
        auto c = app_->Db().Acquire();
        c->Query("UPDATE bag SET count=? WHERE user_id=? AND img_id='energie'", static_cast<std::int64_t>(n),
                 static_cast<std::int64_t>(std::stoll(user.userid)))
            .Run();
    }
    void SetBagCount(std::string_view kind, int n) {
        // The opposite of SetServerEnergy: only the game's copy changes.
        store->ReplateUserNunberItem(ProductType::PUZZLE, std::string(kind), n);
    }

    // --- The screen ---

    // Opens the screen for a puzzle and waits until it shows it (Start offered).
    LGamePuzzle& Open(const std::string& id, bool daily) {
        // Must come before ShowLayer, as the selection is the only way the id and the daily flag
        // reach the screen.
        PuzzleSelection::Select(id, daily);
        screen = rig->layers->ShowLayer<LGamePuzzle>(LGamePuzzle::KEY);
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(Pump([&] { return screen->Pending(APICode::VEXA_DETAIL) == 0; }));
        Seconds(0.6);  // the opening animation
        return *screen;
    }
    void Tap(vx::Node* node) {
        // The assertion returns from Tap alone; the calling test is marked failed but carries on.
        ASSERT_NE(node, nullptr);
        rig->app.TapNode(*node);
    }
    void Start() {
        Tap(screen->goBtStart);
        Seconds(1.6);  // the start cue
    }
    GamePlayManager& Board() { return screen->BoardView().Board(); }
    TableItemNode& Point(int x, int y) { return screen->BoardView().PointNode(*Board().GetTableItem(x, y)); }
    // Two taps, as a player does it: the first picks up the piece at the start point, the second
    // names the target.
    void TapMove(const SfsMove& m) {
        rig->app.TapNode(Point(m.fromCol, m.fromRow));
        rig->app.TapNode(Point(m.toCol, m.toRow));
    }
    int ArrowsShown() const {
        int n = 0;
        // Adds 1 only for children that are arrows and active, so arrows kept hidden in the layer
        // are not counted.
        for (const auto& child : screen->BoardView().ArrowLayer().Children())
            n += dynamic_cast<ChessLessonArrow*>(child.get()) && child->ActiveSelf();
        return n;
    }

    // The engine's best move for the board now, asked on the side (the player's own thinking).
    SfsMove BestMove() {
        // Made on first use and kept for later moves. It is a client separate from the screen's,
        // so these questions do not mix with the screen's own engine traffic.
        if (!solver) {
            solver = std::make_unique<AIServiceManager>(rig->http, EngineSettings());
            engineHeard =
                solver->AddListener([this](const std::string&, int status, const std::string& data) {
                    solverStatus = status;
                    solverAnswer = data;
                    solverDone = true;
                });
        }
        // Cleared before asking; left true from the previous move, it would end the wait at once.
        solverDone = false;
        solver->AIQueryBestMove("solve", Board().GetFENFromBoard(), 10);
        EXPECT_TRUE(Pump([&] { return solverDone; }));
        auto best = DAIBestMove::Parse(solverAnswer);
        // An answer that does not parse gives an empty move, which Solve reports as a failure.
        return best ? SfsMove(best->GetBestMove()) : SfsMove();
    }

    // Plays the engine's best moves by tapping the board until the game is over.
    ::testing::AssertionResult Solve(int maxMoves = 6) {
        // Success means that the game ended, not that the player won; tests check the result
        // themselves. An end is looked for before each wait, since after the last move the turn
        // may not come back.
        for (int move = 0; move < maxMoves; ++move) {
            if (screen->goGameOver->ActiveSelf()) return ::testing::AssertionSuccess();
            if (!Pump([&] { return GamePlayManager::isMyTurn || screen->goGameOver->ActiveSelf(); }))
                return ::testing::AssertionFailure() << "the engine never gave the turn back";
            if (screen->goGameOver->ActiveSelf()) return ::testing::AssertionSuccess();
            Seconds(0.5);  // the reply lands
            const SfsMove m = BestMove();
            if (m.IsEmpty()) return ::testing::AssertionFailure() << "no move to play: " << solverAnswer;
            TapMove(m);
            // Lets the tapped move register first. Checked at once, isMyTurn could still be true
            // from before the move and the wait below would mean nothing.
            Seconds(0.5);
            if (!Pump([&] { return GamePlayManager::isMyTurn || screen->goGameOver->ActiveSelf(); }))
                return ::testing::AssertionFailure() << "no reply to move " << move + 1;
            Seconds(2.5);  // a win or loss is shown after its delay
        }
        // Catches a game that ends on the last allowed move, after which the loop does not run
        // again.
        return screen->goGameOver->ActiveSelf()
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "no end within " << maxMoves;
    }

    NxSdk::LPopup* TopPopup() const {
        // A popup can exist while hidden, so one that is not active in the hierarchy counts as
        // none.
        auto* popup = rig->layers->GetLayer<NxSdk::LPopup>();
        return popup && popup->ActiveInHierarchy() ? popup : nullptr;
    }
    bool LayerOpen(const std::string& key) const { return rig->layers->IsLayerExisted(key); }
    void CloseLayer(const std::string& key) {
        // A layer that is not there is skipped, though the time still passes.
        if (auto* l = rig->layers->GetLayer(key)) l->Close();
        Seconds(0.6);
    }
    // Strips markup: "<b>x5</b>" gives "x5". The flag is raised before the copy and lowered after
    // it, so both brackets are dropped. A lone '>' is kept, and a '<' without its end drops the
    // rest.
    static std::string Plain(const std::string& rich) {
        std::string out;
        bool tag = false;
        for (char c : rich) {
            if (c == '<') tag = true;
            if (!tag) out.push_back(c);
            if (c == '>') tag = false;
        }
        return out;
    }

    // Declared first and so destroyed last, after the server whose files live in it.
    vxtest::TempDir serverRoot;
    std::filesystem::path serverDir;
    std::atomic<std::int64_t> serverNow{kStart};
    std::unique_ptr<server::ServerApp> app_;

    std::unique_ptr<vxtest::ScreenRig> rig;
    std::unique_ptr<BuiltinChessStyles> styles;
    vx::Connection httpEachFrame;
    vxtest::RecordingPresenter presenter;
    vxtest::StoreLoginHost loginHost;
    vx::testing::FakeCredentialStore credentials;
    std::unique_ptr<NxWebServiceController> client;
    std::unique_ptr<DatabaseManager> store;
    std::unique_ptr<GameWebService> web;
    std::unique_ptr<PuzzleGameState> puzzles;  // the daily record and energy, game-wide
    vx::Connection listening;
    // Only grows during a test. Note its size before a request and pass that to Await or WasHeard,
    // or an older answer with the same code will match.
    std::vector<Heard> heard;
    FakeAdsHost ads;
    DUserInfo user;
    // Not owned: the layer tree holds the screen, and TearDown destroys it. Null until Open is
    // called.
    LGamePuzzle* screen = nullptr;

    std::unique_ptr<AIServiceManager> solver;
    vx::Connection engineHeard;
    bool solverDone = false;
    int solverStatus = 0;
    std::string solverAnswer;
};

}  // namespace vexaquz::screens
