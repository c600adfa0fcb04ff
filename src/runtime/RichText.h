#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Math.h"

namespace vx {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// One stretch of text with one style. A span with lineBreak set ends the line (its text is
// empty). Colour and size fall back to the text node's own when unset.
struct RichSpan {
    std::string text;
    std::optional<Color> color;
    bool bold = false;
    bool italic = false;
    float sizeScale = 1;             // from <size=N%>
    std::optional<float> size;       // from <size=N>, in units
    std::optional<TextAlign> align;  // from <align="...">, applies to the lines it starts in
    bool lineBreak = false;

    bool operator==(const RichSpan&) const = default;
};

// Splits marked-up UTF-8 into spans. Tags: <color=#RRGGBB> or #RRGGBBAA (quotes optional),
// </color>, <b>, </b>, <i>, </i>, <size=N%>, <size=N>, </size>, <align="left|center|right">,
// </align>, <br>. Line breaks: "\n" and <br>. Tags nest (closing pops the latest of its kind).
// Anything else that looks like a tag, and a lone '<', is shown as text.
std::vector<RichSpan> ParseRichText(std::string_view markup);
// The same without tags: only line breaks split spans.
std::vector<RichSpan> ParsePlainText(std::string_view text);

}  // namespace vx
