/*
 * Tests how settings from flags, environment and a JSON file are combined and refused. Parse
 * handles the flags alone; Resolve then reads the file and the environment, after which the
 * accessors give the final values. The tests therefore expect malformed flags to fail in Parse,
 * and bad files or addresses to fail in Resolve. The last test runs the App itself, where such
 * refusals become the usage exit code.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppOptions.h"
#include "runtime/FileIo.h"
#include "support/TempDir.h"

namespace {

using vexaquz::AppOptions;

struct AppSettingsTest : ::testing::Test {
    vxtest::TempDir dir;
    std::map<std::string, std::string> env;
    // Looks names up in the fixture's map, so the real environment plays no part. The lambda holds
    // this and reads the map at call time; a name that is absent gives nullptr, as getenv does.
    AppOptions::GetEnv GetEnv() {
        return [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
    }
    // Every call rewrites the same file in the test's folder. The mode is set explicitly
    // afterwards because Resolve looks at it when the file holds a token; the default 0600 gives
    // no warning.
    std::string WriteConfig(const std::string& text, mode_t mode = 0600) {
        const std::string path = (dir / "vexaquz.json").string();
        EXPECT_TRUE(vx::WriteFileAtomic(path, text));
        ::chmod(path.c_str(), mode);
        return path;
    }
    // For arguments that must parse. A failure is reported and defaults are returned, so the test
    // can continue without an empty optional.
    static AppOptions Parsed(const std::vector<std::string>& args) {
        std::string error;
        auto o = AppOptions::Parse(args, &error);
        EXPECT_TRUE(o) << error;
        return o.value_or(AppOptions{});
    }
};

TEST_F(AppSettingsTest, FlagsWinOverTheEnvironmentWhichWinsOverTheFile) {
    const std::string config = WriteConfig(R"({
        "versionUrl": "https://cdn.example/version.json",
        "analysisUrl": "https://engine.example/analysis/xiangqi",
        "analysisToken": "from-file",
        "dataDir": "game-data",
        "size": "375x667",
        "lang": "en"
    })");
    // Nothing else given: the file decides; a relative folder is next to the file.
    AppOptions o = Parsed({"--config", config});
    std::string error, warning;
    ASSERT_TRUE(o.Resolve(GetEnv(), &error, &warning)) << error;
    EXPECT_EQ(o.VersionUrl(), "https://cdn.example/version.json");
    // The file's address has no final slash; the resolved one gains it.
    EXPECT_EQ(o.AnalysisUrl(), "https://engine.example/analysis/xiangqi/");
    EXPECT_EQ(o.AnalysisAuthorization(), "Bearer from-file");
    EXPECT_EQ(o.dataDir, dir / "game-data");
    EXPECT_EQ(o.width, 375);
    EXPECT_EQ(o.lang, "en");
    EXPECT_TRUE(warning.empty()) << warning;

    // The token now comes from the environment and the address and language from flags, each
    // beating a value that is still in the file.
    env[AppOptions::TOKEN_ENV] = "from-env";
    o = Parsed({"--config", config, "--version-url", "http://127.0.0.1:9/v.json", "--lang", "vi"});
    ASSERT_TRUE(o.Resolve(GetEnv(), &error)) << error;
    EXPECT_EQ(o.VersionUrl(), "http://127.0.0.1:9/v.json");
    EXPECT_EQ(o.AnalysisAuthorization(), "Bearer from-env");
    EXPECT_EQ(o.lang, "vi");

    // The environment token is still set, so this flag beats both other sources. Its value already
    // starts with "Bearer " and the prefix is not added twice, whereas "from-file" above became
    // "Bearer from-file".
    o = Parsed({"--config", config, "--analysis-token", "Bearer from-flag"});
    ASSERT_TRUE(o.Resolve(GetEnv(), &error)) << error;
    EXPECT_EQ(o.AnalysisAuthorization(), "Bearer from-flag");

    // No file, no environment: a local vexaquz-server, and no token.
    env.clear();
    o = Parsed({});
    ASSERT_TRUE(o.Resolve(GetEnv(), &error)) << error;
    EXPECT_EQ(o.VersionUrl(), "http://127.0.0.1:8640/storage/version.json");
    EXPECT_EQ(o.AnalysisUrl(), "http://127.0.0.1:8640/analysis/xiangqi/");
    EXPECT_EQ(o.AnalysisAuthorization(), "");
}

TEST_F(AppSettingsTest, ATokenInAFileOthersCanReadIsWarnedAbout) {
    std::string error, warning;
    AppOptions o = Parsed({"--config", WriteConfig(R"({"analysisToken": "t"})", 0644)});
    ASSERT_TRUE(o.Resolve(GetEnv(), &error, &warning)) << error;
    EXPECT_NE(warning.find("chmod 600"), std::string::npos) << warning;
    // The second file is just as readable but holds no token, which shows that the mode alone does
    // not cause the warning.
    warning.clear();
    o = Parsed({"--config", WriteConfig(R"({"versionUrl": "http://127.0.0.1:1/v.json"})", 0644)});
    ASSERT_TRUE(o.Resolve(GetEnv(), &error, &warning)) << error;
    EXPECT_TRUE(warning.empty());
}

TEST_F(AppSettingsTest, BadFilesAndAddressesAreRefusedWithTheReason) {
    struct Case {
        std::string config;  // empty: no such file
        std::vector<std::string> flags;
        const char* mentions;
    };
    // "versionURL" differs from the real key only in case and is refused, not ignored. A size of
    // 300 fails for its type and "big" for its content. An address from the file is reported under
    // the name of its flag, --version-url.
    const std::vector<Case> cases = {
        {"", {}, "no such file"},
        {"{ not json", {}, "not valid JSON"},
        {"[]", {}, "JSON object"},
        {R"({"versionURL": "x"})", {}, "versionURL"},
        {R"({"size": 300})", {}, "must be text"},
        {R"({"size": "big"})", {}, "size"},
        {R"({"versionUrl": "file:///etc/passwd"})", {}, "--version-url"},
        {"{}", {"--analysis-url", "javascript:alert(1)"}, "--analysis-url"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        std::vector<std::string> args = {
            "--config", c.config.empty() ? (dir / "missing.json").string() : WriteConfig(c.config)};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        // These arguments must parse, since Parsed reports a failure otherwise; the refusal has to
        // come from Resolve.
        AppOptions o = Parsed(args);
        std::string error;
        EXPECT_FALSE(o.Resolve(GetEnv(), &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // These fail earlier, in Parse, and the message must name the flag, which is the first
    // element. "inf" is refused as a timeout along with 0 and plain words.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--timeout", "0"},
                                                {"--timeout", "soon"},
                                                {"--timeout", "inf"},
                                                {"--exit-on-scene"},
                                                {"--lang", "en;rm"},
                                                {"--analysis-token", ""},
                                                {"--config"}}) {
        std::string error;
        EXPECT_FALSE(AppOptions::Parse(bad, &error)) << bad[0];
        EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
    }
    AppOptions o = Parsed({"--timeout", "2.5", "--exit-on-scene", "MainGame", "--screenshot", "s.png"});
    EXPECT_EQ(o.timeoutSeconds, 2.5);
    EXPECT_FALSE(o.FrameLimit());  // the screenshot waits for the scene
}

TEST_F(AppSettingsTest, TheProgramRefusesWhatItCannotHonourWithTwo) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--lang", "xx"},
                                                 {"--exit-on-scene", "NoSuchScene"},
                                                 {"--config", (dir / "missing.json").string()}}) {
        // A base command line limited to one frame; each case adds one thing the program has to
        // refuse.
        std::vector<std::string> all = {"--headless",
                                        "--frames",
                                        "1",
                                        "--data-dir",
                                        (dir / "game").string(),
                                        "--version-url",
                                        "http://127.0.0.1:1/version.json"};
        all.insert(all.end(), args.begin(), args.end());
        // All three cases pass Parse, so the refusal happens in Run. "xx" is well formed as a
        // language, unlike "en;rm" above, and is turned down only here.
        vexaquz::App app(Parsed(all));
        EXPECT_EQ(app.Run(), vexaquz::App::EXIT_CODE_USAGE) << args[0];
    }
}

}  // namespace
