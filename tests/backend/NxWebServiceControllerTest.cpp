#include "backend/NxWebServiceController.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "backend/RecordingBackend.h"
#include "runtime/VirtualClock.h"

using namespace std::chrono_literals;
using NxSdk::WebService::NxWebServiceController;
using NxSdk::WebService::NxWebServiceStatus;

namespace {

struct Outcome {
    std::string code;
    NxWebServiceStatus status;
    std::string data;
    std::string baseData;
};

class NxWebServiceControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller.SetTimeOut(3s);
        ASSERT_TRUE(controller.LoadApiList(ApiList()));
        listening = controller.AddListener([this](const std::string& code, NxWebServiceStatus status,
                                                  const std::string& data, const std::string& baseData) {
            outcomes.push_back({code, status, data, baseData});
        });
        logoutConnection = controller.onLogout.Connect([this] { ++logouts; });
        lostConnection = controller.onLostInternetSoFar.Connect([this] { ++lostInternet; });
    }

    std::string ApiList() const {
        vx::Json doc = {{"domain", backend.Url("/")},
                        {"apis",
                         {{{"key", "a"}, {"value", "api/a"}},
                          {{"key", "b"}, {"value", "api/b"}},
                          {{"key", "abs"}, {"value", backend.Url("/elsewhere/abs")}}}}};
        return vx::DumpJson(doc);
    }

    // Sends one call and pumps until its outcome arrives.
    Outcome Get(const std::string& code, std::string_view query = {}, bool isData = true) {
        size_t before = outcomes.size();
        controller.SendGetRequest(code, query, isData);
        EXPECT_TRUE(vxtest::PumpUntil(http, [&] { return outcomes.size() > before; }));
        return outcomes.empty() ? Outcome{} : outcomes.back();
    }
    Outcome Post(const std::string& code, vx::HttpFields fields = {}, bool isData = true) {
        size_t before = outcomes.size();
        controller.SendPostRequest(code, std::move(fields), isData);
        EXPECT_TRUE(vxtest::PumpUntil(http, [&] { return outcomes.size() > before; }));
        return outcomes.empty() ? Outcome{} : outcomes.back();
    }
    Outcome Answer(const std::string& body, bool isData, const std::string& code = "a") {
        backend.Reply("/api/" + code, {200, body});
        return Get(code, {}, isData);
    }

    vxtest::RecordingBackend backend;
    vx::HttpClient http;
    vx::VirtualClock clock{1000};
    vxtest::RecordingPresenter presenter;
    NxWebServiceController controller{http, clock, &presenter};
    std::vector<Outcome> outcomes;
    vx::Connection listening;
    vx::Connection logoutConnection;
    vx::Connection lostConnection;
    int logouts = 0;
    int lostInternet = 0;
};

TEST_F(NxWebServiceControllerTest, AddressesFollowTheApiList) {
    Get("a", "?page=0");
    Post("b", {{"x", "1"}});
    Get("abs", "?q=1");
    Get("missing", "?page=3");
    Post("missing", {{"x", "1"}});

    auto requests = backend.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/api/a");
    EXPECT_EQ(requests[0].rawQuery, "?page=0");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/api/b");
    EXPECT_EQ(requests[1].rawQuery, "");
    // An absolute path is used unchanged, without the domain.
    EXPECT_EQ(requests[2].path, "/elsewhere/abs");
    EXPECT_EQ(requests[2].rawQuery, "?q=1");
    // A key missing from the list goes to the domain itself, and a GET loses its query text.
    EXPECT_EQ(requests[3].path, "/");
    EXPECT_EQ(requests[3].rawQuery, "");
    EXPECT_EQ(requests[4].method, "POST");
    EXPECT_EQ(requests[4].path, "/");
    EXPECT_EQ(requests[4].body, "x=1");
    for (const auto& r : requests)
        EXPECT_FALSE(r.hasExpect);
}

TEST_F(NxWebServiceControllerTest, TokenHeaderOnlyWhileSet) {
    Get("a");
    controller.SetToken("tok-123 as stored");
    Post("b");
    controller.SetToken("");
    Get("a");

    auto requests = backend.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].hasAuthorization);
    EXPECT_TRUE(requests[1].hasAuthorization);
    EXPECT_EQ(requests[1].authorization, "tok-123 as stored");  // no prefix added
    EXPECT_EQ(requests[1].body, "");                            // a POST without fields is empty
    EXPECT_FALSE(requests[2].hasAuthorization);
}

// The server words its refusals in the player's language: every request, GET or POST, relative or
// absolute, carries the code the source gives at sending time; none while there is no usable one.
TEST_F(NxWebServiceControllerTest, EveryRequestCarriesTheCurrentLanguage) {
    Get("a");
    std::string language = "vi";
    controller.SetLanguageSource([&language] { return language; });
    Get("a", "?page=0");
    Post("b", {{"x", "1"}});
    language = "zh-TW";
    controller.SetToken("tok");
    Get("abs");
    Post("missing");
    language = "";
    Get("a");
    language = "vi\r\nX-Injected: 1";  // a stored code is outside input too
    Get("a");

    const auto requests = backend.Requests();
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_FALSE(requests[0].hasAcceptLanguage);
    for (size_t i : {1u, 2u})
        EXPECT_EQ(requests[i].acceptLanguage, "vi") << i;
    for (size_t i : {3u, 4u}) {
        EXPECT_EQ(requests[i].acceptLanguage, "zh-TW") << i;
        EXPECT_EQ(requests[i].authorization, "tok") << i;
    }
    EXPECT_FALSE(requests[5].hasAcceptLanguage);
    EXPECT_FALSE(requests[6].hasAcceptLanguage);
}

TEST(NxWebServiceControllerCheckError, FirstMatchDecides) {
    struct Case {
        const char* body;
        NxWebServiceStatus status;
    };
    const Case cases[] = {
        {"", NxWebServiceStatus::SERVER_EXCEPTION},
        {"<!DOCTYPE html><html>Authorization has been denied for this request.</html>",
         NxWebServiceStatus::SERVER_EXCEPTION},
        {"<?xml version=\"1.0\"?><Error><Code>NoSuchKey</Code></Error>",
         NxWebServiceStatus::SERVER_EXCEPTION},
        {"<head><title>502</title></head>", NxWebServiceStatus::SERVER_EXCEPTION},
        {"<div>oops</div>", NxWebServiceStatus::SERVER_EXCEPTION},
        {R"({"Message":"Authorization has been denied for this request."})",
         NxWebServiceStatus::AUTHORIZATION_EXCEPTION},
        {R"({"Message":"Success","Data":{"id":"7"}})", NxWebServiceStatus::OK},
        {R"({"Message":"Captcha is wrong"})", NxWebServiceStatus::SERVER_EXCEPTION},
        {R"({"error":0,"msg":null,"data":"{}"})", NxWebServiceStatus::OK},
        {"plain text", NxWebServiceStatus::OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxWebServiceController::CheckError(c.body), c.status) << c.body;
}

TEST_F(NxWebServiceControllerTest, ClassifiedAnswersReachListenersWithTheirEffects) {
    // Account-service success without the envelope: the whole body as data and as baseData.
    const std::string success = R"({"Message":"Success","Data":{"CaptchaId":"c1"}})";
    Outcome o = Answer(success, false);
    EXPECT_EQ(o.status, NxWebServiceStatus::OK);
    EXPECT_EQ(o.data, success);
    EXPECT_EQ(o.baseData, success);
    EXPECT_EQ(presenter.hides, 0);

    // Any other account-service message: 101, loading hidden, no popup.
    o = Answer(R"({"Message":"Captcha is wrong"})", false);
    EXPECT_EQ(o.status, NxWebServiceStatus::SERVER_EXCEPTION);
    EXPECT_EQ(presenter.hides, 1);

    // An HTML page that also says authorization was denied is a page first: 101, no logout.
    o = Answer("<!DOCTYPE html><p>Authorization has been denied for this request.</p>", true);
    EXPECT_EQ(o.status, NxWebServiceStatus::SERVER_EXCEPTION);
    EXPECT_EQ(logouts, 0);
    EXPECT_EQ(presenter.hides, 2);

    // An empty body is 101 with empty data.
    o = Answer("", true);
    EXPECT_EQ(o.status, NxWebServiceStatus::SERVER_EXCEPTION);
    EXPECT_EQ(o.data, "");

    // The refused token: 100, loading hidden, every logout callback, still raised to listeners.
    const std::string denied = R"({"Message":"Authorization has been denied for this request."})";
    o = Answer(denied, true);
    EXPECT_EQ(o.status, NxWebServiceStatus::AUTHORIZATION_EXCEPTION);
    EXPECT_EQ(o.baseData, denied);
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(presenter.hides, 4);
    EXPECT_TRUE(presenter.popups.empty());
}

TEST_F(NxWebServiceControllerTest, EnvelopeOutcomes) {
    const std::string ok = R"({"error":0,"msg":null,"data":"{\"gold_money\":12}"})";
    Outcome o = Answer(ok, true);
    EXPECT_EQ(o.status, NxWebServiceStatus::OK);
    EXPECT_EQ(o.data, R"({"gold_money":12})");
    EXPECT_EQ(o.baseData, ok);

    // A call without payload may carry null or nothing as data.
    o = Answer(R"({"error":0,"msg":null,"data":null})", true);
    EXPECT_EQ(o.status, NxWebServiceStatus::OK);
    EXPECT_EQ(o.data, "");
    o = Answer(R"({"error":0})", true);
    EXPECT_EQ(o.status, NxWebServiceStatus::OK);
    EXPECT_EQ(o.data, "");
    // A number or a flag in place of the payload text is read as its text.
    for (const char* scalar : {"7", "-2.5", "true"}) {
        o = Answer(std::string(R"({"error":0,"data":)") + scalar + "}", true);
        EXPECT_EQ(o.status, NxWebServiceStatus::OK) << scalar;
        EXPECT_EQ(o.data, scalar);
    }

    // Without the envelope flag the same body is the data.
    o = Answer(ok, false);
    EXPECT_EQ(o.status, NxWebServiceStatus::OK);
    EXPECT_EQ(o.data, ok);
    EXPECT_TRUE(presenter.popups.empty());
    EXPECT_EQ(presenter.hides, 0);

    // A refusal: loading hidden, "ERROR" popup with the backend's message, status 2, body kept.
    const std::string refused = R"({"error":3,"msg":"NOT_ENOUGH_GOLD","data":""})";
    o = Answer(refused, true);
    EXPECT_EQ(o.status, NxWebServiceStatus::ERROR);
    EXPECT_EQ(o.data, refused);
    ASSERT_EQ(presenter.popups.size(), 1u);
    EXPECT_EQ(presenter.popups[0], (vxtest::Popup{"ERROR", "NOT_ENOUGH_GOLD", true}));
    EXPECT_EQ(presenter.hides, 1);

    // The same refusal for an ignored key: no popup, loading still hidden.
    controller.AddIgnoreCodes({"b"});
    o = Answer(refused, true, "b");
    EXPECT_EQ(o.status, NxWebServiceStatus::ERROR);
    EXPECT_EQ(presenter.popups.size(), 1u);
    EXPECT_EQ(presenter.hides, 2);

    // Unreadable envelopes: status 2, the body as data, nothing shown, loading untouched.
    const char* unreadable[] = {
        "not json at all",
        "null",
        "[1,2,3]",
        R"({"error":0,"msg":null,"data":{"gold_money":12}})",
        R"({"error":0,"data":[1]})",
        R"({"error":"0","data":""})",
        R"({"error":1.5,"data":""})",
        R"({"error":0,"msg":7,"data":""})",
    };
    for (const char* body : unreadable) {
        o = Answer(body, true);
        EXPECT_EQ(o.status, NxWebServiceStatus::ERROR) << body;
        EXPECT_EQ(o.data, body);
    }
    // A payload 100,000 arrays deep is refused before it is parsed (it overflowed the stack).
    const std::string deep =
        R"({"error":0,"data":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    o = Answer(deep, true);
    EXPECT_EQ(o.status, NxWebServiceStatus::ERROR);
    EXPECT_EQ(presenter.popups.size(), 1u);
    EXPECT_EQ(presenter.hides, 2);
}

TEST_F(NxWebServiceControllerTest, NetworkErrorsAndTheLostConnectionWindow) {
    backend.Reply("/api/a", {500, "boom"});
    backend.Reply("/api/b", {404, R"({"error":0,"data":""})"});
    backend.Reply("/api/ok", {200, R"({"error":0,"data":"x"})"});
    const vxtest::Popup unstable{"NOTIFICATION", "50_PopupContents/SYS_UNSTABLE_CONNECTION", true};

    // The first error only records the time: popup, status 102 with empty data.
    Outcome o = Get("a");
    EXPECT_EQ(o.status, NxWebServiceStatus::INTERNET_ERROR);
    EXPECT_EQ(o.data, "");
    EXPECT_EQ(o.baseData, "");
    ASSERT_EQ(presenter.popups.size(), 1u);
    EXPECT_EQ(presenter.popups[0], unstable);
    EXPECT_EQ(presenter.hides, 1);

    // An ignored key shows no popup but is still timed; successes clear nothing.
    controller.AddIgnoreCodes({"b"});
    clock.Advance(200);
    EXPECT_EQ(Post("b").status, NxWebServiceStatus::INTERNET_ERROR);
    EXPECT_EQ(presenter.popups.size(), 1u);
    ASSERT_TRUE(controller.LoadApiList(vx::DumpJson(vx::Json{{"domain", backend.Url("/")},
                                                             {"apis",
                                                              {{{"key", "a"}, {"value", "api/a"}},
                                                               {{"key", "b"}, {"value", "api/b"}},
                                                               {{"key", "ok"}, {"value", "api/ok"}}}}})));
    clock.Advance(99);
    EXPECT_EQ(Get("ok").status, NxWebServiceStatus::OK);

    // 301 seconds after the first error: the callbacks fire instead of the popup.
    clock.Advance(2);
    EXPECT_EQ(Get("a").status, NxWebServiceStatus::INTERNET_ERROR);
    EXPECT_EQ(lostInternet, 1);
    EXPECT_EQ(presenter.popups.size(), 1u);

    // That error is the new recorded time: within 300 s of it, the popup again.
    clock.Advance(300);
    Get("a");
    EXPECT_EQ(lostInternet, 1);
    EXPECT_EQ(presenter.popups.size(), 2u);
    clock.Advance(0.5);
    Get("a");
    EXPECT_EQ(lostInternet, 2);

    // After a reset the next error only records the time again.
    controller.ResetLastTimeInternetError();
    clock.Advance(1000);
    Get("a");
    EXPECT_EQ(lostInternet, 2);
    EXPECT_EQ(presenter.popups.size(), 3u);
}

TEST_F(NxWebServiceControllerTest, NoConnectionAndTimeOutRaiseOnce) {
    backend.Reply("/api/a", {200, R"({"error":0,"data":""})", "application/json", 1500ms});
    controller.SetTimeOut(200ms);
    Outcome o = Get("a");
    EXPECT_EQ(o.status, NxWebServiceStatus::INTERNET_ERROR);

    // A closed port: refused at once.
    vx::Json doc = {{"domain", "http://127.0.0.1:1/"}, {"apis", vx::Json::array()}};
    ASSERT_TRUE(controller.LoadApiList(vx::DumpJson(doc)));
    o = Get("a");
    EXPECT_EQ(o.status, NxWebServiceStatus::INTERNET_ERROR);

    // Nothing more arrives later.
    size_t count = outcomes.size();
    vxtest::PumpUntil(
        http, [] { return false; }, 1500ms);
    EXPECT_EQ(outcomes.size(), count);
    EXPECT_EQ(count, 2u);
}

TEST_F(NxWebServiceControllerTest, ApiListLoading) {
    // A second document drops every key of the first.
    vx::Json second = {{"domain", backend.Url("/v2/")}, {"apis", {{{"key", "c"}, {"value", "api/c"}}}}};
    ASSERT_TRUE(controller.LoadApiList(vx::DumpJson(second)));
    EXPECT_EQ(controller.Domain(), backend.Url("/v2/"));
    EXPECT_EQ(controller.ApiLists().size(), 1u);
    EXPECT_EQ(controller.BuildAddress("a", "?x=1", vx::HttpMethod::Get), backend.Url("/v2/"));
    EXPECT_EQ(controller.BuildAddress("c", "?x=1", vx::HttpMethod::Get), backend.Url("/v2/api/c?x=1"));
    EXPECT_EQ(controller.BuildAddress("c", "?x=1", vx::HttpMethod::Post), backend.Url("/v2/api/c"));

    // A repeated key stops loading there: domain replaced, the keys before it kept.
    vx::Json repeated = {{"domain", "https://backend.example/"},
                         {"apis",
                          {{{"key", "k1"}, {"value", "p1"}},
                           {{"key", "k2"}, {"value", "p2"}},
                           {{"key", "k1"}, {"value", "p3"}},
                           {{"key", "k4"}, {"value", "p4"}}}}};
    EXPECT_FALSE(controller.LoadApiList(vx::DumpJson(repeated)));
    EXPECT_EQ(controller.Domain(), "https://backend.example/");
    EXPECT_EQ(controller.ApiLists().size(), 2u);
    EXPECT_EQ(controller.ApiLists().at("k1"), "p1");
    EXPECT_EQ(controller.ApiLists().count("k4"), 0u);

    // A document that does not parse changes nothing.
    const char* garbage[] = {
        "", "{", "[]", R"({"domain":5})", R"({"apis":{"key":"a"}})", R"({"apis":[{"key":3}]})"};
    for (const char* text : garbage) {
        EXPECT_FALSE(controller.LoadApiList(text)) << text;
        EXPECT_EQ(controller.Domain(), "https://backend.example/");
        EXPECT_EQ(controller.ApiLists().size(), 2u);
    }
}

TEST_F(NxWebServiceControllerTest, ListenersAndOwnership) {
    // Every listener sees every outcome; one that throws does not stop the others.
    int second = 0;
    vx::Connection thrower =
        controller.AddListener([](const std::string&, NxWebServiceStatus, const std::string&,
                                  const std::string&) { throw std::runtime_error("listener bug"); });
    vx::Connection counter = controller.AddListener(
        [&](const std::string&, NxWebServiceStatus, const std::string&, const std::string&) { ++second; });
    Get("a");
    EXPECT_EQ(second, 1);

    // A listener removed while its call is in flight is not called for it.
    controller.SendGetRequest("a", {}, true);
    counter.Disconnect();
    size_t before = outcomes.size();
    ASSERT_TRUE(vxtest::PumpUntil(http, [&] { return outcomes.size() > before; }));
    EXPECT_EQ(second, 1);

    // Several in flight: each raises exactly once, under its own code.
    for (int i = 0; i < 8; ++i)
        controller.SendGetRequest(i % 2 ? "a" : "b", {}, true);
    before = outcomes.size();
    ASSERT_TRUE(vxtest::PumpUntil(http, [&] { return outcomes.size() >= before + 8; }));
    int as = 0;
    for (size_t i = before; i < outcomes.size(); ++i)
        as += outcomes[i].code == "a";
    EXPECT_EQ(as, 4);
}

TEST(NxWebServiceControllerLife, DestroyedControllerDeliversNothing) {
    vxtest::RecordingBackend backend;
    backend.DefaultReply({200, R"({"error":0,"data":""})", "application/json", 200ms});
    vx::HttpClient http;
    vx::VirtualClock clock;
    int heard = 0;
    {
        NxWebServiceController first(http, clock);
        NxWebServiceController second(http, clock);
        EXPECT_EQ(NxWebServiceController::Instance(), &first);
        first.SetDomain(backend.Url("/"));
        vx::Connection c = first.AddListener(
            [&](const std::string&, NxWebServiceStatus, const std::string&, const std::string&) { ++heard; });
        c.Release();
        first.SendGetRequest("x");
    }
    EXPECT_EQ(NxWebServiceController::Instance(), nullptr);
    vxtest::PumpUntil(
        http, [] { return false; }, 600ms);
    EXPECT_EQ(heard, 0);
}

}  // namespace
