// GCC 12 reports a false -Wmaybe-uninitialized inside <regex> in sanitizer builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <charconv>
#include <locale>
#include <regex>
#include <stdexcept>

#include "common/NxCommon.h"
#include "common/NxCommonState.h"
#include "common/NxUtf8.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"

// Rich-text tags, the word filter and the text checks.

namespace NxSdk {

namespace {

// Works on UTF-8 strings for display, input checks and responses, mostly through functions that
// take a view and return a new string. Where characters matter, the text goes through NxUtf8: the
// word filter, trimming and blank checks decode it to UTF-32, while positions and length limits
// count UTF-16 units. The word filter also depends on CommonState, which supplies the resource
// loader and keeps the word list once it has loaded. Filter problems and a bad Split pattern end
// in a fallback result, but GetParamsFromURL throws on a repeated key.
static_assert(sizeof(wchar_t) == sizeof(char32_t), "the word filter matches UTF-32 text");

// The special set of HasSpecialChar, as the 36 characters it was defined with.
constexpr std::u32string_view SPECIAL_CHARS = U"\\|!#$%&/()=?»«@£§€{}.-;'<>*^@><~`+,_";

// Fixed list of blanks, independent of any locale, shared by Trim, IsNullOrWhiteSpace and the run
// cutting in the word filter. The zero-width space U+200B lies just outside the 0x2000 to 0x200A
// range, so it counts as text.
bool IsWhite(char32_t c) {
    return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// A locale whose character classes know letters beyond ASCII, so that case folding and
// word boundaries hold for Vietnamese; the classic locale is the fallback.
const std::locale& UnicodeLocale() {
    // Built once, on first use, so the names are tried and the warning below is logged at most
    // once per process.
    static const std::locale loc = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                // The constructor throws std::runtime_error for a name the system does not have.
                // The empty handler swallows it so that the loop goes on to the next name.
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        vx::LogWarning("NxCommon", "no UTF-8 locale: the word filter matches ASCII case only");
        return std::locale::classic();
    }();
    return loc;
}

// Only these characters get a backslash. Escaping an ordinary letter would change its meaning, as
// "\b" and "\d" have their own sense in a pattern.
bool IsPatternSyntax(char32_t c) {
    return std::u32string_view(U"^$\\.*+?()[]{}|/-").find(c) != std::u32string_view::npos;
}

// Returns nullopt when no list could be read, which the caller must tell apart from an empty list:
// an empty one is a valid result and is kept.
std::optional<std::vector<std::string>> LoadBadMessages() {
    auto& state = detail::CommonState();
    std::optional<std::string> text;
    try {
        // An unset loader is handled like a missing resource, since calling an empty std::function
        // would throw.
        text = state.resourceLoader ? state.resourceLoader("Config/badMessage") : std::nullopt;
    } catch (const std::exception& e) {
        vx::LogWarning("NxCommon", std::string("word list: ") + e.what());
        return std::nullopt;
    }
    if (!text) {
        vx::LogWarning("NxCommon", "word list Config/badMessage is missing");
        return std::nullopt;
    }
    const auto json = vx::ParseJsonOrNull(*text);
    if (!json.is_array()) {
        vx::LogWarning("NxCommon", "word list Config/badMessage is not a JSON array");
        return std::nullopt;
    }
    std::vector<std::string> words;
    // Entries that are not strings are skipped, so one odd item does not cost the whole list.
    for (const auto& item : json)
        if (item.is_string()) words.push_back(item.get<std::string>());
    return words;
}

}  // namespace

// The text and the colour code go in as they are, without escaping, so tags already inside the
// text stay active. The other tag builders do the same.
std::string NxCommon::FillColorString(std::string_view text, std::string_view codeColor) {
    return "<color=" + std::string(codeColor) + ">" + std::string(text) + "</color>";
}

std::string NxCommon::SetBoldString(std::string_view text) {
    return "<b>" + std::string(text) + "</b>";
}

std::string NxCommon::SetItalicsString(std::string_view text) {
    return "<i>" + std::string(text) + "</i>";
}

// std::to_chars writes the shortest form and ignores the locale, so the decimal mark stays a
// point: 80 gives "<size=80%>" and 12.5 gives "<size=12.5%>". If the number cannot be written, 100
// percent stands in.
std::string NxCommon::SetSizeString(std::string_view text, float percent) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, percent);
    const std::string number = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("100");
    return "<size=" + number + "%>" + std::string(text) + "</size>";
}

// The size tag ends up inside the italics tag.
std::string NxCommon::SetSizeItalicsString(std::string_view text, float percent) {
    return SetItalicsString(SetSizeString(text, percent));
}

std::string NxCommon::SetAlign(std::string_view text, int align) {
    static constexpr const char* NAMES[] = {"left", "center", "right"};
    // The check guards the array index. An unknown alignment returns the text without a tag.
    if (align < 0 || align > 2) return std::string(text);
    return std::string("<align=\"") + NAMES[align] + "\">" + std::string(text) + "</align>";
}

// Replaces the exact five bytes "<br/>" with a newline. Other spellings, such as "<br>" or
// "<BR/>", pass through.
std::string NxCommon::StringReplate(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    for (std::size_t i = 0; i < str.size();) {
        if (str.substr(i, 5) == "<br/>") {
            out.push_back('\n');
            i += 5;
        } else {
            out.push_back(str[i++]);
        }
    }
    return out;
}

std::string NxCommon::ReplaceBadMessage(std::string_view msg) {
    auto& state = detail::CommonState();
    // Only a successful load is stored. After a failure badMessages stays empty, so this message
    // goes out unfiltered and the next call tries to load again.
    if (!state.badMessages) {
        state.badMessages = LoadBadMessages();
        if (!state.badMessages) return std::string(msg);
    }
    return ReplaceBadMessage(msg, *state.badMessages);
}

// Masks listed words with stars, ignoring case and blanks between their letters. With the word
// "bad", "b a d" becomes "*****", because the blanks inside the match are masked too. On invalid
// UTF-8, an empty list or an exception the message comes back unchanged.
std::string NxCommon::ReplaceBadMessage(std::string_view msg, const std::vector<std::string>& words) {
    if (msg.empty() || !NxUtf8::IsValid(msg)) return std::string(msg);
    try {
        // Each word's letters joined by "\s*", the words joined by "|", all within word
        // boundaries. Letters are escaped so that a list entry can never change the pattern.
        std::wstring alternatives;
        // The words "ab" and "c." give "a\s*b|c\s*\.". Empty words are skipped, since an empty
        // alternative would match at any word boundary.
        for (const std::string& word : words) {
            const std::u32string letters = NxUtf8::Decode(word);
            if (letters.empty()) continue;
            if (!alternatives.empty()) alternatives += L'|';
            for (std::size_t i = 0; i < letters.size(); ++i) {
                if (i != 0) alternatives += L"\\s*";
                if (IsPatternSyntax(letters[i])) alternatives += L'\\';
                alternatives += static_cast<wchar_t>(letters[i]);
            }
        }
        if (alternatives.empty()) return std::string(msg);

        std::wregex pattern;
        // The locale has to be set before assign: imbue discards the compiled expression, and
        // assign reads the locale when it builds the new one.
        pattern.imbue(UnicodeLocale());
        pattern.assign(L"\\b(" + alternatives + L")\\b", std::regex::ECMAScript | std::regex::icase);

        // The matcher recurses once per character it matches, so a huge run of blanks could
        // exhaust the stack. Runs are matched on a copy where each is cut to a few blanks (any
        // run still satisfies "\s*"), and matches are mapped back to the original positions.
        constexpr std::size_t MAX_RUN = 8;
        const std::u32string text32 = NxUtf8::Decode(msg);
        std::wstring text;
        std::vector<std::size_t> origin;  // index in text32 of each character of text
        text.reserve(text32.size());
        origin.reserve(text32.size());
        std::size_t run = 0;
        for (std::size_t k = 0; k < text32.size(); ++k) {
            // With 12 blanks in a row, the first 8 are copied and the other 4 skipped. text and
            // origin grow together, so origin[n] is the place in text32 that text[n] came from.
            run = IsWhite(text32[k]) ? run + 1 : 0;
            if (run > MAX_RUN) continue;
            text.push_back(static_cast<wchar_t>(text32[k]));
            origin.push_back(k);
        }
        std::string out;
        out.reserve(msg.size());
        std::size_t copied = 0;
        // Copies from text32 and not from the shortened text, so blanks that were cut for matching
        // reappear in the output.
        const auto flush = [&](std::size_t upto) {
            out += NxUtf8::Encode(std::u32string_view(text32).substr(copied, upto - copied));
        };
        for (auto it = std::wsregex_iterator(text.begin(), text.end(), pattern);
             it != std::wsregex_iterator(); ++it) {
            const std::size_t first = static_cast<std::size_t>(it->position(0));
            const std::size_t length = static_cast<std::size_t>(it->length(0));
            // An empty match has no last character, and first + length - 1 below would point
            // before it.
            if (length == 0) continue;
            const std::size_t start = origin[first];
            // One past the original place of the last matched character, so blanks skipped inside
            // the match fall within the masked range.
            const std::size_t end = origin[first + length - 1] + 1;
            flush(start);
            // One star per UTF-16 unit, so a character outside the basic plane gives two stars and
            // the message keeps its UTF-16 length.
            std::size_t units = 0;
            for (std::size_t k = start; k < end; ++k)
                units += NxUtf8::Utf16Length(text32[k]);
            out.append(units, '*');
            copied = end;
        }
        // Adds what follows the last match, or the whole message if nothing matched.
        flush(text32.size());
        return out;
    } catch (const std::exception& e) {
        // A pattern that cannot be compiled, or a match the library gives up on, must not lose the
        // message, so the original text is returned.
        vx::LogWarning("NxCommon", std::string("word filter: ") + e.what());
        return std::string(msg);
    }
}

// Each ignore entry is cut from a local copy of the set as a connected piece, so an entry normally
// holds a single character. The double quote is not in the set and is tested on its own, so it is
// reported whatever the ignore list says.
bool NxCommon::HasSpecialChar(std::string_view input, const std::vector<std::string>* ignores) {
    std::u32string special(SPECIAL_CHARS);
    if (ignores != nullptr) {
        for (const std::string& ignore : *ignores) {
            const std::u32string part = NxUtf8::Decode(ignore);
            if (part.empty()) continue;
            // The set holds some characters twice, such as "<" and ">", so the search goes on
            // after the first hit. Empty entries are skipped above because they would be found
            // forever.
            for (std::size_t at = special.find(part); at != std::u32string::npos; at = special.find(part, at))
                special.erase(at, part.size());
        }
    }
    for (const char32_t c : NxUtf8::Decode(input))
        if (c == U'"' || special.find(c) != std::u32string::npos) return true;
    return false;
}

// Treats a response as an error if it is empty or holds a piece of HTML or XML anywhere, not just
// at the start. The markers are compared with their case, so "<!doctype " does not count.
bool NxCommon::CheckResponseError(std::string_view data) {
    if (data.empty()) return true;
    for (const std::string_view marker : {"<!DOCTYPE ", "<?xml version=", "<Error><Code>", "<div", "<head>"})
        if (data.find(marker) != std::string_view::npos) return true;
    return false;
}

int NxCommon::CountSpecialCharacter(std::string_view data) {
    int count = 0;
    // Compares bytes with the first byte of each entry, so entries must not be empty. A byte is
    // counted once for every entry that begins with it.
    for (const char c : data)
        for (const std::string_view special : specialCharNames)
            if (special[0] == c) ++count;
    return count;
}

bool NxCommon::IsEmail(std::string_view inputEmail) {
    // No address is longer than 254 characters; the bound also keeps the matcher's
    // recursion shallow.
    if (inputEmail.empty() || inputEmail.size() > 254) return false;
    // Compiled once and reused. The part after the last dot must be two to four letters or one to
    // three digits, so longer endings are refused.
    static const std::regex pattern(
        R"(^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
    return std::regex_match(inputEmail.begin(), inputEmail.end(), pattern);
}

std::map<std::string, std::string> NxCommon::GetParamsFromURL(std::string_view uri) {
    // Every "[?&]key=value": key a run without "&" and "=", value a run without "&", "="
    // and "#"; scanning resumes after each value.
    std::map<std::string, std::string> params;
    std::size_t i = 0;
    while (i < uri.size()) {
        if (uri[i] != '?' && uri[i] != '&') {
            ++i;
            continue;
        }
        const std::size_t keyStart = i + 1;
        std::size_t keyEnd = keyStart;
        while (keyEnd < uri.size() && uri[keyEnd] != '&' && uri[keyEnd] != '=')
            ++keyEnd;
        // No usable "key=" starts here. Moving on by one byte lets a later separator count: in
        // "?a&b=1", "a" is dropped and "b" is found.
        if (keyEnd == keyStart || keyEnd >= uri.size() || uri[keyEnd] != '=') {
            ++i;
            continue;
        }
        std::size_t valueEnd = keyEnd + 1;
        while (valueEnd < uri.size() && uri[valueEnd] != '&' && uri[valueEnd] != '=' && uri[valueEnd] != '#')
            ++valueEnd;
        // Unescaping comes after the split, so an escaped "&" or "=" inside a value cannot end it
        // early.
        std::string key = Unescape(uri.substr(keyStart, keyEnd - keyStart));
        std::string value = Unescape(uri.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        // emplace copies the key, so it is still intact for the error message.
        if (!params.emplace(key, std::move(value)).second)
            throw std::invalid_argument("The URL repeats the parameter \"" + key + "\".");
        i = valueEnd;
    }
    return params;
}

// Looks only behind the last slash, so a folder named "default" does not count. Without a slash
// the whole text is searched.
bool NxCommon::IsAvatarDefault(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
    return last.find("default") != std::string_view::npos;
}

// Picks a part by position, in UTF-16 units, and replaces every occurrence of that part with
// "xxxx", not just the chosen one: "abcabc" with 0 and 3 becomes "xxxxxxxx". A range that is
// negative, empty or past the end returns the text unchanged.
std::string NxCommon::ConvertStringStar(std::string_view str, int idxStart, int count) {
    if (str.empty()) return "";
    if (idxStart < 0 || count <= 0 ||
        static_cast<std::size_t>(idxStart) + static_cast<std::size_t>(count) > NxUtf8::Utf16Length(str))
        return std::string(str);
    const std::size_t from = NxUtf8::ByteOffsetOfUnits(str, static_cast<std::size_t>(idxStart));
    const std::size_t to = NxUtf8::ByteOffsetOfUnits(str, static_cast<std::size_t>(idxStart) + count);
    const std::string_view part = str.substr(from, to - from);
    // An empty part would match at each position without moving i, and the loop below would not
    // end.
    if (part.empty()) return std::string(str);
    std::string out;
    for (std::size_t i = 0; i < str.size();) {
        if (str.substr(i, part.size()) == part) {
            out += "xxxx";
            i += part.size();
        } else {
            out.push_back(str[i++]);
        }
    }
    return out;
}

// The limit applies to the kept text and not to the dots, so the result can be three units longer
// than contentLength. A negative limit counts as zero.
std::string NxCommon::ConvertEllipseText(std::string_view txtInfo, int contentLength) {
    const std::size_t limit = static_cast<std::size_t>(std::max(contentLength, 0));
    if (NxUtf8::Utf16Length(txtInfo) <= limit) return std::string(txtInfo);
    return std::string(NxUtf8::Utf16Prefix(txtInfo, limit)) + "...";
}

std::string NxCommon::ConvertStringHTML(std::string_view HTMLText) {
    // Removes every "<" + one or more non-">" + ">".
    std::string out;
    out.reserve(HTMLText.size());
    std::size_t i = 0;
    while (i < HTMLText.size()) {
        if (HTMLText[i] == '<') {
            const std::size_t close = HTMLText.find('>', i + 1);
            // An empty pair "<>" and a "<" that is never closed are kept as text. In "a < b > c"
            // everything from "<" to ">" goes.
            if (close != std::string_view::npos && close > i + 1) {
                i = close + 1;
                continue;
            }
        }
        out.push_back(HTMLText[i++]);
    }
    return out;
}

std::string NxCommon::Trim(std::string_view s) {
    const std::u32string text = NxUtf8::Decode(s);
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && IsWhite(text[b]))
        ++b;
    while (e > b && IsWhite(text[e - 1]))
        --e;
    // When there is nothing to cut, the input is returned as it came, without a round trip through
    // UTF-32.
    if (b == 0 && e == text.size()) return std::string(s);
    return NxUtf8::Encode(std::u32string_view(text).substr(b, e - b));
}

// The separator is a regular expression, so characters such as "." or "|" need a backslash to be
// taken literally. Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b". An invalid
// pattern returns the whole text as one piece.
std::vector<std::string> NxCommon::Split(std::string_view s, std::string_view pattern) {
    try {
        const std::regex re{std::string(pattern)};
        std::vector<std::string> parts;
        const char* begin = s.data();
        const char* last = begin;
        for (std::cregex_iterator it(begin, begin + s.size(), re); it != std::cregex_iterator(); ++it) {
            if (it->length(0) == 0) continue;  // an empty separator splits nothing
            parts.emplace_back(last, begin + it->position(0));
            last = begin + it->position(0) + it->length(0);
        }
        // The rest after the last separator is always added, so the result has at least one piece,
        // even for empty text.
        parts.emplace_back(last, begin + s.size());
        return parts;
    } catch (const std::regex_error&) {
        return {std::string(s)};
    }
}

// With upperSubject only the subject is raised to upper case, so the caller must pass part in
// upper case already.
bool NxCommon::Contains(std::string_view subject, std::string_view part, bool upperSubject) {
    if (!upperSubject) return subject.find(part) != std::string_view::npos;
    return NxUtf8::ToUpper(subject).find(part) != std::string::npos;
}

std::string NxCommon::Truncate(std::string_view s, int maxLength) {
    return std::string(NxUtf8::Utf16Prefix(s, static_cast<std::size_t>(std::max(maxLength, 0))));
}

// Decodes in a single pass: "%41" becomes "A", and "%2541" becomes "%41" and no further. A "%"
// without two hex digits behind it stays as it is, and "+" is not turned into a blank. The result
// can hold any byte.
std::string NxCommon::Unescape(std::string_view s) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex(s[i + 1]);
            const int lo = hex(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// Empty text counts as blank, since the loop finds nothing to object to.
bool NxCommon::IsNullOrWhiteSpace(std::string_view s) {
    for (const char32_t c : NxUtf8::Decode(s))
        if (!IsWhite(c)) return false;
    return true;
}

std::string NxCommon::SpaceToNewLine(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), ' ', '\n');
    return out;
}

// Puts the values in place of the key in order, one per occurrence. "{}-{}-{}" with the key "{}"
// and the values "a" and "b" gives "a-b-{}". Inserted values are not searched again, and surplus
// values are ignored.
std::string NxCommon::ReplaceKeyByValues(std::string_view s, std::string_view key,
                                         const std::vector<std::string>& values) {
    // An empty key would match at once, without moving on, and put all the values in front of the
    // text.
    if (key.empty()) return std::string(s);
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (next < values.size() && s.substr(i, key.size()) == key) {
            out += values[next++];
            i += key.size();
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}

std::string NxCommon::DumpMap(const std::map<std::string, std::string>& values) {
    std::string out;
    for (const auto& [key, value] : values)
        out += "KEY: " + key + " - Type: string - value: " + value + "\n";
    return out;
}

void NxCommon::LogValue(std::string_view name, std::string_view value) {
    vx::LogDebug("NxCommon", std::string(name) + " (string): " + std::string(value));
}

// std::to_string writes six decimals, so very small values show as 0.000000.
void NxCommon::LogValue(std::string_view name, double value) {
    vx::LogDebug("NxCommon", std::string(name) + " (double): " + std::to_string(value));
}

}  // namespace NxSdk
