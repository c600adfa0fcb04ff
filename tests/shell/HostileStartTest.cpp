// Start-up against a storage that answers badly: an answer that cannot start the game counts as
// an outage, so the cached copy starts it and stays as it was; without a copy the reload popup
// opens and a later good answer gets through.

#include <gmock/gmock.h>

#include "shell/StartupFixture.h"
#include "support/HostileStorage.h"
#include "support/PeakMemory.h"

namespace {

using shelltest::DocSpec;
using Stop = vexaquz::SceneStart::Stop;

struct HostileStartTest : shelltest::StartupFixture {
    HostileStartTest() { urlVersion = hostile.VersionUrl(); }
    vxtest::HostileStorage hostile;
};

TEST_F(HostileStartTest, AnUnusableAnswerLeavesTheGoodCacheAndStartsFromIt) {
    const std::string cached = Doc({.linkApi = "http://cached.example/api/"});
    const std::string good = Doc({});
    vx::Json noBundles = vx::ParseJson(good).value.value();
    noBundles["assetConfig"]["assets"] = vx::Json::array();
    vx::Json fileLink = vx::ParseJson(good).value.value();
    fileLink["assetConfig"]["link"] = "file:///etc";
    // Well-formed and otherwise usable, but over the 1 MB a document may have.
    vx::Json padded = vx::ParseJson(good).value.value();
    padded["padding"] = std::string(vx::JSON_DOCUMENT_LIMIT, ' ');
    struct Case {
        const char* what;
        vxtest::HostileAnswer answer;
    };
    const std::vector<Case> cases = {
        {"captive portal",
         {.body = "<html><body>Sign in to the hotel Wi-Fi</body></html>", .contentType = "text/html"}},
        {"truncated", {.body = good.substr(0, good.size() / 2)}},
        {"wrongly typed", {.body = R"({"android": {"version": 7}, "assetConfig": {"link": 1}})"}},
        {"empty object", {.body = "{}"}},
        {"no bundles", {.body = vx::DumpJson(noBundles)}},
        {"not an http link", {.body = vx::DumpJson(fileLink)}},
        {"arrays 100,000 deep", {.body = vxtest::DeepJson(100'000)}},
        {"objects 100,000 deep", {.body = vxtest::DeepJson(100'000, '{')}},
        {"redirect without Location", {.status = 302, .body = good}},
        {"over 1 MB", {.body = vx::DumpJson(padded)}},
        {"gzip of 200 MB",
         {.body = vxtest::GzipZeros(size_t{200} << 20), .headers = {{"Content-Encoding", "gzip"}}}},
    };
    // A first start with a good answer, so that what every start needs once (the main scene's
    // fonts and textures) is not counted as growth of the cases below.
    hostile.Answer("/version.json", {.body = good});
    Start();
    ASSERT_TRUE(StepUntil([&] { return InMainScene(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(data.Write(vexaquz::SVersionConfig::VERSION_CACHE_FILE, cached));
        web.SetDomain(API_LIST_DOMAIN);
        hostile.Answer("/version.json", c.answer);
        vxtest::PeakMemory peak;
        const bool measured = peak.ResetPeak();
        Start();
        ASSERT_TRUE(StepUntil([&] { return !InMainScene(); }));
        ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
        EXPECT_TRUE(stops.empty()) << stops.front().text;
        EXPECT_TRUE(InMainScene());
        EXPECT_EQ(web.Domain(), "http://cached.example/api/");
        EXPECT_EQ(CachedDocument(), cached);
        if (measured) {
            EXPECT_LT(peak.PeakGrowthMb(), 50.0);
        }
        stops.clear();
    }
    // A usable answer replaces the copy.
    hostile.Answer("/version.json", {.body = Doc({.linkApi = "http://fresh.example/api/"})});
    Start();
    ASSERT_TRUE(StepUntil([&] { return !InMainScene(); }));
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    EXPECT_TRUE(InMainScene());
    EXPECT_EQ(web.Domain(), "http://fresh.example/api/");
    EXPECT_EQ(CachedDocument(), Doc({.linkApi = "http://fresh.example/api/"}));
}

TEST_F(HostileStartTest, WithoutACacheADeepDocumentOpensReloadAndTheNextGoodAnswerStarts) {
    hostile.Answer("/version.json", {.body = vxtest::DeepJson(100'000)});
    Start();
    ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].kind, Stop::Kind::Reload);
    EXPECT_TRUE(CachedDocument().empty());

    const std::string good = Doc({});
    hostile.Answer("/version.json", {.body = good});
    PressOk();
    ASSERT_TRUE(StepUntil([&] { return InMainScene(); }));
    EXPECT_EQ(CachedDocument(), good);
}

TEST_F(HostileStartTest, ADeepOrOversizedCacheIsNoCache) {
    for (const std::string& copy :
         {vxtest::DeepJson(100'000), Doc({}) + std::string(vx::JSON_DOCUMENT_LIMIT, ' ')}) {
        ASSERT_TRUE(data.Write(vexaquz::SVersionConfig::VERSION_CACHE_FILE, copy));
        urlVersion = UNREACHABLE;
        stops.clear();
        Start();
        ASSERT_TRUE(StepUntil([&] { return StoppedOrMain(); }));
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].kind, Stop::Kind::Reload);
    }
}

}  // namespace
