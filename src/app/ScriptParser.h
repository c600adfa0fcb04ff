#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexaquz {

// One command of a play script, checked: its name is known, its arguments fit it.
struct ScriptCommand {
    int line = 0;  // 1-based line of the script
    std::string name;
    std::vector<std::string> args;
    double seconds = 0;  // wait: the time; wait-*, tap, tap-text: the time-out
    int count = 0;       // solve: the most moves
    // The command as written, arguments with spaces quoted: "tap-text \"Play now\"".
    std::string Text() const;
};

// Reads a play script: UTF-8, one command a line, '#' starts a comment (outside quotes),
// arguments separated by blanks, double quotes around an argument with blanks (\" and \\ inside).
// Every line is checked before anything runs; the first bad one is reported by line.
//
// Commands: wait-layer KEY [S], wait-scene NAME [S], wait-text "TEXT" [S], tap NAME,
// tap-text "TEXT", tap-point P, move FROM TO | move FROMTO, type "TEXT", key NAME, solve [N],
// wait S, expect-text "TEXT", expect-no-text "TEXT", expect-layer KEY, open-layer KEY,
// screenshot FILE, dump, quit.
class ScriptParser {
public:
    static constexpr double DEFAULT_WAIT_SECONDS = 10;
    static constexpr double TAP_WAIT_SECONDS = 2;  // a tapped node may take this long to show
    static constexpr int DEFAULT_SOLVE_MOVES = 20;
    static constexpr size_t MAX_SCRIPT_BYTES = 1 << 20;

    // The commands, or nullopt with `error` "LINE: what is wrong".
    static std::optional<std::vector<ScriptCommand>> Parse(std::string_view text, std::string* error);
    // Splits one line into words (comment dropped); false with `error` for a quote left open.
    static bool SplitLine(std::string_view line, std::vector<std::string>& words, std::string* error);
    // A board point in notation ("e2": file a..i, rank 0..9) as column and row.
    static bool ParsePoint(std::string_view text, int& col, int& row);
};

}  // namespace vexaquz
