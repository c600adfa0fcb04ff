// Play scripts are checked whole before the game starts: every malformed line is reported by
// its line number, well-formed ones keep their arguments exactly.

#include <gtest/gtest.h>

#include "app/ScriptParser.h"

namespace {

using vexaquz::ScriptCommand;
using vexaquz::ScriptParser;

TEST(ScriptParserTest, ReadsCommandsQuotesCommentsAndDefaults) {
    std::string error;
    auto script = ScriptParser::Parse(
        "# header\n"
        "\n"
        "wait-layer LMainMenu   # trailing comment\n"
        "tap-text \"Chơi ngay # 1\"\n"
        "type \"say \\\"hi\\\" \\\\ \"\r\n"
        "move h2 e2\n"
        "solve\n"
        "wait-text \"象棋\" 2.5\n",
        &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 6u);
    const std::vector<ScriptCommand>& s = *script;
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].seconds, ScriptParser::DEFAULT_WAIT_SECONDS);
    // A '#' between quotes is text, while the one after LMainMenu begins a comment and leaves no
    // extra argument.
    EXPECT_EQ(s[1].args, std::vector<std::string>{"Chơi ngay # 1"});
    EXPECT_EQ(s[1].Text(), "tap-text \"Chơi ngay # 1\"");
    EXPECT_EQ(s[2].args, std::vector<std::string>{"say \"hi\" \\ "});
    EXPECT_EQ(s[3].Text(), "move h2 e2");
    EXPECT_EQ(s[4].count, ScriptParser::DEFAULT_SOLVE_MOVES);
    EXPECT_EQ(s[5].seconds, 2.5);
    EXPECT_EQ(s[5].line, 8);
}

// Messages are compared whole, so a change of wording in the parser needs the same change here.
// The first and last cases put a good line ahead of the bad one, which shows that the number is
// that of the failing line and not a constant 1.
TEST(ScriptParserTest, RejectsBadLinesNamingThem) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap btOk\ntapp btOk\n", "2: unknown command 'tapp'"},
        {"tap\n", "1: expected tap NAME [SECONDS]"},
        {"tap a b\n", "1: 'b' is not a number of seconds (0 to 3600)"},
        {"tap a 5 c\n", "1: expected tap NAME [SECONDS]"},
        {"type \"open\n", "1: a quote is not closed"},
        {"type \"a\"b\n", "1: a closing quote must end the argument"},
        {"wait soon\n", "1: 'soon' is not a number of seconds (0 to 3600)"},
        {"wait -1\n", "1: '-1' is not a number of seconds (0 to 3600)"},
        {"wait-real 4000\n", "1: '4000' is not a number of seconds (0 to 3600)"},
        {"wait-layer L nan\n", "1: 'nan' is not a number of seconds (0 to 3600)"},
        {"solve 0\n", "1: '0' is not a number of moves (1 to 500)"},
        {"tap-point j2\n", "1: 'j2' is not a board point (a0 to i9)"},
        {"move h2e\n", "1: 'h2e' is not a move between board points (e.g. h2e2)"},
        {"move h2 e10\n", "1: 'h2e10' is not a move between board points (e.g. h2e2)"},
        {"key space\n",
         "1: unknown key 'space'; expected key "
         "escape|enter|tab|backspace|delete|left|right|up|down|home|end"},
        {"tap \"\"\n", "1: an empty argument; expected tap NAME [SECONDS]"},
        {"dump\ntype \"\xC3\x28\"\n", "2: the line is not UTF-8 text"},
    };
    // The text is streamed as well because several cases fail for similar reasons and the message
    // alone would not identify the row.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptParser::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
