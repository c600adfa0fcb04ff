/*
 * Checks that what the SDK reports (its dependency check, deep links, push tokens and short links)
 * reaches its receivers once, on the right thread, and not after they are gone. NxCloudInitializer
 * shares one check among all its callers, and NxCloudManager uses the outcome to turn analytics
 * on, through a main loop frame when the report comes from another thread. A deferred SDK double
 * keeps the callbacks so that a test can answer late, from a worker or out of order. Much of the
 * state is static, so the fixture resets it around every test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/NxAnalytics.h"
#include "common/NxCloudInitializer.h"
#include "common/NxCloudManager.h"
#include "platform/services/OfflineAnalytics.h"
#include "runtime/JsonRecord.h"
#include "runtime/MainLoop.h"
#include "runtime/VirtualClock.h"
#include "runtime/services/testing/FakeServices.h"
#include "support/TempDir.h"

using NxSdk::NxCloudInitializer;
using NxSdk::NxCloudManager;
using NxSdk::NxDependencyStatus;

namespace {

// An SDK whose dependency check and short links answer only when the test says so.
struct DeferredSdk : vx::testing::FakeAnalytics {
    // Holds the latest check's callback. Tests copy it before running it on a worker or after a
    // reset.
    std::function<void(bool)> check;
    int checksStarted = 0;
    // Kept in the order of the requests, so that a test can answer an older request after a newer
    // one was made.
    std::vector<std::function<void(std::optional<std::string>)>> links;

    void CheckDependencies(std::function<void(bool)> done) override {
        ++checksStarted;
        check = std::move(done);
    }
    void CreateShortLink(const std::string&, std::function<void(std::optional<std::string>)> done) override {
        links.push_back(std::move(done));
    }
};

class NxCloudTest : public ::testing::Test {
protected:
    // Reset on both sides: before, so that nothing left by earlier code counts, and after, so that
    // no callback or outcome reaches the next test.
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }
    static void Fresh() {
        NxCloudInitializer::Reset();
        NxCloudManager::_messageToken.clear();
        NxCloudManager::_dynamicAction.clear();
    }
    // The loop is built on the clock, so the clock has to be declared first.
    vx::VirtualClock clock;
    vx::MainLoop loop{clock};
};

TEST_F(NxCloudTest, InitializerServesCallersBeforeAndAfterAWorkerThreadCompletes) {
    DeferredSdk sdk;
    // The callbacks run on the worker and on the main thread at the same time, so the list they
    // share needs a lock.
    std::mutex seenLock;
    std::vector<std::pair<int, std::thread::id>> seen;  // (caller, thread it ran on)
    std::atomic<int> calls{0};
    auto method = [&](int caller) {
        // The caller number is captured by value because the outer lambda's parameter is gone by
        // the time the callback runs; the other variables belong to the test and outlive it.
        return [&, caller](NxDependencyStatus status) {
            EXPECT_EQ(status, NxDependencyStatus::Available);
            std::lock_guard guard(seenLock);
            seen.emplace_back(caller, std::this_thread::get_id());
            ++calls;
        };
    };

    for (int i = 0; i < 3; ++i)
        NxCloudInitializer::Initialize(sdk, method(i));
    EXPECT_EQ(sdk.checksStarted, 1);  // one check serves every waiting caller
    EXPECT_EQ(NxCloudInitializer::Waiting(), 3u);
    EXPECT_FALSE(NxCloudInitializer::Initialized());
    EXPECT_EQ(calls.load(), 0);

    // The completion races with callers arriving on the main thread: each is served exactly once,
    // either from the waiting list or at once.
    std::thread worker([done = sdk.check] { done(true); });
    std::thread::id workerId = worker.get_id();
    // Callers 3 to 199 may be served on either thread, depending on who wins, so they are checked
    // for being served once and not for where.
    for (int i = 3; i < 200; ++i)
        NxCloudInitializer::Initialize(sdk, method(i));
    worker.join();
    // After the join the outcome is known for certain, so caller 200 is served before Initialize
    // returns. It is therefore the last one in the list, and the total is 201, from 0 to 200.
    NxCloudInitializer::Initialize(sdk, method(200));

    EXPECT_EQ(calls.load(), 201);
    EXPECT_EQ(sdk.checksStarted, 1);
    EXPECT_TRUE(NxCloudInitializer::Initialized());
    EXPECT_EQ(NxCloudInitializer::DependencyStatus(), NxDependencyStatus::Available);
    EXPECT_EQ(NxCloudInitializer::Waiting(), 0u);
    std::vector<int> count(201, 0);
    for (const auto& [caller, thread] : seen) {
        ++count.at(caller);
        if (caller < 3) {
            EXPECT_EQ(thread, workerId) << caller;  // waited: ran on the worker
        }
    }
    EXPECT_EQ(seen.back().first, 200);
    EXPECT_EQ(seen.back().second, std::this_thread::get_id());  // known outcome: at once, here
    for (int c : count)
        EXPECT_EQ(c, 1);
}

TEST_F(NxCloudTest, InitializerCallbacksMayReenterAndMayThrow) {
    vx::testing::FakeAnalytics sdk;  // answers at once, on this thread
    int inner = 0;
    // The exception must stay inside the initializer: if it came out of this call the test would
    // end here, and the callers after it have to be served as usual.
    NxCloudInitializer::Initialize(sdk,
                                   [&](NxDependencyStatus) { throw std::runtime_error("listener bug"); });
    NxCloudInitializer::Initialize(sdk, [&](NxDependencyStatus) {
        // A callback that calls Initialize again would hang if callbacks were run while holding a
        // lock that the call needs.
        NxCloudInitializer::Initialize(sdk, [&](NxDependencyStatus s) {
            EXPECT_EQ(s, NxDependencyStatus::Available);
            ++inner;
        });
    });
    EXPECT_EQ(inner, 1);

    // A check still running when the run is reset completes into nothing.
    NxCloudInitializer::Reset();
    DeferredSdk late;
    int called = 0;
    NxCloudInitializer::Initialize(late, [&](NxDependencyStatus) { ++called; });
    // Copied before the reset, to play a check that answers after its run has ended. It must
    // neither call the old caller nor store an outcome for the new run.
    auto stale = late.check;
    NxCloudInitializer::Reset();
    stale(false);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(NxCloudInitializer::Initialized());
}

TEST_F(NxCloudTest, AnalyticsTurnsOnOnTheMainLoopAfterAWorkerReportsAvailable) {
    DeferredSdk sdk;
    NxCloudManager cloud(sdk, loop);
    EXPECT_EQ(NxCloudManager::Instance(), &cloud);
    EXPECT_FALSE(cloud.analytics.isInitialized);
    cloud.analytics.LogEvent("too_early");

    // Joining first makes the next check meaningful: the report has fully arrived, and analytics
    // is still off because no frame has run.
    std::thread([done = sdk.check] { done(true); }).join();
    EXPECT_FALSE(cloud.analytics.isInitialized);  // not touched from the worker
    loop.Frame();
    EXPECT_TRUE(cloud.analytics.isInitialized);
    EXPECT_TRUE(cloud.readyToInitialize);
    cloud.analytics.LogEvent("on_time");
    // A single event shows that the one logged before the SDK was ready was dropped and not held
    // back for later.
    ASSERT_EQ(sdk.events.size(), 1u);
    EXPECT_EQ(sdk.events[0].first, "on_time");
}

TEST_F(NxCloudTest, UnavailableSdkKeepsAnalyticsOff) {
    DeferredSdk sdk;
    {
        NxCloudManager cloud(sdk, loop);
        sdk.check(false);  // on the main thread: applied at once
        EXPECT_FALSE(cloud.analytics.isInitialized);
        EXPECT_FALSE(cloud.readyToInitialize);
    }
    // A later manager of the same run gets the stored outcome at once.
    vx::testing::FakeAnalytics other;
    NxCloudManager again(other, loop);
    EXPECT_FALSE(again.analytics.isInitialized);
}

TEST_F(NxCloudTest, AReportArrivingAfterTheManagerIsGoneIsDropped) {
    DeferredSdk sdk;
    auto cloud = std::make_unique<NxCloudManager>(sdk, loop);
    cloud.reset();
    EXPECT_EQ(NxCloudManager::Instance(), nullptr);
    // The SDK still holds the callback of a manager that no longer exists. Neither the worker's
    // call nor the following frame may touch it.
    std::thread([done = sdk.check] { done(true); }).join();
    loop.Frame();
    EXPECT_FALSE(sdk.pushHandler);  // unsubscribed
    EXPECT_FALSE(sdk.linkHandler);
}

TEST_F(NxCloudTest, TheSameDeepLinkTwiceRunsTheHandlerOnce) {
    vx::testing::FakeAnalytics sdk;
    NxCloudManager cloud(sdk, loop);
    std::vector<std::string> handled;
    // The link can be read from _dynamicAction while the handler runs; afterwards the field is
    // empty again.
    cloud.OnDynamicLinkRecieved = [&] { handled.push_back(NxCloudManager::_dynamicAction); };
    ASSERT_TRUE(sdk.linkHandler);

    sdk.linkHandler("https://vexaquz.test/?data=10+abc");
    sdk.linkHandler("https://vexaquz.test/?data=10+abc");
    EXPECT_EQ(NxCloudManager::_dynamicAction, "");
    sdk.linkHandler("https://vexaquz.test/?data=9+");
    sdk.linkHandler("https://vexaquz.test/?data=9+");
    sdk.linkHandler("");
    // Five calls lead to two runs: each repeat equals the link remembered in cacheDynamicLink, and
    // the empty link is ignored without replacing it.
    EXPECT_EQ(handled, (std::vector<std::string>{"https://vexaquz.test/?data=10+abc",
                                                 "https://vexaquz.test/?data=9+"}));
    EXPECT_EQ(cloud.cacheDynamicLink, "https://vexaquz.test/?data=9+");

    sdk.pushHandler("token-123");
    EXPECT_EQ(NxCloudManager::_messageToken, "token-123");
}

TEST_F(NxCloudTest, ASecondManagerStaysInert) {
    vx::testing::FakeAnalytics sdk;
    NxCloudManager first(sdk, loop);
    vx::testing::FakeAnalytics otherSdk;
    // The first manager keeps its place as the instance. The second does not subscribe to its own
    // SDK, and its analytics stays off although that SDK is ready to answer.
    NxCloudManager second(otherSdk, loop);
    EXPECT_TRUE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(NxCloudManager::Instance(), &first);
    EXPECT_FALSE(otherSdk.linkHandler);
    EXPECT_TRUE(first.analytics.isInitialized);
    EXPECT_FALSE(second.analytics.Enabled());
}

TEST_F(NxCloudTest, ShortLinkResultIsPendingThenTheLinkOrNull) {
    DeferredSdk sdk;
    NxCloudManager cloud(sdk, loop);
    auto& link = cloud.dynamicLink;

    link.CreateShortLink("https://vexaquz.test/?data=10+first");
    // An empty result means that the answer is still awaited; a failed request gives the text
    // "null" instead, so the two can be told apart.
    EXPECT_EQ(link.Result(), "");
    link.CreateShortLink("https://vexaquz.test/?data=10+second");
    ASSERT_EQ(sdk.links.size(), 2u);
    // A newer request makes the older one void, so its late answer must not appear as the result
    // for the second link.
    sdk.links[0]("https://s.test/old");  // answer to the earlier request
    EXPECT_EQ(link.Result(), "");
    sdk.links[1]("https://s.test/new");
    EXPECT_EQ(link.Result(), "https://s.test/new");

    link.CreateShortLink("https://vexaquz.test/");
    sdk.links[2](std::nullopt);
    EXPECT_EQ(link.Result(), "null");
}

// The desktop SDK stand-in end to end: the link the app was started with opens once, and what
// analytics sends lands in the developer's JSON-lines log.
TEST_F(NxCloudTest, DesktopSdkHandsOverTheLaunchLinkAndLogsWhatIsSent) {
    vxtest::TempDir dir;
    vx::DataFolder folder(dir / "data");
    vx::OfflineAnalytics sdk(folder, std::string("https://vexaquz.test/?data=10+p7"));
    NxCloudManager cloud(sdk, loop);
    int opened = 0;
    cloud.OnDynamicLinkRecieved = [&] {
        ++opened;
        EXPECT_EQ(NxCloudManager::_dynamicAction, "https://vexaquz.test/?data=10+p7");
    };
    NxSdk::NxAnalytics::Attach({&cloud.analytics, &sdk, &folder, "android-store", "1.0.0"});
    NxSdk::NxAnalytics::Init();
    NxSdk::NxAnalytics::TrackFirst("first_rename");  // before the check: web hit only

    // Three polls are enough for both the check and the launch link to be answered, and the
    // further ones must not open the link again.
    for (int i = 0; i < 3; ++i)
        sdk.Poll();  // the app polls the SDK once per frame
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(cloud.analytics.isInitialized);
    NxSdk::NxAnalytics::TrackIntParam("moves", "count", 12);
    // The SDK, the folder and the manager are locals of this test, so NxAnalytics has to let go of
    // them before they go out of scope.
    NxSdk::NxAnalytics::Detach();

    auto log = folder.Read(vx::OfflineAnalytics::FILE_NAME);
    ASSERT_TRUE(log);
    std::vector<vx::Json> lines;
    std::size_t start = 0;
    // Cuts the log at each newline and parses every piece on its own, so a record that is not
    // complete JSON on one line fails here.
    for (std::size_t end; (end = log.data->find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(*vx::ParseJson(log.data->substr(start, end - start)));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "hit");
    EXPECT_EQ(lines[0]["category"], "first");
    EXPECT_EQ(lines[0]["action"], "first_rename");
    EXPECT_EQ(lines[0]["value"], -1);
    // For one tracked number the event is logged before its web hit. The first-time call added a
    // single line because it was made before the check was answered, which gives three lines in
    // all.
    EXPECT_EQ(lines[1]["kind"], "event");
    EXPECT_EQ(lines[1]["name"], "moves");
    EXPECT_EQ(lines[1]["params"]["count"], 12);
    EXPECT_EQ(lines[2]["category"], "numberparam");
    EXPECT_EQ(lines[2]["label"], "count");
    EXPECT_EQ(lines[2]["value"], 12);
}

}  // namespace
