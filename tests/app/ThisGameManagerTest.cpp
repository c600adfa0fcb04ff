// The main scene's lifecycle manager in the app's world over a headless runtime (virtual clock),
// with the backend a loopback server that answers from a table and records every request.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/NxAdsManager.h"
#include "app/AppWorld.h"
#include "app/ThisGameManager.h"
#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "backend/NxWebServiceController.h"
#include "backend/RecordingBackend.h"
#include "common/NxCloudManager.h"
#include "menu/MenuBarController.h"
#include "platform/HeadlessApp.h"
#include "puzzle/PuzzleSelection.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpClient.h"
#include "runtime/MainLoop.h"
#include "runtime/Preferences.h"
#include "runtime/SceneManager.h"
#include "shell/SceneMainGame.h"
#include "support/TempDir.h"
#include "ui_kit/NxLayer.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxNotifyItem.h"
#include "ui_kit/NxText.h"

namespace vexaquz {
namespace {

using vxtest::CannedReply;

// The backend's envelope: the payload travels as JSON text in "data".
std::string Envelope(const std::string& data) {
    // The payload is passed in as JSON text and is escaped once more as a string, so
    // Envelope("[]") carries "data":"[]" and not an array.
    return nlohmann::json{{"error", 0}, {"msg", nullptr}, {"data", data}}.dump();
}

// Builds one item for each id, so "hint" gets the shop id "s-hint". The ids are pasted in without
// escaping and must therefore be plain text. An empty list gives a readable bag with no items.
std::string BagOf(const std::vector<std::string>& imgIds,
                  const std::string& timeServer = "2027-01-01 07:00:00") {
    std::string items;
    for (const std::string& id : imgIds)
        items += (items.empty() ? "" : ",") + std::string(R"({"shopid":"s-)") + id +
                 R"(","product_type_id":"8","img_id":")" + id + R"(","time_expire":"3"})";
    return Envelope(R"({"data":[)" + items + R"(],"time_server":")" + timeServer + R"("})");
}

// A screen that shows nothing: stands for the screens of other modules, opened by key.
class ProbeLayer : public NxSdk::NxLayer {
public:
    using NxLayer::NxLayer;
};

// The registry is shared by the whole process while SetUp runs for every test, so a key that is
// already present is left as it is.
void RegisterProbe(const std::string& key) {
    const std::string path = "UI/Layers/" + key;
    if (!NxSdk::NxLayerRegistry::BuiltIn().Contains(path))
        NxSdk::NxLayerRegistry::BuiltIn().Add(
            path, [](NxSdk::NxUiContext& ui) { return std::make_unique<ProbeLayer>(ui); });
}

// Runs the real app world against canned replies. SetUp fills the reply table and calls Start,
// which builds the world and finds the manager; a test then calls SignIn and moves on with Frame,
// FramesUntil or Seconds. Frame waits for the network in real time, while Seconds lets virtual
// time pass without waiting for it.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {ThisGameManager::KEY_SHOP, ThisGameManager::KEY_GAME_PUZZLE,
                                ThisGameManager::KEY_EVENT_DAILY_REWARD})
            RegisterProbe(key);
        backend_.Reply("/api/userBag", {200, BagOf({"hint", "energie"})});
        backend_.Reply("/api/shopList",
                       {200, Envelope(R"([{"shopid":"1","product_type_id":"8","img_id":"hint"}])")});
        backend_.Reply(
            "/api/freeGoldCheck",
            {200, Envelope(R"({"time_server":"2027-01-01 07:00:00","next_time":"2027-01-01 07:01:40",)"
                           R"("next_time_tim":"2027-01-01 07:13:20"})")});
        backend_.Reply("/api/eventDailyRewardCheck",
                       {200, Envelope(R"({"item":"1-1","current":0,"received":false})")});
        Start();
    }

    // The world was built on the app's runtime, so it goes first. The cloud manager's action list
    // is static and would otherwise carry over into the next test.
    void TearDown() override {
        world_.reset();
        app_.reset();
        NxSdk::NxCloudManager::_dynamicAction.clear();
    }

    // Tests may call this again for a fresh world. The old world goes before its app, and the
    // temporary folder stays the same, so the saved preferences are written anew each time.
    void Start(AppOptions options = {}) {
        world_.reset();
        app_.reset();
        app_ = std::make_unique<vx::HeadlessApp>();
        options.headless = true;
        options.dataDir = dir_.Path() / "game";
        {
            // The player signed out last time: the sign-in screen waits, and the tests sign in
            // as it would.
            vx::DataFolder folder(*options.dataDir);
            // The preferences have to be on disk before the world is created over the same folder,
            // otherwise it would start without the signed-out state.
            ASSERT_TRUE(folder.Ensure());
            vx::Preferences prefs(folder);
            prefs.SetString(DatabaseManager::SETTING_KEY, R"({"signinType":-1})");
            ASSERT_TRUE(prefs.Save());
        }
        options.versionUrl = backend_.Url("/storage/version.json");
        world_ = std::make_unique<AppWorld>(app_->Runtime(), options);
        // The domain is set before the scene loads, so that what the scene sends goes to the
        // loopback server.
        world_->Web().SetDomain(backend_.Url("/api/"));
        ASSERT_TRUE(world_->Scenes().LoadScene(SceneMainGame::SCENE_NAME));
        app_->Step(2);
        // Each Start makes a new manager, so a pointer or reference taken before the call must not
        // be used after it.
        manager_ = ThisGameManager::Instance();
        ASSERT_NE(manager_, nullptr);
    }

    DatabaseManager& Store() { return world_->Store(); }
    NxSdk::NxLayerController& Layers() { return *NxSdk::NxLayerController::Instance(); }

    // What a successful sign-in does before it hands over to the manager (the main menu under the
    // bar is left out: its own requests are not the sequence's).
    void SignIn(const std::string& userid, const std::string& name = "Player") {
        DUserInfo user;
        user.userid = userid;
        user.username = userid;
        user.display_name = name;
        // The sign-in type is kept twice: here for the current session, and on the next line as
        // the remembered setting. The tests check them apart, since an idle sign-out clears the
        // first and keeps the second.
        Store().SetUserInfo(user, SigninType::GUEST);
        Store()._setting.signinType = ToInt(SigninType::GUEST);
        // The token carries the user id so that a recorded request shows whose session sent it:
        // user 1001 sends "token-1001".
        world_->Web().SetToken("token-" + userid);
        manager_->StartWaitGoMainMenu();
    }

    // One frame, after every request in flight has been answered (delivered just before it):
    // requests sent in one frame reach the backend before those sent in a later one.
    void Frame() {
        vx::HttpClient& http = world_->Http();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The limit is real time: a request that never completes delays the frame by five seconds
        // instead of hanging the test. Requests sent by an answer's handler during Poll are waited
        // for as well.
        while (http.InFlight() > 0 && std::chrono::steady_clock::now() < limit) {
            http.Wait(std::chrono::milliseconds(2));
            http.Poll();
        }
        app_->Step();
    }
    // The condition is tested before each frame, so one that already holds costs no frame. It is
    // evaluated again after the loop and must have no side effects. On failure the requests sent
    // so far are listed, which shows where a sequence stopped.
    bool FramesUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i)
            Frame();
        if (!done()) {
            std::string sent;
            for (const std::string& p : Paths())
                sent += " " + p;
            ADD_FAILURE() << "not reached after " << frames << " frames; sent:" << sent << "; in flight "
                          << world_->Http().InFlight();
        }
        return done();
    }
    // Virtual seconds pass in few undrawn frames; requests in flight are not waited for.
    void Seconds(double s) {
        vx::MainLoop& loop = app_->Loop();
        const int fps = loop.TargetFrameRate();
        // One frame passes at most MAX_DELTA seconds, so this rate covers the time in about the
        // fewest frames. The renderer is detached to skip drawing, and both settings are put back
        // below.
        loop.SetTargetFrameRate(int(1 / vx::FrameTime::MAX_DELTA));
        loop.SetRenderer(nullptr);
        app_->StepSeconds(s);
        loop.SetRenderer(&app_->GetRenderer());
        loop.SetTargetFrameRate(fps);
    }

    // Keeps the part after the last slash, so "/api/userBag" becomes "userBag". The order is that
    // in which the backend recorded the requests.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& r : backend_.Requests())
            paths.push_back(r.path.substr(r.path.rfind('/') + 1));
        return paths;
    }
    bool ToastShows(const std::string& key) const {
        const std::string text = NxSdk::NxLanguage::GetLanguageTranslation(key);
        // An item may keep its text after it is hidden, so it counts only while active. The text
        // is searched for as a part, which allows other words around it.
        for (NxSdk::NxNotifyItem* item : NxSdk::NxNotifyController::Instance()->Notis())
            if (item->ActiveSelf() && item->Text().Text().find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> BagIds() {
        std::vector<std::string> ids;
        for (const DBagItem& item : Store()._items.data)
            if (!item.img_id.starts_with("default")) ids.push_back(item.img_id);  // the store adds defaults
        return ids;
    }

    // The backend and the folder are declared before the app and the world, and so outlive them.
    vxtest::RecordingBackend backend_;
    vxtest::TempDir dir_;
    std::unique_ptr<vx::HeadlessApp> app_;
    std::unique_ptr<AppWorld> world_;
    // Not owned: it is the instance found by the latest Start and is gone once that world is
    // reset.
    ThisGameManager* manager_ = nullptr;
};

TEST_F(LifecycleTest, SequenceSendsInOrderAndAppliesTheAnswers) {
    SignIn("1001");
    ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
    // The sequence can be done while its last request is still on its way. Each Frame first waits
    // for what is in flight, so after these two the record is complete.
    Frame();
    Frame();

    // Requests of one step in any order; the steps in order.
    const std::vector<std::set<std::string>> steps = {
        // Steps 4 and 5 send in one frame (5 follows 4's end of frame).
        {"userBag", "shopList"},   {"freeGoldCheck"},      {"eventList", "vexaDaily", "vexaEnergie"},
        {"eventDailyRewardCheck"}, {"levelupRewardCheck"}, {"eventFirstPayCheck"}};
    std::vector<std::string> paths = Paths();
    // Index of the first request not yet matched. The steps take 2, 1, 3, 1, 1 and 1 requests, so
    // it moves through 2, 3, 6, 7 and 8 to 9.
    size_t at = 0;
    for (const auto& step : steps) {
        // Stops before the iterators below would run past the end of a list that is too short.
        ASSERT_LE(at + step.size(), paths.size()) << "missing requests after #" << at;
        std::set<std::string> got(paths.begin() + long(at), paths.begin() + long(at + step.size()));
        EXPECT_EQ(got, step) << "at request #" << at;
        at += step.size();
    }
    // Nothing may follow the last step, so a request sent twice or out of place also fails here.
    EXPECT_EQ(at, paths.size());
    for (const auto& r : backend_.Requests())
        EXPECT_EQ(r.authorization, "token-1001") << r.path;

    EXPECT_EQ(BagIds(), (std::vector<std::string>{"hint", "energie"}));
    ASSERT_TRUE(Store()._shopItems);
    EXPECT_EQ(Store()._shopItems->size(), 1u);
    EXPECT_FALSE(Layers().IsLayerLoadingActive());
    // A guest's first sign-in date is written once.
    ASSERT_TRUE(Store()._userCache);
    // The replies' server date, 2027-01-01, is stored as eight digits with the year last.
    EXPECT_EQ(Store()._userCache->firstSignInTime, "01012027");
}

// An unset catalogue means no answer yet, while a set but empty one is an answer. If the sequence
// waited for items instead, it would never finish for a shop without goods.
TEST_F(LifecycleTest, EmptyCatalogueIsAnAnswer) {
    backend_.Reply("/api/shopList", {200, Envelope("[]")});
    SignIn("1001");
    ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
    ASSERT_TRUE(Store()._shopItems);
    EXPECT_TRUE(Store()._shopItems->empty());
}

TEST_F(LifecycleTest, FallbackAfterThirtySecondsWithoutTheBag) {
    struct Case {
        const char* name;
        bool failMailCheckAtFive;
    };
    for (const Case c : {Case{"no bag answer", false}, Case{"and a failed mailCheck at 5 s", true}}) {
        SCOPED_TRACE(c.name);
        // The envelope itself is valid and reports no error, but the text inside it is cut short,
        // so the request succeeds and still brings no bag.
        backend_.Reply("/api/userBag", {200, Envelope("{\"data\":")});  // never a readable bag
        backend_.Reply("/api/mailCheck", {200, R"({"error":1,"msg":"nope","data":null})"});
        Start();
        SignIn("1001");
        Frame();
        EXPECT_TRUE(Layers().IsLayerLoadingActive());
        Seconds(5);
        if (c.failMailCheckAtFive) {
            // The failed answer takes the loading layer away. The wait for the bag must go on
            // regardless, and the checks below are the same for both cases.
            GameWebService::SendGetMailCheckRequest();
            ASSERT_TRUE(FramesUntil([&] { return !Layers().IsLayerLoadingActive(); }, 100));
        }
        // With the five seconds above this makes 29, just short of the limit; the next 1.5 seconds
        // reach 30.5 and pass it.
        Seconds(24);
        EXPECT_TRUE(manager_->SequenceRunning());
        EXPECT_EQ(Store()._signinType, SigninType::GUEST);
        Seconds(1.5);
        EXPECT_FALSE(manager_->SequenceRunning());
        // Neither running nor done: a sequence that was given up must not look like one that
        // finished.
        EXPECT_FALSE(manager_->SequenceDone());
        EXPECT_TRUE(ToastShows("50_PopupContents/SI_FAIL"));
        EXPECT_EQ(Store()._signinType, SigninType::NONE);
        EXPECT_FALSE(world_->Web().HasToken());
        // The fallback restarted the playtime task; nothing of the sequence was sent after it.
        EXPECT_TRUE(manager_->PlaytimeRunning());
        const std::vector<std::string> paths = Paths();
        // This request belongs to the step after the bag and the shop, so its absence shows that
        // the sequence did not move on.
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "freeGoldCheck"), 0);
        // The next case counts requests from an empty record.
        backend_.Clear();
    }
}

TEST_F(LifecycleTest, SecondAccountSeesOnlyItsOwnBag) {
    SignIn("1001");
    ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
    EXPECT_EQ(BagIds(), (std::vector<std::string>{"hint", "energie"}));

    // The first player's bag, shop, gold times and finished state must be gone at the sign-out
    // itself, not when the next player's answers replace them.
    manager_->GotoLogin(true);
    EXPECT_TRUE(BagIds().empty());
    EXPECT_FALSE(Store()._shopItems);
    EXPECT_EQ(Store()._freeGold.next_time, "");
    EXPECT_FALSE(manager_->SequenceDone());

    // The second account's bag comes late: the wait is for it, not for any bag.
    backend_.Reply("/api/userBag",
                   {200, BagOf({"undo"}), "application/json", std::chrono::milliseconds(300)});
    SignIn("1002");
    Frame();
    // The 300 ms delay keeps the new bag out at this point. A finished state here would mean that
    // something left from the first account had ended the wait.
    EXPECT_FALSE(manager_->SequenceDone());
    ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
    EXPECT_EQ(BagIds(), (std::vector<std::string>{"undo"}));
}

TEST_F(LifecycleTest, SignOutCancelsTheRunningSequence) {
    // The delay keeps the bag in flight while the player signs out, as no frame runs between
    // SignIn and GotoLogin.
    backend_.Reply("/api/userBag",
                   {200, BagOf({"hint"}), "application/json", std::chrono::milliseconds(200)});
    SignIn("1001");
    // The number is compared just for a change: a new value tells answers of the cancelled run
    // from those of the current one.
    const std::uint64_t first = manager_->Generation();
    manager_->GotoLogin(false);
    EXPECT_NE(manager_->Generation(), first);
    EXPECT_FALSE(manager_->SequenceRunning());
    // The late bag of the signed-out player is not applied and nothing goes on.
    for (int i = 0; i < 40; ++i)
        Frame();
    // Longer than the 30-second wait for the bag, so a timer left over from the cancelled sequence
    // would fire and show the failure toast checked below.
    Seconds(31);
    EXPECT_TRUE(BagIds().empty());
    EXPECT_FALSE(ToastShows("50_PopupContents/SI_FAIL"));
    const std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "freeGoldCheck"), 0);
    // Credentials the player did not ask to forget stay.
    EXPECT_EQ(Store()._setting.signinType, ToInt(SigninType::GUEST));
}

TEST_F(LifecycleTest, AbsenceOnTheLoopClock) {
    struct Case {
        double away;
        bool signedOut;
        bool playtimeRestarted;
    };
    // The first two rows bracket the ten-minute limit: 599 s away changes nothing and 601 s signs
    // the player out. The playtime task goes on at 601 s but starts again at 901 s, so it has a
    // longer limit of its own.
    for (const Case c : {Case{599, false, false}, Case{601, true, false}, Case{901, true, true}}) {
        SCOPED_TRACE(c.away);
        Start();
        SignIn("1001");
        ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
        // One full step brings the count to 1, so that afterwards 0 means a restart and 1 means
        // the task was kept.
        Seconds(ThisGameManager::PLAYTIME_STEP_SECONDS + 1);
        ASSERT_EQ(manager_->PlaytimeCount(), 1);

        app_->Loop().Pause();
        EXPECT_TRUE(manager_->lastTimePause.has_value());
        // The clock moves while the loop is paused and no frame runs, so the absence can be known
        // just from the times of the pause and the resume.
        app_->Clock().Advance(c.away);
        app_->Loop().Resume();
        app_->Step();
        EXPECT_EQ(Store()._signinType == SigninType::NONE, c.signedOut);
        EXPECT_EQ(ToastShows("50_PopupContents/SYS_ERROR_DISCONNECT"), c.signedOut);
        EXPECT_EQ(manager_->PlaytimeCount(), c.playtimeRestarted ? 0 : 1);
        EXPECT_TRUE(manager_->PlaytimeRunning());
        // The remembered sign-in survives an idle sign-out.
        EXPECT_EQ(Store()._setting.signinType, ToInt(SigninType::GUEST));
        // Cleared by the resume, so that the next pause schedules again.
        EXPECT_FALSE(manager_->isCreateSystemNotify);
    }
}

// 700 seconds is past the sign-out limit, but Start left nobody signed in, so there must be no
// disconnect message.
TEST_F(LifecycleTest, AbsenceOfAPlayerNotSignedInSignsNothingOut) {
    app_->Loop().Pause();
    app_->Clock().Advance(700);
    app_->Loop().Resume();
    app_->Step();
    EXPECT_FALSE(ToastShows("50_PopupContents/SYS_ERROR_DISCONNECT"));
    // A resume without a pause does nothing.
    app_->Loop().Resume();
    EXPECT_FALSE(manager_->lastTimePause);
}

TEST_F(LifecycleTest, PauseSchedulesOnceFromServerTime) {
    Store()._gameConfig.systemNotifies = {
        {"freegold", "NOTI_GOLD", "", "NOTI_GOLD_TEXT", 0},
        {"freeheart", "NOTI_HEART", "", "NOTI_HEART_TEXT", 0},
    };
    SignIn("1001");
    ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
    // The bar would hold the timers; here the test sets what "freeGoldCheck" said: gold in
    // 100 s, energy in 800 s of server time.
    Store()._freeGold.time_server = "2027-01-01 07:00:00";
    // The entries' keys tie them to these two times. Both times lie after the server time, so both
    // reminders are still due.
    Store()._freeGold.next_time = "2027-01-01 07:01:40";
    Store()._freeGold.next_time_tim = "2027-01-01 07:13:20";

    app_->Loop().Pause();
    EXPECT_TRUE(manager_->isCreateSystemNotify);
    app_->Loop().Resume();
    EXPECT_FALSE(manager_->isCreateSystemNotify);
    // The second pause has to schedule again because the resume cleared the flag.
    app_->Loop().Pause();
    manager_->ScheduleSystemNotify();  // a second call in the same absence does nothing
    // The headless run keeps its scheduled reminders in this file, so the test reads back what was
    // really stored.
    auto file = world_->Data().Read("notifications.json");
    ASSERT_TRUE(file);
    EXPECT_NE(file.data->find("NOTI_GOLD"), std::string::npos) << *file.data;
    EXPECT_NE(file.data->find("NOTI_HEART"), std::string::npos) << *file.data;
}

// The first missing point comes at the record's next time, or a full interval from now if it gives
// none, and each further point takes 1800 s. With 3 of 5 that is 600 + 1800 = 2400 s, or 2 * 1800
// = 3600 s without a next time. A full or overfull store gives 0, never a negative wait.
TEST_F(LifecycleTest, EnergyFullFromTheRecordAndServerTime) {
    Store()._gameConfig.maxHeart = 5;
    Store()._gameConfig.timeAddHeart = 1800;
    SignIn("1001");
    ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
    struct Case {
        int energy;
        const char* nextTime;  // the record says the next point comes then (server time 07:00:00)
        double full;
    };
    for (const Case c :
         {Case{3, "2027-01-01 07:10:00", 600 + 1800}, Case{3, "", 2 * 1800},
          Case{4, "2027-01-01 07:10:00", 600}, Case{5, "2027-01-01 07:10:00", 0}, Case{9, "", 0}}) {
        const std::string record =
            std::string(R"({"puzzle_energie":)") + std::to_string(c.energy) +
            R"(,"time_config":1800,"time_server":"2027-01-01 07:00:00","next_time":")" + c.nextTime + "\"}";
        // The record is raised as if it had arrived, without a request, so each row replaces the
        // energy state at once.
        world_->Web().RaiseWebServiceResponse("vexaEnergie", NxSdk::WebService::NxWebServiceStatus::OK,
                                              record, "");
        // The server time the record arrived at (the store's clock runs on while a slow run goes).
        const DateTime now = Store()._items.timeServer;
        EXPECT_DOUBLE_EQ(manager_->SecondsUntilEnergyFull(now), c.full) << c.energy << " " << c.nextTime;
        // Five minutes later the first point is that much nearer.
        if (*c.nextTime && c.full > 300) {
            // The wait shrinks with the clock because the next point has a fixed time: 2400
            // becomes 2100 and 600 becomes 300. Rows without a next time are left out, as theirs
            // is counted from the moment of asking.
            EXPECT_DOUBLE_EQ(manager_->SecondsUntilEnergyFull(AddSeconds(now, 300)), c.full - 300);
        }
    }
}

TEST_F(LifecycleTest, LinkAndNotificationActionsOpenTheirScreensAfterTheSequence) {
    struct Case {
        const char* name;
        std::optional<std::string> link;
        std::optional<std::string> notification;
        const char* opens;  // null: nothing opens
    };
    // A link's data is an action number, a plus sign and a parameter. In "10+p%2B7" the first plus
    // separates and the encoded one belongs to the parameter, which gives action 10 with "p+7".
    // The puzzle action needs its parameter, while the shop action works with an empty one.
    const Case cases[] = {
        {"shop link", "https://vexaquz.example/?data=9+", std::nullopt, ThisGameManager::KEY_SHOP},
        {"puzzle link", "https://vexaquz.example/?data=10+p%2B7", std::nullopt,
         ThisGameManager::KEY_GAME_PUZZLE},
        {"puzzle link without an id", "https://vexaquz.example/?data=10+", std::nullopt, nullptr},
        {"shop notification", std::nullopt, R"({"key":"freegold","action":9,"param":""})",
         ThisGameManager::KEY_SHOP},
        {"daily notification", std::nullopt, R"({"key":"daily_1","action":-1,"param":""})", nullptr},
        {"garbage notification", std::nullopt, "{not json", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppOptions options;
        options.link = c.link;
        options.notificationData = c.notification;
        // Links and notifications reach the app as start options, so each case needs a world of
        // its own.
        Start(options);
        Frame();
        // The sign-in screen has put the main menu under the bar before the sequence.
        MenuBarController::Instance()->OpenTabMainMenu();
        SignIn("1001");
        // Not before the sequence is done.
        for (int i = 0; i < 3; ++i)
            Frame();
        // A screen opened earlier would appear while the player's data is still being loaded.
        EXPECT_FALSE(Layers().IsLayerExisted(ThisGameManager::KEY_SHOP));
        ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
        Frame();
        for (const char* key : {ThisGameManager::KEY_SHOP, ThisGameManager::KEY_GAME_PUZZLE})
            EXPECT_EQ(Layers().IsLayerExisted(key), c.opens && std::string(c.opens) == key) << key;
        if (c.opens && std::string(c.opens) == ThisGameManager::KEY_GAME_PUZZLE) {
            // The id is passed to the puzzle screen through static fields, which keep their values
            // between cases, so they are checked just where this case set them.
            EXPECT_EQ(PuzzleSelection::_puzzleId, "p+7");
            EXPECT_FALSE(PuzzleSelection::_isDaily);
        }
        // The action is used up even when it opened nothing, so an unusable one cannot come back
        // after a later sign-in.
        EXPECT_FALSE(manager_->PendingAction());
        Layers().HideAllLayer();
    }
}

TEST_F(LifecycleTest, QuitSchedulesAndStopsThePlaytime) {
    Store()._gameConfig.systemNotifies = {{"daily_1", "NOTI_DAILY", "", "NOTI_DAILY_TEXT", 0}};
    // No frame is run after this call, so the scheduling and the stop have to happen within the
    // request itself.
    app_->Loop().RequestQuit();
    EXPECT_TRUE(manager_->isCreateSystemNotify);
    EXPECT_FALSE(manager_->PlaytimeRunning());
    auto file = world_->Data().Read("notifications.json");
    ASSERT_TRUE(file);
    EXPECT_NE(file.data->find("NOTI_DAILY"), std::string::npos);
}

TEST_F(LifecycleTest, OnlyAWatchedGiftVideoClaimsTheGift) {
    SignIn("1001");
    ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
    Frame();  // the sequence's last request reaches the backend
    // Drops the sequence's own requests, so that the lists below hold just what a video caused.
    backend_.Clear();
    struct Case {
        const char* code;
        bool rewarded;
        const char* sent;  // null: nothing
    };
    // Two things must hold before a gift is claimed: the video was watched to its reward, and its
    // code is that of a gift. The first row fails the one and the second row the other.
    for (const Case c : {Case{"freegold", false, nullptr}, Case{"freefzhint", true, nullptr},
                         Case{"freegold", true, "freeGold"}, Case{"freeheart", true, "freeHeart"}}) {
        world_->Ads().OnAdsResponse.Emit(c.code, c.rewarded);
        Frame();
        // A request sent during the first frame is waited for at the start of this one, so it is
        // on record before the comparison.
        Frame();
        std::vector<std::string> expected;
        if (c.sent) expected.push_back(c.sent);
        EXPECT_EQ(Paths(), expected) << c.code << " " << c.rewarded;
        backend_.Clear();
    }
}

TEST_F(LifecycleTest, DailyRewardPopupOnlyOverTheMainMenu) {
    // The popup depends on the main menu being shown, which SignIn leaves out, so the test opens
    // it here.
    Layers().ShowLayer(ThisGameManager::KEY_MAIN_MENU);
    SignIn("1001");
    ASSERT_TRUE(FramesUntil([&] { return manager_->SequenceDone(); }));
    // The answer to the daily check may come after the sequence counts as done, hence the extra
    // frames.
    ASSERT_TRUE(
        FramesUntil([&] { return Layers().IsLayerExisted(ThisGameManager::KEY_EVENT_DAILY_REWARD); }, 60));

    // After a sign-out the same answer opens nothing over the sign-in screen.
    manager_->GotoLogin(false);
    Frame();
    // Raised directly because a signed-out player sends no such request; it stands for an answer
    // that comes late. The check below also requires that the popup opened earlier was closed by
    // the sign-out.
    world_->Web().RaiseWebServiceResponse("eventDailyRewardCheck", NxSdk::WebService::NxWebServiceStatus::OK,
                                          R"({"item":"1-1","current":0,"received":false})", "");
    EXPECT_FALSE(Layers().IsLayerExisted(ThisGameManager::KEY_EVENT_DAILY_REWARD));
}

}  // namespace
}  // namespace vexaquz
