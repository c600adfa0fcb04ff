/*
 * Flows styled spans into aligned lines. LayoutText resolves a font style per span, cuts the span
 * text into words, spaces and single breakable characters, and hands them to place, which measures
 * them and collects them in the open line. When a piece does not fit or a break arrives, flushLine
 * aligns that line, turns it into runs and moves y down. The open line, its width and its
 * alignment are shared by these steps and reset on each flush.
 */
#include "runtime/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

// Length of the UTF-8 sequence starting at s[i] (1 for malformed bytes) and its code point.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string counts as one byte, so callers advance by at
    // least 1 and never pass the end.
    if (i + len > s.size()) len = 1;
    if (len == 1) {
        cp = c;
        return 1;
    }
    // The mask keeps the payload bits of the lead byte. For E4 BD A0 it leaves 4, then the loop
    // gives 0x13D and finally 0x4F60.
    cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return len;
}

// Scripts written without spaces: a line may break before any of their characters.
bool BreaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

struct Piece {
    size_t span;
    std::string text;
    bool space;
};

struct LineSpanStyle {
    FontStyle style;
    Color color;
    FontMetrics metrics;
};

}  // namespace

TextLayout LayoutText(TextEngine& engine, const std::vector<RichSpan>& spans,
                      const TextLayoutParams& params) {
    TextLayout out;
    // Resolve each span's font style once.
    std::vector<LineSpanStyle> styles;
    styles.reserve(spans.size());
    for (const RichSpan& s : spans) {
        LineSpanStyle st;
        st.style.font = params.font;
        // An explicit size is in units and needs converting, while the base size is already in
        // pixels. Size 20 at 1.5 pixels per unit with sizeScale 0.5 gives 15 pixels; the result is
        // never below 1.
        float px = s.size ? *s.size * params.unitsToPixels : params.pixelSize;
        st.style.pixelSize = std::max(1, int(std::lround(px * s.sizeScale)));
        st.style.bold = s.bold;
        st.style.italic = s.italic;
        st.color = s.color.value_or(params.color);
        st.metrics = engine.Metrics(st.style);
        styles.push_back(std::move(st));
    }

    struct Placed {
        size_t span;
        std::string text;
        float width;
        bool space;
    };
    std::vector<Placed> line;
    float y = 0;
    float lineWidth = 0;
    std::optional<TextAlign> lineAlign;
    size_t lastSpan = 0;

    // Closes the open line. metricsSpan matters just when nothing is left on it: that span's font
    // then gives the blank line its height.
    auto flushLine = [&](size_t metricsSpan) {
        // Trailing spaces take no room at the end of a line.
        while (!line.empty() && line.back().space) {
            lineWidth -= line.back().width;
            line.pop_back();
        }
        float ascent = 0, descent = 0, height = 0;
        if (line.empty()) {
            if (metricsSpan < styles.size()) {
                auto& m = styles[metricsSpan].metrics;
                ascent = m.ascent, descent = m.descent, height = m.lineHeight;
            }
        }
        for (auto& p : line) {
            auto& m = styles[p.span].metrics;
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
            height = std::max(height, m.lineHeight);
        }
        // Mixed fonts can need more than the tallest line height: ascent 20 with descent 4, next
        // to ascent 12 with descent 10, needs 30.
        height = std::max(height, ascent + descent);
        TextAlign align = lineAlign.value_or(params.align);
        float x = 0;
        float room = params.maxWidth > 0 ? params.maxWidth : 0;
        if (align == TextAlign::Center) x = (room - lineWidth) / 2;
        if (align == TextAlign::Right) x = room - lineWidth;
        if (params.maxWidth <= 0)
            x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -lineWidth / 2 : -lineWidth;
        float baseline = y + ascent;
        // Merge neighbours of one span into one run (one texture).
        for (size_t i = 0; i < line.size();) {
            TextRun run;
            run.style = styles[line[i].span].style;
            run.color = styles[line[i].span].color;
            run.x = x;
            run.top = y;
            run.baseline = baseline;
            size_t j = i;
            float w = 0;
            while (j < line.size() && line[j].span == line[i].span) {
                run.text += line[j].text;
                w += line[j].width;
                ++j;
            }
            run.width = w;
            x += w;
            out.runs.push_back(std::move(run));
            i = j;
        }
        out.width = std::max(out.width, lineWidth);
        y += height * params.lineSpacing;
        // The extra spacing below the last line is not counted. Two lines of height 20 at spacing
        // 1.5 leave y at 60 and the height at 50.
        out.height = y - height * (params.lineSpacing - 1);
        ++out.lines;
        line.clear();
        lineWidth = 0;
        lineAlign.reset();
    };

    auto place = [&](Piece&& piece) {
        float w = engine.Measure(styles[piece.span].style, piece.text);
        // Spaces never start a new line; they may hang past the edge, and flushLine trims them.
        // With maxWidth 100, a line of 60 plus a space of 5 and a word of 40 makes 105, so the
        // word wraps and the closed line is 60 wide.
        bool wraps = params.maxWidth > 0 && !line.empty() && !piece.space && lineWidth + w > params.maxWidth;
        if (wraps) flushLine(piece.span);
        // Comes after the flush, which clears the alignment, so the first piece on a line decides
        // it.
        if (!lineAlign) lineAlign = spans[piece.span].align;
        // A single word wider than the line is cut between characters.
        if (params.maxWidth > 0 && !piece.space && w > params.maxWidth) {
            std::string part;
            float partW = 0;
            for (size_t i = 0; i < piece.text.size();) {
                char32_t cp;
                size_t n = DecodeUtf8(piece.text, i, cp);
                std::string ch = piece.text.substr(i, n);
                // The width a character adds is measured in context, so kerning with the preceding
                // text is included.
                float cw = engine.Measure(styles[piece.span].style, part + ch) - partW;
                // A character wider than the whole line is still placed when part is empty;
                // otherwise the cut could never move on.
                if (!part.empty() && lineWidth + partW + cw > params.maxWidth) {
                    line.push_back({piece.span, part, partW, false});
                    lineWidth += partW;
                    flushLine(piece.span);
                    if (!lineAlign) lineAlign = spans[piece.span].align;
                    part.clear();
                    partW = 0;
                    // The character now begins a line, so its width is measured without the text
                    // before it.
                    cw = engine.Measure(styles[piece.span].style, ch);
                }
                part += ch;
                partW += cw;
                i += n;
            }
            // The remainder stays on the open line, and following text continues after it.
            if (!part.empty()) {
                line.push_back({piece.span, part, partW, false});
                lineWidth += partW;
            }
            return;
        }
        line.push_back({piece.span, std::move(piece.text), w, piece.space});
        lineWidth += w;
    };

    for (size_t si = 0; si < spans.size(); ++si) {
        const RichSpan& s = spans[si];
        lastSpan = si;
        if (s.lineBreak) {
            // A blank line has no piece to set the alignment, so the break's own span supplies it.
            if (!lineAlign) lineAlign = s.align;
            flushLine(si);
            continue;
        }
        // Split into words, spaces and breakable single characters.
        std::string word;
        bool wordIsSpace = false;
        for (size_t i = 0; i < s.text.size();) {
            char32_t cp;
            size_t n = DecodeUtf8(s.text, i, cp);
            bool space = cp == ' ' || cp == '\t' || cp == 0x3000;
            bool anywhere = BreaksAnywhere(cp);
            // A word ends where text and spaces meet and before a breakable character: "ab 你好"
            // becomes "ab", " ", "你" and "好".
            if (!word.empty() && (space != wordIsSpace || anywhere)) {
                place({si, std::move(word), wordIsSpace});
                word.clear();
            }
            word.append(s.text, i, n);
            wordIsSpace = space;
            if (anywhere) {
                place({si, std::move(word), false});
                word.clear();
            }
            i += n;
        }
        // Pieces do not cross spans, so a line may also wrap where the style changes inside a
        // word.
        if (!word.empty()) place({si, std::move(word), wordIsSpace});
    }
    // Empty input still yields one line, and a final break opens another: "a" followed by a break
    // has two lines.
    if (!line.empty() || out.lines == 0 || (!spans.empty() && spans.back().lineBreak)) flushLine(lastSpan);
    return out;
}

}  // namespace vx
