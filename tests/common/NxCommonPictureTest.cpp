/*
 * Exercises the picture helpers of NxCommon: encoding, decoding, base64, resizing, and loading
 * into image nodes from text or over HTTP. Small patterned images are encoded in memory, passed
 * through the helpers and checked by size, pixel or callback. The codec sits in process-wide
 * services and is installed before the tests start, so a test that removes it has to put it back.
 * Network tests share a fixture with a loopback server on its own thread. Two clocks drive them: a
 * scheduler ticked with invented time for delays, and an HTTP client polled in real time for
 * downloads.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "common/NxCommon.h"
#include "common/NxImageCodec.h"
#include "platform/SdlImageCodec.h"
#include "runtime/ImageNode.h"
#include "runtime/Renderer.h"
#include "runtime/Scheduler.h"

using NxSdk::NxCommon;
using NxSdk::NxImageCodec;
using NxSdk::NxTexture2D;

namespace {

// Pictures go through the platform's codec, as the app wires it at start-up.
const vx::SdlImageCodec CODEC;
// Replaces the whole service set, so it serves both for the first installation and for restoring
// the codec after a test has cleared it.
void InstallCodec() {
    NxCommon::SetServices({.imageCodec = &CODEC});
}
// The comma expression runs the installer while globals are initialised, before any test body. It
// must stay below CODEC, since globals in one source file are initialised in order of declaration.
[[maybe_unused]] const bool INSTALLED = (InstallCodec(), true);

// Carries a size and no pixels, which is enough for the width, height and natural-size checks
// below.
class FakeTexture : public vx::Texture {
public:
    FakeTexture(int w, int h) : w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }

private:
    int w_;
    int h_;
};

// Only texture creation matters here; the pixels travel with NxTexture2D.
class FakeRenderer : public vx::Renderer {
public:
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    void BeginFrame(vx::Color) override {}
    void EndFrame() override {}
    void SetClip(const std::optional<vx::Rect>&) override {}
    void DrawTexture(const vx::Texture&, const vx::Rect&, const vx::Affine&, const vx::Rect&,
                     vx::Color) override {}
    void FillRect(const vx::Affine&, const vx::Rect&, vx::Color) override {}
    std::shared_ptr<vx::Texture> LoadTexture(const std::string&) override {
        return std::make_shared<FakeTexture>(1, 1);
    }
    // Copies the size of the decoded image, so a texture's dimensions in the tests prove what the
    // decoder produced. LoadTexture, by contrast, reports 1 x 1.
    std::shared_ptr<vx::Texture> CreateTexture(const vx::Image& pixels) override {
        ++created;
        return std::make_shared<FakeTexture>(pixels.Width(), pixels.Height());
    }
    vx::Image ReadPixels() override { return {}; }
    int created = 0;
};

// Paints 4-pixel cells in two colours. At (5, 0) the sum is 1 + 0, odd, giving the opaque red; at
// (0, 0) it is 0, giving the green with alpha 128. The half-transparent cells are what make a lost
// alpha channel visible.
vx::Image Checker(int w, int h) {
    vx::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y,
                      ((x / 4 + y / 4) % 2) ? vx::Color{200, 30, 40, 255} : vx::Color{10, 220, 90, 128});
    return image;
}

TEST(NxCommonPicture, CodecRoundTripsAndRejectsGarbage) {
    const vx::Image source = Checker(16, 12);
    const auto png = NxImageCodec::EncodePng(source);
    ASSERT_TRUE(png.has_value());
    // The first byte of a PNG signature is not a letter, so the readable name starts at offset 1.
    EXPECT_EQ(png->substr(1, 3), "PNG");
    const auto back = NxImageCodec::Decode(*png);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->Width(), 16);
    EXPECT_EQ(back->At(5, 0), (vx::Color{200, 30, 40, 255}));
    EXPECT_EQ(back->At(0, 0), (vx::Color{10, 220, 90, 128}));  // PNG keeps alpha exactly

    const auto jpg = NxImageCodec::EncodeJpg(source);
    ASSERT_TRUE(jpg.has_value());
    // Plain char may be signed, and then the byte 0xFF would compare as -1; the cast keeps it 255.
    EXPECT_EQ(static_cast<unsigned char>((*jpg)[0]), 0xFF);
    const auto fromJpg = NxImageCodec::Decode(*jpg);
    ASSERT_TRUE(fromJpg.has_value());
    // JPEG is lossy and has no alpha, so the size is compared here and not the pixels.
    EXPECT_EQ(fromJpg->Height(), 12);

    // Forty bytes keep the 8-byte signature and the 25-byte header chunk but stop inside the next
    // chunk: a valid start alone must not count as a picture.
    for (const std::string& bad : {std::string(), std::string("not a picture"), png->substr(0, 40)})
        EXPECT_FALSE(NxImageCodec::Decode(bad).has_value());
}

// A PNG whose header claims width x height, followed by the real picture's chunks.
std::string WithClaimedSize(std::string png, unsigned width, unsigned height) {
    // Width sits at bytes 16 to 19 and height at 20 to 23, after the signature, chunk length and
    // chunk type, high byte first. For 4097 (0x1001) the shifts 24, 16, 8, 0 write 00 00 10 01.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

TEST(NxCommonPicture, CodecRefusesHugeHeadersAndOtherFormatsBeforeDecoding) {
    const std::string png = *NxImageCodec::EncodePng(Checker(4, 4));
    const std::string jpg = *NxImageCodec::EncodeJpg(Checker(24, 8));
    // The size is read from the encoded bytes. The 24 x 8 JPEG is not square, so swapped sides
    // would show.
    EXPECT_EQ(vx::SdlImageCodec::PeekSize(png)->width, 4);
    EXPECT_EQ(vx::SdlImageCodec::PeekSize(jpg)->width, 24);
    EXPECT_EQ(vx::SdlImageCodec::PeekSize(jpg)->height, 8);
    // Sizes over 4096 a side, and ones whose product overflows 64 signed bits.
    for (auto [w, h] : {std::pair<unsigned, unsigned>{100000, 100000},
                        {0, 4},
                        {4097, 1},
                        {1, 4097},
                        {8192, 8192},
                        {0xFFFFFFFF, 0xFFFFFFFF},
                        {0xFFFFFFFF, 1}})
        EXPECT_FALSE(NxImageCodec::Decode(WithClaimedSize(png, w, h))) << w << " x " << h;
    // The limit is inclusive: 4096 a side passes, while 4097 x 1 and 1 x 4097 above are refused.
    EXPECT_TRUE(vx::ImageCodec::AcceptedSize(4096, 4096));
    EXPECT_FALSE(vx::ImageCodec::AcceptedSize(0xFFFFFFFFull, 0xFFFFFFFFull));
    // Only PNG and JPEG are decoded, whatever else SDL_image could read.
    const std::string gif =
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04"
        "\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
    EXPECT_FALSE(NxImageCodec::Decode(gif));
    // Starts like a JPEG, then holds nothing but 0xFF, so a search for the segment with the size
    // reaches the end of the data and has to give up there.
    EXPECT_FALSE(NxImageCodec::Decode(jpg.substr(0, 3) + std::string(40, '\xFF')));
    EXPECT_FALSE(NxImageCodec::EncodePng(vx::Image()));

    // Without a codec every picture fails softly.
    NxCommon::SetServices({});
    EXPECT_FALSE(NxImageCodec::Decode(png));
    EXPECT_FALSE(NxImageCodec::EncodePng(Checker(2, 2)));
    // Later tests in the same process need the codec again. The two checks before this are EXPECT,
    // not ASSERT, so a failure there still reaches the restore.
    InstallCodec();
    EXPECT_TRUE(NxImageCodec::Decode(png));
}

TEST(NxCommonPicture, SpritesResizeAndBase64) {
    FakeRenderer renderer;
    const std::string base64 = NxCommon::Base64Encode(*NxImageCodec::EncodePng(Checker(8, 4)));
    const NxTexture2D texture = NxCommon::DecodeTexture2D(renderer, *NxCommon::Base64DecodeBytes(base64));
    ASSERT_TRUE(texture);
    const auto sprite = NxCommon::ConvertTexture2DSprite(texture, "avatar");
    // The sprite covers the whole 8 x 4 texture, with its pivot in the middle as a fraction of the
    // size, not in pixels.
    EXPECT_EQ(sprite.source, (vx::Rect{0, 0, 8, 4}));
    EXPECT_EQ(sprite.pivot, (vx::Vec2{0.5F, 0.5F}));
    EXPECT_EQ(sprite.name, "avatar");
    EXPECT_FALSE(NxCommon::ConvertTexture2DSprite({}));

    // The requested size is taken as given: 8 x 4 becomes 6 x 6 without keeping the proportions. A
    // zero side or an empty texture yields an empty result.
    const NxTexture2D square = NxCommon::ResizeTexture2D(renderer, texture, 6, 6);
    ASSERT_TRUE(square);
    EXPECT_EQ(square.texture->Width(), 6);
    EXPECT_EQ(square.Height(), 6);
    EXPECT_FALSE(NxCommon::ResizeTexture2D(renderer, texture, 0, 6));
    EXPECT_FALSE(NxCommon::ResizeTexture2D(renderer, {}, 6, 6));
    // A single colour comes out the same whichever way pixels are blended, so the check holds
    // while one side grows (3 to 7) and the other shrinks (3 to 2). Pixel (6, 1) is the last one.
    const vx::Image flat(3, 3, vx::Color{9, 8, 7, 255});
    const auto flatTexture = NxCommon::DecodeTexture2D(renderer, *NxImageCodec::EncodePng(flat));
    EXPECT_EQ(NxCommon::ResizeTexture2D(renderer, flatTexture, 7, 2).pixels->At(6, 1),
              (vx::Color{9, 8, 7, 255}));

    for (const bool jpg : {false, true}) {
        const std::string encoded = NxCommon::ConvertTexture2DBase64(texture, jpg);
        const auto again = NxCommon::DecodeTexture2D(renderer, *NxCommon::Base64DecodeBytes(encoded));
        EXPECT_EQ(again.Width(), 8) << jpg;
    }
    EXPECT_EQ(NxCommon::ConvertTexture2DBase64({}, false), "");
}

TEST(NxCommonPicture, Base64IntoImageNodeAfterDelay) {
    FakeRenderer renderer;
    vx::Scheduler scheduler;
    auto image = std::make_unique<vx::ImageNode>("captcha");
    image->SetTint(vx::Color{255, 255, 255, 0});
    const std::string base64 = NxCommon::Base64Encode(*NxImageCodec::EncodePng(Checker(10, 5)));

    bool ok = false;
    // With no delay the work is done inside the call: the returned id is 0 and the callback has
    // already run, without a scheduler tick.
    EXPECT_EQ(
        NxCommon::LoadImageFromBase64(scheduler, renderer, *image, base64, true, 0, [&](bool r) { ok = r; }),
        0U);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(image->GetTexture());
    EXPECT_EQ(image->NaturalSize(), (vx::Vec2{10, 5}));
    EXPECT_EQ(image->Tint(), vx::Color::White());

    auto other = std::make_unique<vx::ImageNode>();
    bool failed = true;
    NxCommon::LoadImageFromBase64(scheduler, renderer, *other, "%%%", false, 0, [&](bool r) { failed = !r; });
    EXPECT_TRUE(failed);
    EXPECT_FALSE(other->GetTexture());

    // A delayed load whose image is destroyed first never runs.
    bool ran = false;
    EXPECT_NE(NxCommon::LoadImageFromBase64(scheduler, renderer, *other, base64, false, 0.5F,
                                            [&](bool) { ran = true; }),
              0U);
    other.reset();
    EXPECT_FALSE(ran);
}

// A loopback server with a PNG, a JPEG, a body that is no picture and a missing path.
class PictureServer : public ::testing::Test {
protected:
    // Order matters: the pictures and handlers are ready before the thread starts, and binding
    // comes first so that the port is known to Url(). Waiting for is_running() keeps requests, and
    // the stop() in TearDown, from coming before the listening loop.
    void SetUp() override {
        png_ = *NxImageCodec::EncodePng(Checker(12, 9));
        jpg_ = *NxImageCodec::EncodeJpg(Checker(20, 10));
        server_.Get("/a.png", [this](const httplib::Request&, httplib::Response& res) {
            ++pngHits_;
            res.set_content(png_, "image/png");
        });
        server_.Get("/a.jpg", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(jpg_, "image/jpeg");
        });
        // Answers with success and an image type, so the failure has to come from decoding the
        // body, not from the status or the header.
        server_.Get("/junk.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>", "image/png");
        });
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() ends the listening loop, which lets join() return. TearDown also runs when the port
    // check in SetUp fails, and then there is no thread to join.
    void TearDown() override {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Steps the client as the frame loop would, until every request finished.
    void RunUntilIdle(vx::HttpClient& http) {
        // The limit turns a stuck request into a failed expectation instead of a hanging test run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (http.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            http.Poll();
            http.Wait(std::chrono::milliseconds(20));
        }
        // Also gives the client one step when nothing was in flight and the loop was skipped.
        http.Poll();
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::string png_;
    std::string jpg_;
    // Written on the server's side and read by the test thread, hence atomic.
    std::atomic<int> pngHits_{0};  // counted before the answer leaves
};

TEST_F(PictureServer, DownloadDecodesPngAndJpegAndReportsFailureAsNone) {
    vx::HttpClient http;
    FakeRenderer renderer;
    vx::Lifetime owner;
    std::map<std::string, NxTexture2D> got;
    int calls = 0;
    for (const char* path : {"/a.png", "/a.jpg", "/junk.png", "/missing.png"}) {
        NxCommon::DownloadImageFromURL(http, renderer, Url(path), owner, [&got, &calls, path](NxTexture2D t) {
            ++calls;
            got[path] = std::move(t);
        });
    }
    // Nothing completes inside the call: the loop delivers.
    EXPECT_EQ(calls, 0);
    RunUntilIdle(http);
    // Failures are reported too, once each. The count is needed because got[...] below would
    // create an empty entry even for a callback that never came.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(got["/a.png"].Width(), 12);
    EXPECT_EQ(got["/a.png"].pixels->At(4, 0), (vx::Color{200, 30, 40, 255}));
    EXPECT_EQ(got["/a.jpg"].Width(), 20);
    EXPECT_FALSE(got["/junk.png"]);
    EXPECT_FALSE(got["/missing.png"]);

    // A refused connection is a failure too.
    bool none = false;
    NxCommon::DownloadImageFromURL(http, renderer, "http://127.0.0.1:1/x.png", owner,
                                   [&none](NxTexture2D t) { none = !t; });
    RunUntilIdle(http);
    EXPECT_TRUE(none);
}

TEST_F(PictureServer, LoadIntoImageBelongsToTheImage) {
    vx::HttpClient http;
    FakeRenderer renderer;
    auto image = std::make_unique<vx::ImageNode>();
    bool called = false;
    NxCommon::LoadImageFromURL(http, renderer, *image, Url("/a.png"), [&called] { called = true; });
    RunUntilIdle(http);
    EXPECT_TRUE(called);
    EXPECT_EQ(image->NaturalSize(), (vx::Vec2{12, 9}));

    bool calledAfterGone = false;
    NxCommon::LoadImageFromURL(http, renderer, *image, Url("/a.jpg"), [&] { calledAfterGone = true; });
    // The image goes before the client is polled again, so the request is still open and its
    // callback has to be dropped.
    image.reset();
    RunUntilIdle(http);
    EXPECT_FALSE(calledAfterGone);
}

TEST_F(PictureServer, DelayedAndSlotLoadsWaitThenKeepTheirSprites) {
    vx::HttpClient http;
    FakeRenderer renderer;
    vx::Scheduler scheduler;
    vx::FrameTime time;
    // Adds to an invented clock and ticks the scheduler once. Delays therefore pass without real
    // waiting, while downloads still need RunUntilIdle.
    auto advance = [&](double seconds) {
        time.now += seconds;
        ++time.frame;
        scheduler.Tick(time);
    };
    const std::atomic<int>& requests = pngHits_;

    auto image = std::make_unique<vx::ImageNode>();
    bool delayedDone = false;
    EXPECT_NE(NxCommon::LoadImageFromURL(http, renderer, scheduler, *image, Url("/a.jpg"), 1.0F,
                                         [&] { delayedDone = true; }),
              0U);
    advance(0.9);
    EXPECT_EQ(http.InFlight(), 0U);  // nothing asked before the delay
    // Brings the total to 1.1 s, past the 1.0 s delay. This tick starts the request, so it must
    // come before the client is run.
    advance(0.2);
    RunUntilIdle(http);
    EXPECT_TRUE(delayedDone);
    EXPECT_EQ(image->NaturalSize(), (vx::Vec2{20, 10}));

    // First use of a slot: 0.4 s, a download, then the sprite is kept for the next image.
    NxSdk::NxSpriteSlots slots;
    auto avatar = std::make_unique<vx::ImageNode>();
    int shown = 0;
    NxCommon::LoadImageFromURL(http, renderer, scheduler, *avatar, Url("/a.png"), slots, 42, 2,
                               [&] { ++shown; });
    advance(0.3);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(http.InFlight(), 0U);
    // 0.3 + 0.15 = 0.45 s, just past the 0.4 s wait.
    advance(0.15);
    RunUntilIdle(http);
    EXPECT_EQ(shown, 1);
    ASSERT_NE(slots.Find(42, 2), nullptr);
    EXPECT_EQ(slots.Find(42, 0), nullptr);
    EXPECT_EQ(avatar->NaturalSize(), (vx::Vec2{12, 9}));
    const int before = requests;
    auto again = std::make_unique<vx::ImageNode>();
    NxCommon::LoadImageFromURL(http, renderer, scheduler, *again, Url("/a.png"), slots, 42, 2,
                               [&] { ++shown; });
    EXPECT_EQ(shown, 2);  // at once, from the slot
    EXPECT_EQ(again->GetTexture(), avatar->GetTexture());
    EXPECT_EQ(requests, before);

    // A failed picture leaves the slot empty; a refused index fails at once.
    NxCommon::LoadImageFromURL(http, renderer, scheduler, *again, Url("/junk.png"), slots, 7, 0,
                               [&] { ++shown; });
    // The callback takes no result and runs after a failed download as well, so shown rises to 3
    // although nothing was stored.
    advance(0.5);
    RunUntilIdle(http);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(slots.Find(7, 0), nullptr);
    // One below and one above the allowed range. Both callbacks run inside the call, taking shown
    // from 3 to 5 with no tick.
    for (int bad : {-1, NxSdk::NxSpriteSlots::MAX_INDEX + 1})
        NxCommon::LoadImageFromURL(http, renderer, scheduler, *again, Url("/a.png"), slots, 7, bad,
                                   [&] { ++shown; });
    EXPECT_EQ(shown, 5);

    // Slots gone before the picture arrives: the image still shows it, nothing is stored.
    auto gone = std::make_unique<NxSdk::NxSpriteSlots>();
    auto late = std::make_unique<vx::ImageNode>();
    NxCommon::LoadImageFromURL(http, renderer, scheduler, *late, Url("/a.png"), *gone, 1, 0);
    advance(0.5);
    // Dropped after the tick that started the request but before the client delivers the picture;
    // an earlier reset would test the wait instead.
    gone.reset();
    RunUntilIdle(http);
    EXPECT_EQ(late->NaturalSize(), (vx::Vec2{12, 9}));
    // An image gone during the wait: no request at all.
    const int beforeGone = requests;
    // A slot not used before, so the unchanged request count cannot be explained by a stored
    // sprite.
    NxCommon::LoadImageFromURL(http, renderer, scheduler, *late, Url("/a.png"), slots, 9, 0);
    late.reset();
    advance(0.5);
    RunUntilIdle(http);
    EXPECT_EQ(requests, beforeGone);
}

}  // namespace
