/*
 * Runs a real ServerApp on a free local port for each test, with an HTTP client, a throwaway data
 * folder and a clock that moves only when told to. SetUp empties the folder, sets the clock and
 * starts the server from MakeConfig; TearDown undoes this in reverse. Calls go through Get or Post
 * into Parse, which turns the response into an Answer, and helpers such as Guest build on them.
 * Advance moves time for the running server, and RestartServer keeps both the time and the folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/CaptchaStore.h"
#include "app/Crypto.h"
#include "app/Database.h"
#include "app/ServerApp.h"
#include "app/ServerLog.h"

namespace vexaquz::server::test {

// The answer of one backend call: the envelope's fields with `data` parsed when it holds JSON.
struct Answer {
    // The defaults mean failure: http 0 if no response came, error -1 if the body held no
    // envelope. Ok() is false for both.
    int http = 0;
    int error = -1;
    std::string msg;
    nlohmann::json data;
    std::string body;
    bool Ok() const { return http == 200 && error == 0; }
    bool Denied() const {
        return body.find("uthorization has been denied for this request") != std::string::npos;
    }
};

// A server on a fresh data folder, the seed catalogue and a virtual clock that tests move.
class ServerFixture : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1798761600;  // 2027-01-01 00:00:00 UTC, 07:00 server time

    void SetUp() override {
        SetQuiet(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id keep test processes that run side by side out of each
        // other's folders.
        dir_ =
            std::filesystem::temp_directory_path() / ("vxserver-" + std::string(info->test_suite_name()) +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        now_ = kStart;
        StartServer();
    }
    void TearDown() override {
        // The client goes before its server, and the server before the folder it works in.
        client_.reset();
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    ServerConfig MakeConfig() const {
        ServerConfig c;
        // Port 0 lets the system pick a free port; app_->Port() tells which one.
        c.port = 0;
        c.dataDir = dir_.string();
        c.seedDir = VX_SOURCE_DATA_DIR "/server";
        c.puzzleFile = (dir_ / "no-catalogue.json").string();  // the seed's puzzles
        c.storageDir = (dir_ / "storage").string();
        c.passwordIterations = 1000;  // hashing cost is not under test
        c.workers = 24;
        // Runs last so that a subclass can override any value set above.
        Adjust(c);
        return c;
    }
    // Tests of the connection limits set theirs here.
    virtual void Adjust(ServerConfig&) const {}
    void StartServer() {
        app_ = std::make_unique<ServerApp>(MakeConfig(), [this] { return now_.load(); });
        // A failed start leaves only this function, before client_ is set; after a fatal failure
        // in SetUp, gtest skips the test body.
        ASSERT_TRUE(app_->Start());
        client_ = std::make_unique<httplib::Client>("127.0.0.1", app_->Port());
        client_->set_read_timeout(30);
    }
    void RestartServer() {
        // The old server has to be gone before a new one opens the same folder. The port may
        // differ, so the client is rebuilt too.
        client_.reset();
        app_.reset();
        StartServer();
    }
    // Negative values turn the clock back, which the limit tests use.
    void Advance(int64_t seconds) { now_ += seconds; }

    static Answer Parse(const httplib::Result& res) {
        Answer a;
        if (!res) return a;
        a.http = res->status;
        a.body = res->body;
        try {
            const auto j = nlohmann::json::parse(res->body);
            if (j.contains("error")) {
                a.error = j["error"].get<int>();
                a.msg = j.value("msg", "");
                // The envelope carries data as a string that holds JSON, hence the second parse.
                // If it throws, error and msg are already set and stay.
                const std::string d = j.value("data", "");
                if (!d.empty()) a.data = nlohmann::json::parse(d);
            }
        } catch (const std::exception&) {
        }
        return a;
    }
    // The query is appended as it stands, so it brings its own "?". The token is sent without a
    // scheme in front.
    Answer Get(const std::string& key, const std::string& query = "", const std::string& token = "") {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", token);
        return Parse(client_->Get(("/api/" + key + query).c_str(), h));
    }
    Answer Post(const std::string& key, const httplib::Params& form, const std::string& token = "") {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", token);
        return Parse(client_->Post(("/api/" + key).c_str(), h, form));
    }
    std::string Guest(const std::string& device) {
        const Answer a =
            Post("playNow", {{"deviceid", device}, {"firebase_token", ""}, {"platform", "android-store"}});
        EXPECT_TRUE(a.Ok()) << a.body;
        return a.Ok() ? a.data["access_token"].get<std::string>() : std::string();
    }
    // The player watches the rewarded house video ("ad2") to the end of its 5-second countdown.
    void WatchVideo(const std::string& token) {
        EXPECT_TRUE(Post("ads/track", {{"id", "ad2"}, {"type", "show"}}, token).Ok());
        Advance(5);
        EXPECT_TRUE(Post("ads/track", {{"id", "ad2"}, {"type", "close"}}, token).Ok());
    }
    // Read straight from the database: no backend call answers the balance alone.
    int64_t GoldOf(const std::string& token) {
        auto c = app_->Db().Acquire();
        // The tokens table is searched by the hex SHA-256 of the token. A result of -1 means no
        // matching user, as opposed to an empty purse.
        auto& st = c->Query("SELECT gold FROM users WHERE id=(SELECT user_id FROM tokens WHERE hash=?)",
                            crypto::Hex(crypto::Sha256(token)));
        const int64_t g = st.Next() ? st.Int(0) : -1;
        st.Bind();
        return g;
    }
    int64_t Count(const std::string& token, const std::string& img) {
        const Answer bag = Get("userBag", "", token);
        for (const auto& it : bag.data["data"])
            if (it["img_id"] == img) return std::stoll(it["time_expire"].get<std::string>());
        return 0;
    }

    std::filesystem::path dir_;
    // Atomic because the server reads it while a test moves it. It is declared before app_ and so
    // outlives the server whose clock callback uses it.
    std::atomic<int64_t> now_{kStart};
    std::unique_ptr<ServerApp> app_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace vexaquz::server::test
