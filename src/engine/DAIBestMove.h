#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// The analysis service's answer: {"StatusCode":200,"Message":"","bestMove":"h2e2 ponder h9g7"}.
// `bestMove` is a move in coordinate notation, optionally followed by "ponder" and the expected
// reply, or the word "checkmate" when the side to move has no move.
struct DAIBestMove {
    static constexpr const char* CHECKMATE = "checkmate";

    int StatusCode = 0;
    std::string Message;
    std::string bestMove;
    std::vector<std::string> moves;  // not read from JSON: filled by GetBestMove on first use

    bool IsCheckmate() const { return bestMove == CHECKMATE; }

    // The first move of `bestMove`, trimmed; empty when there is none.
    std::string GetBestMove();

    // The answer in a status-0 body, or null when it cannot be used: not a JSON object, a member
    // of the wrong type, or a success answer (200) without a move.
    static std::optional<DAIBestMove> Parse(std::string_view body);
};
VX_JSON_RECORD(DAIBestMove, StatusCode, Message, bestMove)

}  // namespace vexaquz
