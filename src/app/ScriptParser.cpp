/*
 * Turns the text of a script into a list of checked commands, or into one error message that
 * begins with the line number. Parse cuts the text into lines, SplitLine cuts a line into words,
 * and the table of command forms decides whether the name and the number of arguments fit.
 * Arguments with a meaning of their own (seconds, counts, points, keys) are then checked for each
 * command and defaults filled in. The first error ends the parse and no partial list is returned,
 * so a mistake on the last line shows before any step has run.
 */
#include "app/ScriptParser.h"

#include <charconv>
#include <cmath>

#include "common/NxUtf8.h"
#include "runtime/KeyEvent.h"

namespace vexaquz {
namespace {

// One row of the grammar. The limits count the arguments without the command's name, and usage is
// what an error message shows to the script's writer. A new command needs a row here, or Parse
// refuses it as unknown.
struct CommandForm {
    const char* name;
    size_t minArgs;
    size_t maxArgs;
    const char* usage;
};

constexpr CommandForm COMMAND_FORMS[] = {
    {"wait-layer", 1, 2, "wait-layer KEY [SECONDS]"},
    {"wait-scene", 1, 2, "wait-scene NAME [SECONDS]"},
    {"wait-text", 1, 2, "wait-text \"TEXT\" [SECONDS]"},
    {"tap", 1, 2, "tap NAME [SECONDS]"},
    {"tap-text", 1, 2, "tap-text \"TEXT\" [SECONDS]"},
    {"tap-point", 1, 1, "tap-point POINT (e.g. e2)"},
    {"move", 1, 2, "move FROM TO or move FROMTO (e.g. h2e2)"},
    {"type", 1, 1, "type \"TEXT\""},
    {"type-file", 1, 1, "type-file \"PATH\""},
    {"key", 1, 1, "key escape|enter|tab|backspace|delete|left|right|up|down|home|end"},
    {"solve", 0, 1, "solve [MOVES]"},
    {"wait", 1, 1, "wait SECONDS"},
    {"wait-real", 1, 1, "wait-real SECONDS"},
    {"expect-text", 1, 1, "expect-text \"TEXT\""},
    {"expect-no-text", 1, 1, "expect-no-text \"TEXT\""},
    {"expect-layer", 1, 1, "expect-layer KEY"},
    {"open-layer", 1, 1, "open-layer KEY"},
    {"screenshot", 1, 1, "screenshot FILE"},
    {"dump", 0, 0, "dump"},
    {"quit", 0, 0, "quit"},
};

bool ParseSeconds(const std::string& text, double& out) {
    double v = 0;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It stops at the
    // first character that does not fit, hence the comparison with the end: "5s" is refused. It
    // also accepts "inf" and "nan", and since nan passes both range comparisons, isfinite has to
    // catch it.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v) || v < 0 || v > 3600)
        return false;
    // Written only on success, so a caller's default survives a refused text.
    out = v;
    return true;
}

std::string Quoted(const std::string& word) {
    // Words that SplitLine could read differently, or an empty one, are put in quotes; the others
    // are printed bare.
    bool plain = !word.empty() && word.find_first_of(" \t\"\\#") == std::string::npos;
    if (plain) return word;
    std::string out = "\"";
    for (char c : word) {
        // The same two escapes that SplitLine undoes: a"b is printed as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string ScriptCommand::Text() const {
    std::string out = name;
    for (const std::string& a : args)
        out += " " + Quoted(a);
    return out;
}

bool ScriptParser::ParsePoint(std::string_view text, int& col, int& row) {
    // Exactly one letter a to i and one digit 0 to 9, which makes 9 columns and 10 rows. "e2"
    // gives column 4, row 2; on failure col and row keep their values.
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'i' || text[1] < '0' || text[1] > '9') return false;
    col = text[0] - 'a';
    row = text[1] - '0';
    return true;
}

bool ScriptParser::SplitLine(std::string_view line, std::vector<std::string>& words, std::string* error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a blank, so files with Windows line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Only a # at the start of a word begins a comment: a#1 stays one word, and so does a #
        // inside quotes.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash escapes only a quote or another backslash. Before anything else it
                // is an ordinary character, so "a\b" keeps it.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) {
                if (error) *error = "a quote is not closed";
                return false;
            }
            // Text glued to a closing quote, as in "a"b, is refused instead of being guessed to be
            // one word or two.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (error) *error = "a closing quote must end the argument";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        // An empty pair of quotes arrives here as an empty word; Parse refuses it later with the
        // command's usage.
        words.push_back(std::move(word));
    }
    return true;
}

std::optional<std::vector<ScriptCommand>> ScriptParser::Parse(std::string_view text, std::string* error) {
    std::vector<ScriptCommand> out;
    int lineNo = 0;
    auto fail = [&](const std::string& what) -> std::optional<std::vector<ScriptCommand>> {
        if (error) *error = std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    // Checked before the first line is counted, so this message carries the number 0.
    if (text.size() > MAX_SCRIPT_BYTES) return fail("the script is larger than 1 MB");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
    size_t start = 0;
    std::vector<std::string> words;
    // The comparison includes the end: after a final newline one more, empty line is read and
    // skipped. The last line sets start to one past the size, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++lineNo;
        if (!NxSdk::NxUtf8::IsValid(line)) return fail("the line is not UTF-8 text");
        std::string why;
        if (!SplitLine(line, words, &why)) return fail(why);
        if (words.empty()) continue;
        ScriptCommand cmd;
        cmd.line = lineNo;
        cmd.name = words[0];
        cmd.args.assign(words.begin() + 1, words.end());
        const CommandForm* form = nullptr;
        for (const CommandForm& s : COMMAND_FORMS)
            if (cmd.name == s.name) form = &s;
        // The name is checked before the arguments are, because their messages quote the usage
        // from the matching row.
        if (!form) return fail("unknown command '" + cmd.name + "'");
        if (cmd.args.size() < form->minArgs || cmd.args.size() > form->maxArgs)
            return fail("expected " + std::string(form->usage));
        for (const std::string& a : cmd.args)
            if (a.empty()) return fail("an empty argument; expected " + std::string(form->usage));
        const std::string& n = cmd.name;
        if (n == "wait-layer" || n == "wait-scene" || n == "wait-text") {
            // The default goes in first and is replaced only if a second argument is given and
            // valid.
            cmd.seconds = DEFAULT_WAIT_SECONDS;
            if (cmd.args.size() == 2 && !ParseSeconds(cmd.args[1], cmd.seconds))
                return fail("'" + cmd.args[1] + "' is not a number of seconds (0 to 3600)");
        } else if (n == "tap" || n == "tap-text") {
            // How long the node may take to appear, visible, enabled and uncovered.
            cmd.seconds = TAP_WAIT_SECONDS;
            if (cmd.args.size() == 2 && !ParseSeconds(cmd.args[1], cmd.seconds))
                return fail("'" + cmd.args[1] + "' is not a number of seconds (0 to 3600)");
        } else if (n == "wait" || n == "wait-real") {
            if (!ParseSeconds(cmd.args[0], cmd.seconds))
                return fail("'" + cmd.args[0] + "' is not a number of seconds (0 to 3600)");
        } else if (n == "solve") {
            cmd.count = DEFAULT_SOLVE_MOVES;
            if (!cmd.args.empty()) {
                const std::string& a = cmd.args[0];
                // The whole argument must be a number in range: "3x" leaves characters over, and a
                // number too large for the type sets ec.
                auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), cmd.count);
                if (ec != std::errc() || p != a.data() + a.size() || cmd.count < 1 || cmd.count > 500)
                    return fail("'" + a + "' is not a number of moves (1 to 500)");
            }
        } else if (n == "tap-point") {
            int c = 0, r = 0;
            if (!ParsePoint(cmd.args[0], c, r))
                return fail("'" + cmd.args[0] + "' is not a board point (a0 to i9)");
        } else if (n == "move") {
            std::string joined = cmd.args.size() == 2 ? cmd.args[0] + cmd.args[1] : cmd.args[0];
            int c = 0, r = 0;
            // The length is tested first, since substr(2) throws on a string shorter than two
            // characters. "h2e2" is then checked as "h2" and "e2"; the numbers themselves are
            // thrown away and read again when the move is played.
            if (joined.size() != 4 || !ParsePoint(joined.substr(0, 2), c, r) ||
                !ParsePoint(joined.substr(2), c, r))
                return fail("'" + joined + "' is not a move between board points (e.g. h2e2)");
        } else if (n == "key") {
            // Checked now so that the driver can look the name up again without handling an
            // unknown key.
            if (vx::KeyFromName(cmd.args[0]) == vx::Key::Unknown)
                return fail("unknown key '" + cmd.args[0] + "'; expected " + std::string(form->usage));
        }
        out.push_back(std::move(cmd));
    }
    // A script with nothing but blanks and comments gives an empty list, which is a success and
    // not an error.
    return out;
}

}  // namespace vexaquz
