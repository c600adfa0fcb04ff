/*
 * Turns marked-up or plain text into a flat list of styled spans in one left-to-right scan.
 * Characters gather in a buffer, and a tag that changes the style flushes that buffer first, so a
 * span carries the style in force while its text was read. Open styles live in separate stacks and
 * counters per kind, so tags of different kinds may overlap. The value parsers return nothing on
 * bad input, which makes the tag fail and appear as text.
 */
#include "runtime/RichText.h"

#include <cctype>
#include <charconv>

namespace vx {
namespace {

// Bold and italic have no value to restore, so a depth is enough; in the vectors the last entry is
// the innermost open tag.
struct Style {
    std::vector<Color> colors;
    int bold = 0;
    int italic = 0;
    std::vector<std::pair<float, bool>> sizes;  // value, is percent
    std::vector<TextAlign> aligns;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // Two characters are needed so that a lone quote is not taken as both ends. Space inside the
    // quotes stays and makes a keyword fail to match.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

std::optional<Color> ParseHexColor(std::string_view s) {
    s = Unquote(s);
    if (s.empty() || s.front() != '#') return std::nullopt;
    s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return std::nullopt;
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // from_chars stops at the first character it can't use: 12G456 would give 0x12, so the end
    // position is checked too.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    if (s.size() == 6) return Color::Hex(v);
    // #11223380 yields the bytes 0x11, 0x22, 0x33 and 0x80, in that order.
    return Color{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

std::optional<std::pair<float, bool>> ParseSize(std::string_view s) {
    s = Unquote(s);
    bool percent = !s.empty() && s.back() == '%';
    if (percent) s.remove_suffix(1);
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "50%" gives 50 and true; "50 %" is refused because the space is left over after the number.
    if (ec != std::errc() || p != s.data() + s.size() || v <= 0 || v > 10000) return std::nullopt;
    return std::pair{v, percent};
}

std::optional<TextAlign> ParseAlign(std::string_view s) {
    s = Unquote(s);
    if (s == "left") return TextAlign::Left;
    if (s == "center" || s == "centre") return TextAlign::Center;
    if (s == "right") return TextAlign::Right;
    return std::nullopt;
}

class Parser {
public:
    explicit Parser(bool tags) : tags_(tags) {}

    std::vector<RichSpan> Run(std::string_view in) {
        size_t i = 0;
        while (i < in.size()) {
            char ch = in[i];
            if (ch == '\n') {
                Break();
                ++i;
            } else if (ch == '\r') {
                // Dropped in both modes, so "\r\n" makes one break.
                ++i;
            } else if (tags_ && ch == '<') {
                size_t close = in.find('>', i + 1);
                // A '<' that comes before the next '>' means this one opens no tag: in "a < b <i>"
                // the first '<' stays text and <i> still works.
                size_t nextOpen = in.find('<', i + 1);
                if (close != std::string_view::npos &&
                    (nextOpen == std::string_view::npos || nextOpen > close) &&
                    Tag(in.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                } else {
                    text_ += ch;
                    ++i;
                }
            } else {
                text_ += ch;
                ++i;
            }
        }
        Flush();
        return std::move(out_);
    }

private:
    // True when the tag was consumed. Every false return comes before any flush or style change,
    // so Run can show the text as it stands.
    bool Tag(std::string_view body) {
        std::string_view name = body, value;
        if (size_t eq = body.find('='); eq != std::string_view::npos) {
            name = Trim(body.substr(0, eq));
            value = body.substr(eq + 1);
        }
        name = Trim(name);
        bool closing = !name.empty() && name.front() == '/';
        if (closing) {
            // The name was trimmed before the slash went, so "</ b>" does not match and stays
            // text.
            name.remove_prefix(1);
            if (!value.empty()) return false;
        }
        if (name == "br" && !closing && value.empty()) {
            Break();
            return true;
        }
        if (name == "b" || name == "i") {
            if (!value.empty()) return false;
            int& depth = name == "b" ? style_.bold : style_.italic;
            // A stray </b> would otherwise take the depth to -1, and the next <b> would only bring
            // it back to 0.
            if (closing && depth == 0) return false;
            Flush();
            depth += closing ? -1 : 1;
            return true;
        }
        if (name == "color") {
            if (closing) return Pop(style_.colors);
            auto c = ParseHexColor(value);
            if (!c) return false;
            Flush();
            style_.colors.push_back(*c);
            return true;
        }
        if (name == "size") {
            if (closing) return Pop(style_.sizes);
            auto s = ParseSize(value);
            if (!s) return false;
            Flush();
            style_.sizes.push_back(*s);
            return true;
        }
        if (name == "align") {
            if (closing) return Pop(style_.aligns);
            auto a = ParseAlign(value);
            if (!a) return false;
            Flush();
            style_.aligns.push_back(*a);
            return true;
        }
        return false;
    }

    template <typename T>
    bool Pop(std::vector<T>& stack) {
        if (stack.empty()) return false;
        // Flushed before the pop, since the buffered text still belongs to the entry being
        // removed.
        Flush();
        stack.pop_back();
        return true;
    }

    RichSpan Current() const {
        RichSpan s;
        if (!style_.colors.empty()) s.color = style_.colors.back();
        s.bold = style_.bold > 0;
        s.italic = style_.italic > 0;
        // Percentages multiply through the stack up to the nearest absolute size.
        for (auto it = style_.sizes.rbegin(); it != style_.sizes.rend(); ++it) {
            if (it->second) {
                s.sizeScale *= it->first / 100.0f;
            } else {
                // Sizes 20, 50%, 50% from the outside in give size 20 and scale 0.25; a 50%
                // outside an absolute 20 has no effect.
                s.size = it->first;
                break;
            }
        }
        if (!style_.aligns.empty()) s.align = style_.aligns.back();
        return s;
    }

    void Flush() {
        if (text_.empty()) return;
        RichSpan s = Current();
        s.text = std::move(text_);
        // A moved-from string has an unspecified value, so it is cleared before more text is
        // added.
        text_.clear();
        out_.push_back(std::move(s));
    }

    void Break() {
        Flush();
        // The break keeps the current style, so an empty line has one too: "a\n\nb" gives text,
        // break, break, text.
        RichSpan s = Current();
        s.lineBreak = true;
        out_.push_back(std::move(s));
    }

    bool tags_;
    Style style_;
    std::string text_;
    std::vector<RichSpan> out_;
};

}  // namespace

std::vector<RichSpan> ParseRichText(std::string_view markup) {
    return Parser(true).Run(markup);
}
std::vector<RichSpan> ParsePlainText(std::string_view text) {
    return Parser(false).Run(text);
}

}  // namespace vx
