// Connections and request heads under abuse: slow, idle and oversized clients are cut off by the
// limits and never keep a normal client waiting; refusals come before the body is read.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "RawSocket.h"
#include "ServerFixture.h"
#include "api/AnalysisRoute.h"

namespace vexaquz::server::test {
namespace {

std::string Address(int i) {
    return "127.0." + std::to_string(1 + i / 200) + "." + std::to_string(2 + i % 200);
}

class ServerConnectionTest : public ServerFixture {
protected:
    // MakeConfig calls this after its own defaults, so these values win. Two-second time-outs keep
    // the tests short, and the cap of 8 is the count the per-address test opens before it expects
    // a refusal.
    void Adjust(ServerConfig& c) const override {
        c.headerTimeoutSeconds = 2;
        c.keepAliveSeconds = 2;
        c.connectionsPerAddress = 8;
    }
};

TEST_F(ServerConnectionTest, BadHeadsAreRefusedBeforeTheBody) {
    const std::string post = "POST /api/playNow HTTP/1.1\r\nHost: x\r\n";
    std::string manyHeaders = "GET /storage/version.json HTTP/1.1\r\n";
    // The 200 headers add up to under 2 KB, so this head can only be refused for the number of its
    // headers; the 20 KB case covers size with a single header.
    for (int i = 0; i < 200; ++i)
        manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
    // The POST cases announce a body that is never sent, so the expected status has to come from
    // the head alone. The duplicate lengths agree with each other and are still refused.
    const struct {
        const char* what;
        std::string head;
        int status;
    } cases[] = {
        {"duplicate length", post + "Content-Length: 3\r\nContent-Length: 3\r\n\r\n", 400},
        {"malformed length", post + "Content-Length: 3x\r\n\r\n", 400},
        {"negative length", post + "Content-Length: -1\r\n\r\n", 400},
        {"length with chunks", post + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"line without colon", post + "Content-Length 3\r\n\r\n", 400},
        {"300 MB announced", post + "Content-Length: 314572800\r\n\r\n", 413},
        {"300 MB expecting continue", post + "Content-Length: 314572800\r\nExpect: 100-continue\r\n\r\n",
         413},
        {"200 headers", manyHeaders + "\r\n", 431},
        {"20 KB of head",
         "GET /storage/version.json HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", 431},
        {"two ranges", "GET /storage/version.json HTTP/1.1\r\nRange: bytes=0-1,0-1\r\n\r\n", 416},
    };
    // Each head gets a connection of its own, so one refusal cannot affect the next case.
    for (const auto& c : cases) {
        RawSocket s(app_->Port());
        ASSERT_TRUE(s.Send(c.head)) << c.what;
        EXPECT_EQ(s.Status(5), c.status) << c.what;
    }
    // A single range is still served, and the server answers normally afterwards.
    RawSocket s(app_->Port());
    // Range bounds are inclusive: 0-1 asks for two bytes, and 206 marks the partial answer.
    ASSERT_TRUE(s.Send("GET /storage/version.json HTTP/1.1\r\nRange: bytes=0-1\r\n\r\n"));
    EXPECT_EQ(s.Status(5), 206);
    EXPECT_TRUE(client_->Get("/storage/version.json")->status == 200);
}

TEST_F(ServerConnectionTest, ChunkedBodyIsCutOffAtTheLimitAsItStreams) {
    RawSocket s(app_->Port());
    ASSERT_TRUE(s.Send("POST /api/playNow HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Chunk sizes are written in hex, so "10000" announces the 0x10000 (65536) bytes that follow.
    // The two must change together, or the framing breaks and the refusal is no longer about size.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    size_t sent = 0;
    // 300 MB if the server kept reading; it answers and closes after about one limit's worth.
    while (sent < 300u * 1024 * 1024 && s.Send(chunk))
        sent += chunk.size();
    // The bound is loose on purpose: sent also counts bytes that were accepted into socket buffers
    // and that the server may never have read.
    EXPECT_LT(sent, 32u * 1024 * 1024);
    const std::string answer = s.ReadAll(5);
    // rfind with position 0 looks at the start of the text only, so this is a "starts with" check.
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 80);

    // A chunked body within the limit still reaches the handler.
    RawSocket ok(app_->Port());
    const std::string form = "deviceid=chunky&firebase_token=&platform=android-store";
    char size[16];
    // The form is 54 bytes long, so its size line reads "36" in hex. The zero-sized chunk after it
    // ends the body.
    std::snprintf(size, sizeof size, "%zx", form.size());
    ASSERT_TRUE(
        ok.Send("POST /api/playNow HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                "Transfer-Encoding: chunked\r\n\r\n" +
                std::string(size) + "\r\n" + form + "\r\n0\r\n\r\n"));
    const std::string body = ok.ReadAll(1);
    EXPECT_NE(body.find("access_token"), std::string::npos) << body;
}

TEST_F(ServerConnectionTest, ContinueComesOnceAndALargeAnswerReachesASlowReader) {
    // A body within the limit announced with Expect gets one 100 before it is sent, then the answer.
    RawSocket s(app_->Port());
    const std::string form = "deviceid=expecting&firebase_token=&platform=android-store";
    ASSERT_TRUE(
        s.Send("POST /api/playNow HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
               "Content-Length: " +
               std::to_string(form.size()) + "\r\n\r\n"));
    // The 100 has to arrive while the body is still unsent. It is taken off the stream here, so a
    // 100 found in the rest would be a second one.
    EXPECT_EQ(s.Status(5), 100);
    ASSERT_TRUE(s.Send(form));
    const std::string rest = s.ReadAll(5);
    EXPECT_EQ(rest.find("HTTP/1.1 100"), std::string::npos) << rest;
    EXPECT_NE(rest.find("HTTP/1.1 200"), std::string::npos) << rest;
    EXPECT_NE(rest.find("access_token"), std::string::npos) << rest;

    // An answer far larger than the socket's buffers goes out whole to a client that reads late.
    std::filesystem::create_directories(dir_ / "storage");
    const std::string big(8 << 20, 'z');
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the request. MakeConfig points storageDir at this folder.
    std::ofstream(dir_ / "storage" / "big.bin", std::ios::binary) << big;
    RawSocket r(app_->Port());
    ASSERT_TRUE(r.Send("GET /storage/big.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    // While nothing is read, the 8 MB answer fills the socket buffers, and the server has to wait
    // and resume its writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string all = r.ReadAll(10);
    const size_t head = all.find("\r\n\r\n");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(all.rfind("HTTP/1.1 200", 0), 0u) << all.substr(0, 80);
    // The body starts 4 bytes after the blank line's position, so the count covers the bytes
    // received and not an announced length.
    EXPECT_EQ(all.size() - head - 4, big.size());
}

TEST_F(ServerConnectionTest, TricklingAndIdleClientsAreDroppedAfterTheHeadTimeOut) {
    RawSocket idle(app_->Port());
    RawSocket trickle(app_->Port());
    const auto start = Clock::now();
    const std::string head = "GET /storage/version.json HTTP/1.1\r\nHost: x\r\nX-Slow: ";
    bool dropped = false;
    // The 53 bytes of head run out after about five seconds, and from then on the X-Slow value
    // just grows, so the head is never complete. As every byte is fresh activity, only a limit on
    // the whole head can end this.
    for (size_t i = 0; i < 100 && !dropped; ++i) {  // one byte each 100 ms: 10 s if never dropped
        dropped = !trickle.Send(std::string(1, i < head.size() ? head[i] : 'a'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string answer = trickle.ReadAll(3);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    // Either outcome counts as a drop: a send that fails after the close, when the answer may be
    // lost, or a 408 that could still be read.
    EXPECT_TRUE(dropped || answer.rfind("HTTP/1.1 408", 0) == 0) << answer;
    EXPECT_LT(took, 6.0);
    EXPECT_EQ(idle.ReadAll(1), "");  // closed without an answer, long before now
}

TEST_F(ServerConnectionTest, HeldConnectionsNeverKeepANormalClientWaiting) {
    // 500 half-sent heads and 500 silent sockets from many addresses (the per-address cap is 8).
    std::vector<RawSocket> held;
    // Each index has its own address, so the cap is never reached. The vector keeps all sockets
    // open until the test ends, which the timing below depends on.
    for (int i = 0; i < 1000; ++i) {
        held.emplace_back(app_->Port(), Address(i));
        ASSERT_TRUE(held.back().Connected()) << i;
        // The text stops in the middle of a header name, so the server cannot finish parsing and
        // has to wait for more.
        if (i % 2 == 0) held.back().Send("POST /api/playNow HTTP/1.1\r\nHost: x\r\nContent-Le");
    }
    // The 1000 held connections far outnumber the 24 workers of MakeConfig, so a server that tied
    // a worker to each would stall here. The worst time is kept because an average could hide one
    // stall.
    double worst = 0;
    for (int i = 0; i < 40; ++i) {
        const auto t0 = Clock::now();
        EXPECT_EQ(client_->Get("/storage/version.json")->status, 200);
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    // Well under the head time-out: no request waited for a held connection to give up.
    EXPECT_LT(worst, 1.0);
}

TEST_F(ServerConnectionTest, ManyKeepAliveClientsAreEachServedAndPipeliningWorks) {
    std::vector<RawSocket> clients;
    // All clients connect, then all send, then all are read, so the 1000 connections are open
    // together.
    for (int i = 0; i < 1000; ++i)
        clients.emplace_back(app_->Port(), Address(i));
    for (auto& c : clients)
        ASSERT_TRUE(c.Send("GET /storage/version.json HTTP/1.1\r\nHost: x\r\n\r\n"));
    int served = 0;
    for (auto& c : clients)
        served += c.Status(10) == 200;
    EXPECT_EQ(served, 1000);

    RawSocket p(app_->Port());
    // Both requests go out in one send. Only the second asks to close, so the first must leave the
    // connection open for it.
    ASSERT_TRUE(
        p.Send("GET /storage/version.json HTTP/1.1\r\nHost: x\r\n\r\nGET /storage/version.json "
               "HTTP/1.1\r\nHost: x\r\n"
               "Connection: close\r\n\r\n"));
    const std::string both = p.ReadAll(5);
    size_t answers = 0;
    for (size_t at = both.find("HTTP/1.1 200"); at != std::string::npos;
         at = both.find("HTTP/1.1 200", at + 1))
        ++answers;
    EXPECT_EQ(answers, 2u);
}

TEST_F(ServerConnectionTest, ConnectionsPerAddressAreCappedWithoutShuttingOutOthers) {
    std::vector<RawSocket> mine;
    // Eight silent connections fill the cap exactly. They have to be still open when the ninth
    // arrives, so the wait below stays well under the two-second head time-out.
    for (int i = 0; i < 8; ++i)
        mine.emplace_back(app_->Port(), "127.0.9.9");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the server count them
    RawSocket extra(app_->Port(), "127.0.9.9");
    // The extra client sends nothing, so its 503 is for the connection itself.
    EXPECT_EQ(extra.Status(5), 503);
    RawSocket other(app_->Port(), "127.0.9.10");
    ASSERT_TRUE(other.Send("GET /storage/version.json HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(other.Status(5), 200);
    // Destroying the sockets gives the address its places back; the pause lets the server notice
    // the closed connections.
    mine.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RawSocket again(app_->Port(), "127.0.9.9");
    ASSERT_TRUE(again.Send("GET /storage/version.json HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(again.Status(5), 200);
}

#ifdef VX_SERVER_HAS_ANALYSIS_ROUTE
// One event loop: every connection shares it with the search below.
class ServerOneLoopTest : public ServerFixture {
protected:
    void Adjust(ServerConfig& c) const override {
        c.workers = 1;
        // The cap must outlast the 200 ms pause and the five requests of the test, or the search
        // would be over before they are answered.
        c.analysisTimeCapMs = 1500;
    }
};

TEST_F(ServerOneLoopTest, ASearchDoesNotHoldUpTheOtherConnectionsOfItsLoop) {
    // The token is minted on the virtual clock, the same one the server reads, and not on wall
    // time.
    const std::string token = MintAnalysisToken(app_->AnalysisSecret(), now_, 3600);
    RawSocket search(app_->Port());
    // The opening position to depth 30: the search runs to its time cap.
    ASSERT_TRUE(search.Send(
        "GET "
        "/analysis/xiangqi/best-move?fen=rnbakabnr%2F9%2F1c5c1%2Fp1p1p1p1p%2F9%2F9%2FP1P1P1P1P%2F1C5C1%2F9%"
        "2FRNBAKABNR%20w&depth=30 HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Bearer " +
        token + "\r\n\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(client_->Get("/storage/version.json")->status, 200);
    // Silence at this point proves the search was still running while the five requests were
    // answered; without it they might simply have been served after the search.
    EXPECT_EQ(search.ReadAll(0.01), "") << "the search ended before the other requests were answered";
    const std::string answer = search.ReadAll(10);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 80);
    EXPECT_NE(answer.find("bestMove"), std::string::npos);
}
#endif

}  // namespace
}  // namespace vexaquz::server::test
