/*
 * Checks that ServeHttpEachFrame delivers an HTTP client's finished requests during the main
 * loop's frames, and that dropping the returned connection ends the delivery.
 */
#include "runtime/HttpFrameService.h"

#include <gtest/gtest.h>

#include "runtime/VirtualClock.h"
#include "support/LoopbackServer.h"

using namespace std::chrono_literals;

TEST(HttpFrameService, CompletionsArriveDuringFramesAndStopWithTheConnection) {
    vxtest::LoopbackServer server;
    server.Http().Get(
        "/hi", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    ASSERT_TRUE(server.Start());
    {
        vx::VirtualClock clock;
        vx::MainLoop loop(clock);
        vx::HttpClient http;
        vx::Lifetime owner;
        std::string body;
        int frames = 0;
        vx::Connection service = vx::ServeHttpEachFrame(loop, http);
        http.Get(server.Url("/hi"), owner, [&](const vx::HttpResponse& r) { body = r.body; });
        // The frame cap keeps a lost completion from hanging the test: 2000 waits of 5 ms come to
        // about ten seconds.
        while (body.empty() && frames < 2000) {
            http.Wait(5ms);  // real idle time between virtual frames
            loop.Frame();
            clock.Advance(loop.FrameInterval());
            ++frames;
        }
        EXPECT_EQ(body, "hi");

        // Assigning an empty connection drops the old one. Frames go on running below, but none of
        // them polls the client.
        service = vx::Connection();
        bool late = false;
        http.Get(server.Url("/hi"), owner, [&](const vx::HttpResponse&) { late = true; });
        for (int i = 0; i < 20; ++i) {
            http.Wait(5ms);
            loop.Frame();
        }
        EXPECT_FALSE(late) << "without the service nothing polls the client";
    }
}
