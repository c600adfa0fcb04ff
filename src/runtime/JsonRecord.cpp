/*
 * Checks nesting depth with a plain scan, then parses without exceptions, and writes JSON back to
 * text.
 */
#include "runtime/JsonRecord.h"

namespace vx {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[1]]" passes and "[[[" fails at its third bracket.
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

JsonResult<Json> ParseJson(std::string_view text) {
    JsonResult<Json> result;
    if (!JsonDepthWithin(text)) {
        result.error = "nested deeper than " + std::to_string(JSON_MAX_DEPTH) + " levels";
        return result;
    }
    // The final false makes a syntax error come back as a discarded value rather than an
    // exception.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        result.error = text.empty() ? "empty document" : "not valid JSON";
    } else {
        result.value = std::move(j);
    }
    return result;
}

std::string DumpJson(const Json& j, int indent) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vx
