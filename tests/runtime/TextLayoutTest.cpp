#include "runtime/TextLayout.h"

#include <gtest/gtest.h>

#include "RuntimeFakes.h"
#include "runtime/RichText.h"

namespace {

using vx::RichSpan;

TEST(RichText, TagsNestAndUnknownOrBrokenTagsStayText) {
    auto s = vx::ParseRichText("a<color=#FF0000>b<b>c</b></color><size=50%>d</size><i>e</i><x>f<g");
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].text, "a");
    EXPECT_EQ(s[1].text, "b");
    EXPECT_EQ(s[1].color, vx::Color::Hex(0xFF0000));
    EXPECT_EQ(s[2].text, "c");
    EXPECT_TRUE(s[2].bold);
    EXPECT_EQ(s[2].color, vx::Color::Hex(0xFF0000));
    EXPECT_EQ(s[3].text, "d");
    EXPECT_FLOAT_EQ(s[3].sizeScale, 0.5f);
    EXPECT_TRUE(s[4].italic);
    EXPECT_EQ(s[4].text, "e");
    EXPECT_FALSE(s[5].italic);
    EXPECT_EQ(s[5].text, "<x>f<g");
}

TEST(RichText, TableOfTagForms) {
    struct Case {
        const char* markup;
        std::string text;
        std::optional<vx::Color> color;
        std::optional<vx::TextAlign> align;
        std::optional<float> size;
    };
    const Case cases[] = {
        {"<color=\"#00FF00\">x", "x", vx::Color::Hex(0x00FF00), {}, {}},
        {"<color=#11223344>x", "x", vx::Color{0x11, 0x22, 0x33, 0x44}, {}, {}},
        {"<color=red>x", "<color=red>x", {}, {}, {}},
        {"<color=#12345>x", "<color=#12345>x", {}, {}, {}},
        {"<align=\"center\">x", "x", {}, vx::TextAlign::Center, {}},
        {"<align=right>x", "x", {}, vx::TextAlign::Right, {}},
        {"<size=40>x", "x", {}, {}, 40.0f},
        {"<size=-3>x", "<size=-3>x", {}, {}, {}},
        {"</b>x", "</b>x", {}, {}, {}},
        {"x</color>", "x</color>", {}, {}, {}},
    };
    for (const Case& c : cases) {
        auto s = vx::ParseRichText(c.markup);
        ASSERT_EQ(s.size(), 1u) << c.markup;
        EXPECT_EQ(s[0].text, c.text) << c.markup;
        EXPECT_EQ(s[0].color, c.color) << c.markup;
        EXPECT_EQ(s[0].align, c.align) << c.markup;
        EXPECT_EQ(s[0].size, c.size) << c.markup;
    }
}

TEST(RichText, LineBreaksAndPlainMode) {
    auto s = vx::ParseRichText("one\ntwo<br>three");
    ASSERT_EQ(s.size(), 5u);
    EXPECT_TRUE(s[1].lineBreak);
    EXPECT_TRUE(s[3].lineBreak);
    auto p = vx::ParsePlainText("<b>x</b>");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].text, "<b>x</b>");
}

struct LayoutTest : ::testing::Test {
    vxtest::FixedTextEngine engine;  // 10 px per Latin character at size 20
    vx::TextLayoutParams params;
    LayoutTest() { params.pixelSize = 20; }
    vx::TextLayout Lay(const char* markup) {
        return vx::LayoutText(engine, vx::ParseRichText(markup), params);
    }
    std::vector<std::string> Lines(const vx::TextLayout& l) {
        std::vector<std::string> lines;
        float top = -1;
        for (auto& r : l.runs) {
            if (r.top != top) lines.emplace_back(), top = r.top;
            lines.back() += r.text;
        }
        return lines;
    }
};

TEST_F(LayoutTest, WrapsAtSpacesBetweenCjkAndInsideOverlongWords) {
    params.maxWidth = 100;  // ten Latin characters
    EXPECT_EQ(Lines(Lay("Cờ tướng giải thế hay")), (std::vector<std::string>{"Cờ tướng", "giải thế", "hay"}));
    EXPECT_EQ(Lines(Lay("帥仕相傌俥炮兵將士象馬車")),
              (std::vector<std::string>{"帥仕相傌俥", "炮兵將士象", "馬車"}));
    EXPECT_EQ(Lines(Lay("abcdefghijklmnopqrstuvw")),
              (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvw"}));
    auto l = Lay("a\n\nb");
    EXPECT_EQ(l.lines, 3);
    EXPECT_NEAR(l.height, 3 * 24, 1e-3);
}

TEST_F(LayoutTest, AlignmentPerLineAndBaselineAcrossSizes) {
    params.maxWidth = 200;
    params.align = vx::TextAlign::Right;
    auto l = Lay("abcd\n<align=center>ab</align>\nab<size=200%>CD</size>");
    ASSERT_EQ(l.runs.size(), 4u);
    EXPECT_NEAR(l.runs[0].x, 160, 1e-3);  // right: 200 - 40
    EXPECT_NEAR(l.runs[1].x, 90, 1e-3);   // centre: (200 - 20) / 2
    EXPECT_EQ(l.runs[2].baseline, l.runs[3].baseline);
    EXPECT_EQ(l.runs[3].style.pixelSize, 40);
    EXPECT_NEAR(l.runs[2].baseline - l.runs[2].top, 32, 1e-3);  // the large run's ascent sets the line
}

}  // namespace
