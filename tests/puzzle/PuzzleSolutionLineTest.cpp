// The solution line asked of the analysis service move by move: whole lines to the mate (either
// side's), every move checked by the rules, answers that end the line early, failures that keep
// nothing, and the game's own board left as it was.
#include "puzzle/PuzzleSolutionLine.h"

#include "PuzzleSessionFixture.h"
#include "board/BoardPerft.h"

namespace vexaquz::testing {
namespace {

const char* MATE_IN_1 = "3a1C3/4a4/3k4b/1R7/5P3/9/9/9/4K4/9 w";
const char* MATE_IN_3 = "7P1/4a4/3k5/2P3R2/9/9/N8/8B/9/3A1K3 w";
const char* BLACK_MATES = "4k4/9/9/8P/9/9/r8/9/1r7/3K5 w";
const char* REFUSED = "3k5/9/9/9/9/9/9/9/9/3RK4 w";

class SolutionLineTest : public PuzzleSessionTest {
protected:
    void SetUp() override {}  // no session: the line has a client of its own

    std::unique_ptr<PuzzleSolutionLine> Build(const std::string& fen, const std::string& base = "/") {
        client = std::make_unique<AIServiceManager>(http, Settings(base));
        auto line = std::make_unique<PuzzleSolutionLine>(*client);
        line->onFinished.Connect([this] { ++finished; }).Release();
        line->Start(fen);
        EXPECT_TRUE(Pump([&] { return line->GetState() != PuzzleSolutionLine::State::LOADING; },
                         std::chrono::seconds(60)));
        return line;
    }
    static bool NoMoveIn(const std::string& fen) {
        GamePlayManager rules;
        EXPECT_TRUE(rules.PlaceBoard(GamePlayManager::GetBoardPieceFromFEN(fen)));
        return LegalMoves(rules).empty();
    }

    std::unique_ptr<AIServiceManager> client;
    int finished = 0;
};

TEST_F(SolutionLineTest, WholeLinesEndInTheMateOfWhicheverSideIsToMove) {
    struct Case {
        const char* fen;
        size_t moves;  // 0: any odd (Red mates) or even (Black mates) count
        bool redMates;
    };
    for (const Case& c : {Case{MATE_IN_1, 1, true}, Case{MATE_IN_3, 0, true}, Case{BLACK_MATES, 2, false}}) {
        SCOPED_TRACE(c.fen);
        finished = 0;
        const auto line = Build(c.fen);
        ASSERT_EQ(line->GetState(), PuzzleSolutionLine::State::DONE);
        const PuzzleSolution& s = line->Line();
        EXPECT_TRUE(s.Whole());
        if (c.moves) {
            EXPECT_EQ(s.moves.size(), c.moves);
        }
        EXPECT_EQ(s.moves.size() % 2 == 1, c.redMates);
        ASSERT_EQ(s.fens.size(), s.moves.size() + 1);
        EXPECT_EQ(s.fens.front(), c.fen);
        EXPECT_EQ(s.fens.back().back(), s.moves.size() % 2 ? 'b' : 'w');  // the mated side to move
        EXPECT_TRUE(NoMoveIn(s.fens.back()));
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(SolutionLineTest, TheGamesBoardKeepsItsTurnStampAndFlags) {
    board.PlaceBoard(GamePlayManager::GetBoardPieceFromFEN(MATE_IN_3));
    GamePlayManager::isMyTurn = true;
    const auto before = LegalMoves(board).size();
    const int turn = GamePlayManager::currentTurn;
    const auto line = Build(MATE_IN_3);
    ASSERT_TRUE(line->Line().Whole());
    EXPECT_EQ(GamePlayManager::currentTurn, turn);
    EXPECT_EQ(GamePlayManager::myPlayer, ChessPlayer::RED);
    EXPECT_EQ(LegalMoves(board).size(), before);
    std::string why;
    EXPECT_TRUE(board.IsOk(&why)) << why;
}

// Answers of a stand-in service: each ends the line at once, as a cut line or as a failure.
TEST_F(SolutionLineTest, AnswersThatEndTheLineEarly) {
    using End = PuzzleSolution::End;
    using State = PuzzleSolutionLine::State;
    struct Case {
        const char* what;
        std::string body;
        State state;
        End end;
    };
    const std::vector<Case> cases = {
        {"a move from an empty point", R"({"StatusCode":200,"Message":"","bestMove":"a5a6"})", State::DONE,
         End::ILLEGAL},
        {"letters off the board", R"({"StatusCode":200,"Message":"","bestMove":"j0j1"})", State::DONE,
         End::ILLEGAL},
        {"Black's move for Red", R"({"StatusCode":200,"Message":"","bestMove":"d7d8"})", State::DONE,
         End::ILLEGAL},
        {"a move through a piece", R"({"StatusCode":200,"Message":"","bestMove":"f9f4"})", State::DONE,
         End::ILLEGAL},
        {"no move at all", R"({"StatusCode":200,"Message":"","bestMove":"   "})", State::DONE,
         End::UNREADABLE},
        {"a body that is no answer", R"([1,2,3])", State::DONE, End::UNREADABLE},
        {"a refusal", R"({"StatusCode":400,"Message":"bad position","bestMove":""})", State::FAILED,
         End::MATE},
        {"no legal move left", R"({"StatusCode":200,"Message":"","bestMove":"checkmate"})", State::DONE,
         End::MATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetStubBody(c.body);
        const auto line = Build(MATE_IN_1, "/stub/");
        EXPECT_EQ(line->GetState(), c.state);
        EXPECT_TRUE(line->Line().moves.empty());
        if (c.state == State::DONE) {
            EXPECT_EQ(line->Line().end, c.end);
        }
    }
}

TEST_F(SolutionLineTest, FailuresKeepNothing) {
    // The service unreachable, the real service refusing the position, a start that cannot be placed.
    client = std::make_unique<AIServiceManager>(
        http, AIServiceSettings{"http://127.0.0.1:9/analysis/xiangqi/", ""});
    PuzzleSolutionLine unreachable(*client);
    unreachable.Start(MATE_IN_1);
    ASSERT_TRUE(Pump([&] { return unreachable.GetState() != PuzzleSolutionLine::State::LOADING; }));
    EXPECT_EQ(unreachable.GetState(), PuzzleSolutionLine::State::FAILED);
    EXPECT_FALSE(unreachable.Failure().empty());

    EXPECT_EQ(Build(REFUSED)->GetState(), PuzzleSolutionLine::State::FAILED);

    PuzzleSolutionLine badStart(*client);
    EXPECT_FALSE(badStart.Start("9/9/9/9/9/9/9/9/9/4K4 w"));
    EXPECT_EQ(badStart.GetState(), PuzzleSolutionLine::State::FAILED);
}

TEST_F(SolutionLineTest, ALineDestroyedWithItsQueryInFlightHearsNothing) {
    client = std::make_unique<AIServiceManager>(http, Settings());
    int answers = 0;
    auto heard = client->AddListener([&](const std::string&, int, const std::string&) { ++answers; });
    auto line = std::make_unique<PuzzleSolutionLine>(*client);
    line->onProgress.Connect([this] { ++finished; }).Release();
    line->Start(MATE_IN_1);  // answered first
    line.reset();
    // A line started at once in its place (the next puzzle's) takes only its own answers: the
    // dropped line's late move is not its first.
    auto next = std::make_unique<PuzzleSolutionLine>(*client);
    next->Start(MATE_IN_3);
    ASSERT_TRUE(Pump([&] { return answers > 0; }));
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(Pump([&] { return next->GetState() != PuzzleSolutionLine::State::LOADING; }));
    EXPECT_TRUE(next->Line().Whole());
    EXPECT_EQ(next->Line().moves.size(), 5u);
}

}  // namespace
}  // namespace vexaquz::testing
