/*
 * Reads the analysis service's JSON answer and picks the move to play out of its text. Parse
 * rejects unusable answers, and GetBestMove splits the text on first use.
 */
#include "engine/DAIBestMove.h"

namespace vexaquz {

namespace {

constexpr std::string_view PONDER = "ponder";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

std::string DAIBestMove::GetBestMove() {
    // The parts are kept in `moves`, so changing `bestMove` after the first call has no effect.
    // "h2e2 ponder h9g7" gives {"h2e2 ", " h9g7"}, and the result is "h2e2".
    if (moves.empty()) {
        // Split at every "ponder", empty parts kept, so "a0a1 ponder" gives {"a0a1 ", ""}.
        std::string_view rest = bestMove;
        for (;;) {
            auto at = rest.find(PONDER);
            if (at == std::string_view::npos) {
                moves.emplace_back(rest);
                break;
            }
            moves.emplace_back(rest.substr(0, at));
            rest.remove_prefix(at + PONDER.size());
        }
    }
    return moves.empty() ? std::string() : Trim(moves.front());
}

std::optional<DAIBestMove> DAIBestMove::Parse(std::string_view body) {
    auto parsed = vx::ParseRecord<DAIBestMove>(body);
    if (!parsed) return std::nullopt;
    // Only a 200 answer needs a move; others pass, so the caller can show Message.
    if (parsed->StatusCode == 200 && Trim(parsed->bestMove).empty()) return std::nullopt;
    return std::move(parsed.value);
}

}  // namespace vexaquz
