#include "puzzle/PuzzleSolutionLine.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "board/BoardPerft.h"
#include "board/GamePlayManager.h"
#include "engine/DAIBestMove.h"
#include "runtime/Log.h"

namespace vexaquz {

namespace {

constexpr const char* TAG = "solution";
constexpr int STATUS_OK = 200;

}  // namespace

// A board of our own for the rules. The rules key their per-piece move caches on the game-wide
// turn stamp and read the game-wide side flags, which belong to the board on screen: while this
// board works it runs on its own stamp, and the game's flags are put back when it is done.
class PuzzleSolutionLine::Rules {
public:
    bool Place(const std::string& fen, std::string& error) {
        const Scope scope(*this);
        return board_.PlaceBoard(GamePlayManager::GetBoardPieceFromFEN(fen), &error);
    }

    // Plays the move `text` names (exactly four ICCS characters) when it is one of the legal
    // moves of the side to move.
    std::optional<SfsMove> Play(std::string_view text) {
        const Scope scope(*this);
        for (const BoardMove& legal : LegalMoves(board_)) {
            if (legal.ToIccs() != text) continue;
            board_.ApplyMove(*legal.from, *legal.to);
            return SfsMove(text);
        }
        return std::nullopt;
    }

    // The board's writer takes the side from the game's turn flag; ours is the rules' own side.
    std::string Fen() const {
        std::string fen = board_.GetFENFromBoard();
        if (!fen.empty()) fen.back() = board_.playerTurn == ChessPlayer::RED ? 'w' : 'b';
        return fen;
    }

private:
    struct Scope {
        explicit Scope(Rules& r)
            : rules(r),
              turn(GamePlayManager::currentTurn),
              type(GamePlayManager::gameType),
              player(GamePlayManager::myPlayer) {
            GamePlayManager::currentTurn = rules.turn_;
        }
        ~Scope() {
            rules.turn_ = GamePlayManager::currentTurn;
            GamePlayManager::currentTurn = turn;
            GamePlayManager::gameType = type;
            GamePlayManager::myPlayer = player;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Rules& rules;
        int turn;
        GamePlayType type;
        ChessPlayer player;
    };

    GamePlayManager board_;
    int turn_ = 0;
};

PuzzleSolutionLine::PuzzleSolutionLine(AIServiceManager& client) : client_(client) {}

PuzzleSolutionLine::~PuzzleSolutionLine() {
    listening_.Disconnect();
}

// Build roadmap:
// Step 1. The start on our own rules board (refused: failed at once).
// Step 2. Ask for the best move of the position; check it against the rules, keep it, play it.
// Step 3. Again from the new position, until "checkmate", a move the rules refuse, an answer
//         that is none, or MAX_MOVES.
bool PuzzleSolutionLine::Start(const std::string& fen) {
    listening_.Disconnect();
    pendingCode_.clear();
    line_ = PuzzleSolution{};
    line_.fen = fen;
    failure_.clear();
    rules_ = std::make_unique<Rules>();
    std::string error;
    if (!rules_->Place(fen, error)) {
        Fail("the start cannot be placed: " + error);
        return false;
    }
    line_.fens.push_back(rules_->Fen());
    state_ = State::LOADING;
    listening_ = client_.AddListener([this](const std::string& code, int status, const std::string& data) {
        OnAnswer(code, status, data);
    });
    Ask();
    return true;
}

void PuzzleSolutionLine::Ask() {
    // Numbered across every line of the run: a line made after another one was dropped must not
    // take the dropped line's late answer for its own.
    static std::uint64_t serial = 0;
    pendingCode_ = std::string(CODE) + "#" + std::to_string(++serial);
    client_.AIQueryBestMove(pendingCode_, line_.fens.back(), DEPTH);
}

void PuzzleSolutionLine::OnAnswer(const std::string& code, int status, const std::string& data) {
    if (state_ != State::LOADING || pendingCode_.empty() || code != pendingCode_) return;
    pendingCode_.clear();
    if (status != AIServiceManager::STATUS_OK) {
        Fail("the analysis service did not answer");
        return;
    }
    auto answer = DAIBestMove::Parse(data);
    if (answer && answer->StatusCode != STATUS_OK) {
        Fail("the analysis service refused: " + answer->Message);
        return;
    }
    if (!answer) {
        vx::LogWarning(TAG, "engine body is not an answer: " + data.substr(0, 200));
        Finish(PuzzleSolution::End::UNREADABLE);
        return;
    }
    if (answer->IsCheckmate()) {
        Finish(PuzzleSolution::End::MATE);
        return;
    }
    const std::string text = answer->GetBestMove();
    const auto move = rules_->Play(text);
    if (!move) {
        vx::LogWarning(TAG,
                       "engine move \"" + text.substr(0, 40) + "\" is not legal in " + line_.fens.back());
        Finish(PuzzleSolution::End::ILLEGAL);
        return;
    }
    line_.moves.push_back(*move);
    line_.fens.push_back(rules_->Fen());
    onProgress.Emit();
    if (static_cast<int>(line_.moves.size()) >= MAX_MOVES) {
        Finish(PuzzleSolution::End::TOO_LONG);
        return;
    }
    Ask();
}

void PuzzleSolutionLine::Finish(PuzzleSolution::End end) {
    line_.end = end;
    state_ = State::DONE;
    listening_.Disconnect();
    onFinished.Emit();
}

void PuzzleSolutionLine::Fail(std::string why) {
    vx::LogWarning(TAG, why);
    failure_ = std::move(why);
    state_ = State::FAILED;
    listening_.Disconnect();
    onFinished.Emit();
}

}  // namespace vexaquz
