/*
 * Measures and draws text through a headless app while fonts run out step by step: the CJK
 * fallback, then a missing file, then no usable font at all. Some tests call the engine directly
 * and check the returned texture and sizes; others put a label on the stage, step the app and
 * check the captured frame or the label's size. Missing fonts must leave a message on stderr,
 * which is captured.
 */
#include "platform/SdlTextEngine.h"

#include <gtest/gtest.h>

#include "platform/HeadlessApp.h"
#include "runtime/TextNode.h"

namespace {

const char* VIETNAMESE = "Cờ tướng – Giải thế";
const char* CHINESE = "帥仕相傌俥炮兵 將士象馬車砲卒";

// Pixels of a frame that differ from the background.
int Inked(const vx::Image& f, vx::Color bg) {
    int n = 0;
    for (int y = 0; y < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x) {
            vx::Color c = f.At(x, y);
            // The three channel differences are summed and alpha is left out. On black, (20, 20,
            // 20) sums to 60 and is not counted, while (21, 20, 20) is.
            n += (std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b)) > 60;
        }
    return n;
}

struct SdlTextEngineTest : ::testing::Test {
    // app must stay above text: members are set up in this order, and text refers to the engine
    // inside app.
    vx::HeadlessApp app{400, 120};
    vx::SdlTextEngine& text = app.Text();
    vx::FontStyle Style(int px, std::string family = "default") {
        vx::FontStyle s;
        s.font = std::move(family);
        s.pixelSize = px;
        return s;
    }
};

TEST_F(SdlTextEngineTest, ChineseGlyphsComeFromTheCjkFallbackAtFullWidth) {
    // Ideographs are one em wide in Noto CJK; DejaVu has none of them.
    float w = text.Measure(Style(40), "帥仕相");
    EXPECT_NEAR(w, 120, 6);
    vx::RenderedText r = text.Render(Style(40), CHINESE);
    ASSERT_TRUE(r.texture);
    // 14 ideographs of 40 pixels make 560; the space between the two groups takes the width past
    // that.
    EXPECT_GT(r.width, 40 * 14);
    EXPECT_GT(r.baseline, 20);
    vx::RenderedText v = text.Render(Style(40), VIETNAMESE);
    ASSERT_TRUE(v.texture);
    EXPECT_NEAR(v.width, text.Measure(Style(40), VIETNAMESE), 2);
    EXPECT_EQ(text.Render(Style(40), VIETNAMESE).texture, v.texture);  // cached
}

TEST_F(SdlTextEngineTest, MissingFontFileIsNamedAndTextStillShows) {
    app.Fonts().RegisterFont("brand", "/missing/BrandFont.ttf");
    auto& label = app.GetStage().Root().Add<vx::TextNode>();
    label.SetSize({700, 200});
    label.SetFont("brand");
    label.SetFontSize(60);
    label.SetText(VIETNAMESE);
    // Capturing starts after the font is registered and the label set up, so the message has to
    // come from Step().
    testing::internal::CaptureStderr();
    app.Step();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("/missing/BrandFont.ttf"), std::string::npos) << log;
    EXPECT_GT(Inked(app.Capture(), vx::Color::Black()), 200);  // drawn with the default font
}

TEST_F(SdlTextEngineTest, NoUsableFontAtAllShowsBoxesNotNothing) {
    app.Fonts().RegisterFont("default", "/missing/a.ttf");
    app.Fonts().RegisterFont("default", "/missing/a-bold.ttf", 0, true);
    app.Fonts().RegisterFont("cjk", "/missing/b.ttc");
    app.Fonts().RegisterFont("cjk", "/missing/b-bold.ttc", 0, true);
    testing::internal::CaptureStderr();
    vx::RenderedText r = text.Render(Style(30), CHINESE);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.texture);
    EXPECT_GT(r.width, 0);
    EXPECT_NE(log.find("/missing/a.ttf"), std::string::npos);
    EXPECT_NE(log.find("boxes"), std::string::npos);
}

TEST_F(SdlTextEngineTest, GarbageUtf8AndHugeSizesAreSurvivable) {
    // ff and fe never occur in UTF-8, c3 lacks its continuation byte because ( follows, and e4 b8
    // is a three-byte sequence cut off by the end.
    const std::string bad = "ok\xff\xfe\xc3(broken\xe4\xb8";
    EXPECT_GT(text.Measure(Style(20), bad), 0);
    EXPECT_TRUE(text.Render(Style(20), bad).texture);
    EXPECT_TRUE(text.Render(Style(100000), "x").texture);  // clamped, not a crash
    EXPECT_FALSE(text.Render(Style(20), "").texture);
}

TEST_F(SdlTextEngineTest, RegisteringAFontLaterRefreshesLabelsThatUseIt) {
    auto& label = app.GetStage().Root().Add<vx::TextNode>();
    label.SetFont("brand");  // not registered yet: set in the default font
    label.SetFontSize(40);
    label.SetText("iiii");
    app.Step();
    float before = label.PreferredSize().x;
    app.Fonts().RegisterFont("brand", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    // The label is not touched between the two measurements, so the wider result must come from
    // the registration alone.
    float after = label.PreferredSize().x;
    EXPECT_GT(after, before * 1.5f);  // monospaced "i" is far wider
    app.Step();                       // and the drawing follows without errors
}

}  // namespace
