/*
 * Finds, grows, stores and checks positions in which Red to move mates. TryGeneratePuzzle draws
 * random positions and measures them with the solver, while GrowLongPuzzles walks back from a
 * known mate through ForcingPredecessors, one move pair at a time. Both yield records holding a
 * FEN, from which VerifyPuzzle and JudgeAnswer rebuild the position. Positions are edited with Put
 * and must then get SetSideToMove, which refreshes the general squares and sets that check tests
 * read. Random choices draw on the caller's engine.
 */
#include "analysis/Puzzles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "analysis/MoveGen.h"

namespace vexaquz::analysis {

namespace {

using Json = nlohmann::ordered_json;

// Both bounds are inclusive, so an index into a list needs size - 1 as its upper bound.
int Pick(std::mt19937_64& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A random empty square among the candidates; SQ_NONE when all are taken.
int PlaceOn(std::mt19937_64& rng, const Position& pos, const std::vector<int>& squares) {
    std::vector<int> freeSquares;
    for (int sq : squares)
        if (pos.PieceOn(sq) == NO_PIECE) freeSquares.push_back(sq);
    // An empty list would give Pick the invalid range 0 to -1.
    if (freeSquares.empty()) return SQ_NONE;
    return freeSquares[std::size_t(Pick(rng, 0, int(freeSquares.size()) - 1))];
}

// Points a piece of the type and colour can ever stand on.
std::vector<int> Points(PieceType t, Color c) {
    std::vector<int> out;
    for (int sq = 0; sq < SQUARE_NB; ++sq) {
        // Counting ranks from the owner's side lets one set of rules serve both colours: Black's
        // home rank 9 becomes r = 0.
        const int f = FileOf(sq), r = c == RED ? RankOf(sq) : 9 - RankOf(sq);  // r: from own side
        bool ok = true;
        switch (t) {
            case KING:
                ok = f >= 3 && f <= 5 && r <= 2;
                break;
            case ADVISOR:
                ok = (r == 1 && f == 4) || ((r == 0 || r == 2) && (f == 3 || f == 5));
                break;
            case BISHOP:
                ok = ((r == 0 || r == 4) && (f == 2 || f == 6)) || (r == 2 && (f == 0 || f == 4 || f == 8));
                break;
            case PAWN:
                // Soldiers start on r = 3 on even files and only go straight ahead until they
                // cross the river at r = 5. File 1 at r = 4 is thus impossible, while file 1 at r
                // = 5 is fine.
                ok = r >= 5 || ((r == 3 || r == 4) && f % 2 == 0);
                break;
            default:
                break;
        }
        if (ok) out.push_back(sq);
    }
    return out;
}

// An empty list stands for every point the piece can reach. Only the mailbox is read and written,
// so several calls can follow each other before the position is refreshed. False means no
// candidate was free.
bool Add(std::mt19937_64& rng, Position& pos, PieceType t, Color c, std::vector<int> squares = {}) {
    if (squares.empty()) squares = Points(t, c);
    const int sq = PlaceOn(rng, pos, squares);
    if (sq == SQ_NONE) return false;
    pos.Put(sq, MakePiece(c, t));
    return true;
}

}  // namespace

bool LoadPuzzles(const std::string& path, std::vector<PuzzleRecord>& out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    try {
        const Json doc = Json::parse(in);
        // Thrown into the handler below, so this message gets the path in front like the parser's
        // own errors.
        if (!doc.is_array()) throw std::runtime_error("the document is not a JSON array");
        std::vector<PuzzleRecord> records;
        for (const Json& item : doc) {
            PuzzleRecord r;
            // at() throws when a key is missing, so one bad record fails the whole load; "pieces"
            // and "source" have defaults instead.
            r.id = item.at("id").get<std::string>();
            r.fen = item.at("fen").get<std::string>();
            r.mate_in = item.at("mate_in").get<int>();
            r.pieces = item.value("pieces", 0);
            r.source = item.value("source", std::string("generated"));
            records.push_back(std::move(r));
        }
        // `out` is replaced only after all records are read, so a failed load leaves it as it was.
        out = std::move(records);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return false;
    }
}

bool SavePuzzles(const std::string& path, const std::vector<PuzzleRecord>& records, std::string* error) {
    Json doc = Json::array();
    for (const PuzzleRecord& r : records)
        doc.push_back(Json{{"id", r.id},
                           {"fen", r.fen},
                           {"mate_in", r.mate_in},
                           {"pieces", r.pieces},
                           {"source", r.source}});
    // The array is put together by hand so that each record takes one line; dump() alone would put
    // the whole array on one.
    std::string text = "[\n";
    for (std::size_t i = 0; i < doc.size(); ++i)
        text += "  " + doc[i].dump() + (i + 1 < doc.size() ? ",\n" : "\n");
    text += "]\n";
    // The temporary file sits next to the target, so the rename stays within one directory and
    // readers of `path` never see a half-written file.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings write errors to light before the stream is tested. The inner scope then
        // closes the file ahead of the rename.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = "cannot replace " + path + ": " + ec.message();
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// Draws whole positions until one passes the tests at the end. A draw holds 4 to 17 pieces: two
// generals, up to eight advisors and elephants, two to four attackers and up to three defenders.
// The options must allow some of these counts, or the loop does not end.
Position RandomPuzzlePosition(std::mt19937_64& rng, const PuzzleGenOptions& options) {
    // Repeated entries are weights: a soldier comes up 3 times in 9, a chariot 2 in 9.
    static const PieceType ATTACKERS[] = {ROOK, ROOK, KNIGHT, KNIGHT, CANNON, CANNON, PAWN, PAWN, PAWN};
    static const PieceType DEFENDERS[] = {ROOK, KNIGHT, CANNON, PAWN, PAWN};
    for (;;) {
        Position pos;
        Add(rng, pos, KING, RED);
        Add(rng, pos, KING, BLACK);
        for (int i = Pick(rng, 0, 2); i > 0; --i)
            Add(rng, pos, ADVISOR, BLACK);
        for (int i = Pick(rng, 0, 2); i > 0; --i)
            Add(rng, pos, BISHOP, BLACK);
        for (int i = Pick(rng, 0, 2); i > 0; --i)
            Add(rng, pos, ADVISOR, RED);
        for (int i = Pick(rng, 0, 2); i > 0; --i)
            Add(rng, pos, BISHOP, RED);
        // Red's attackers stand mostly in Black's half, Black's extra pieces anywhere.
        std::vector<int> blackHalf;
        for (int sq = 45; sq < SQUARE_NB; ++sq)
            blackHalf.push_back(sq);
        std::vector<int> anywhere;
        for (int sq = 0; sq < SQUARE_NB; ++sq)
            anywhere.push_back(sq);
        int counts[COLOR_NB][PIECE_TYPE_NB] = {};
        for (int i = Pick(rng, 2, 4); i > 0; --i) {
            const PieceType t = ATTACKERS[Pick(rng, 0, 8)];
            // A kind that is used up costs the turn instead of being drawn again, so fewer
            // attackers than picked may appear. Advisors and elephants need no such test, since at
            // most two are drawn.
            if (counts[RED][t] >= (t == PAWN ? 5 : 2)) continue;
            ++counts[RED][t];
            // Pick gives 0 to 3 and only 0 means anywhere, so three of four such pieces go to
            // Black's half. Soldiers use Points, because a plain list holds points they can't
            // reach.
            Add(rng, pos, t, RED, t == PAWN ? Points(PAWN, RED) : (Pick(rng, 0, 3) ? blackHalf : anywhere));
        }
        for (int i = Pick(rng, 0, 3); i > 0; --i) {
            const PieceType t = DEFENDERS[Pick(rng, 0, 4)];
            if (counts[BLACK][t] >= (t == PAWN ? 5 : 2)) continue;
            ++counts[BLACK][t];
            Add(rng, pos, t, BLACK, t == PAWN ? Points(PAWN, BLACK) : anywhere);
        }
        // Must come before the tests below: until this refresh the general squares are still
        // SQ_NONE.
        pos.SetSideToMove(RED);
        const int n = pos.PieceCount();
        if (n < options.minPieces || n > options.maxPieces) continue;
        // Validate covers Black, the side not to move; InCheck covers Red.
        if (!pos.Validate().empty() || pos.InCheck()) continue;
        return pos;
    }
}

std::optional<PuzzleRecord> TryGeneratePuzzle(std::mt19937_64& rng, MateSolver& solver,
                                              const PuzzleGenOptions& options) {
    Position pos = RandomPuzzlePosition(rng, options);
    MateSolver::Options quick;
    quick.checksOnly = true;
    quick.nodeBudget = options.searchBudget;
    // The checks-only pass is the cheap filter, and its length is an upper bound for the true one.
    // Positions where it finds no mate are dropped, even if a quiet move would mate.
    const int checking = solver.ShortestMate(pos, options.maxMateIn, quick);
    if (checking <= 0) return std::nullopt;
    // A quiet move may mate sooner than any chain of checks: prove the exact length full width.
    MateSolver::Options full;
    full.nodeBudget = options.proofBudget;
    int mateIn = checking;
    // Only shorter mates are left to rule out. With checking = 5 the full search asks for a mate
    // within 4: an answer of 3 becomes the length, 0 leaves 5 standing, and UNKNOWN drops the
    // position. A mate in 1 can't be beaten.
    if (checking > 1) {
        const int faster = solver.ShortestMate(pos, checking - 1, full);
        if (faster == MateSolver::UNKNOWN) return std::nullopt;
        if (faster > 0) mateIn = faster;
    }
    // The id stays empty here, and the source keeps its default.
    PuzzleRecord record;
    record.fen = pos.Fen();
    record.mate_in = mateIn;
    record.pieces = pos.PieceCount();
    return record;
}

namespace {

// Whether one more piece of the type and colour keeps the standard set (two of a kind, five
// soldiers) and may stand on the square.
bool MayAdd(const Position& pos, int sq, Piece piece) {
    const PieceType t = TypeOf(piece);
    const std::vector<int> points = Points(t, ColorOf(piece));
    if (std::find(points.begin(), points.end(), sq) == points.end()) return false;
    int count = 0;
    for (int s = 0; s < SQUARE_NB; ++s)
        count += pos.PieceOn(s) == piece;
    // Strictly below the limit, because the piece is yet to be added: with one chariot on the
    // board a second is allowed, a third is not.
    return count < (t == PAWN ? 5 : 2);
}

}  // namespace

// Takes back Black's reply and then Red's check by trying all pairs of squares, with no regard to
// how the pieces move. Each guess is then confirmed by playing it forward through IsLegalMove. The
// results have Red to move, two plies before `pos`.
std::vector<Position> ForcingPredecessors(const Position& pos, const BackwardStep& step) {
    std::vector<Position> out;
    if (pos.SideToMove() != RED) return out;
    // Red pieces Black's reply may have taken; Black pieces Red's check may have taken (weak
    // ones, so that the longer line stays forced).
    constexpr PieceType SACRIFICES[] = {ROOK, KNIGHT, CANNON, PAWN};
    constexpr PieceType TAKEN[] = {PAWN, ADVISOR, BISHOP};
    // Each uncapture adds one piece, so the limit is tested anew at both stages. With maxPieces 18
    // and 17 pieces here, putting back a Red piece gives 18, and no Black piece can follow.
    const int pieces = pos.PieceCount();
    for (int blackTo = 0; blackTo < SQUARE_NB; ++blackTo) {
        const Piece black = pos.PieceOn(blackTo);
        if (black == NO_PIECE || ColorOf(black) != BLACK) continue;
        for (int blackFrom = 0; blackFrom < SQUARE_NB; ++blackFrom) {
            if (pos.PieceOn(blackFrom) != NO_PIECE) continue;
            // The NO_PIECE entry stands for a reply that captured nothing; it is there even when
            // uncaptures are off.
            std::vector<Piece> left = {NO_PIECE};  // what stood on blackTo before Black's reply
            if (step.uncaptures && pieces < step.maxPieces)
                for (PieceType t : SACRIFICES)
                    if (MayAdd(pos, blackTo, MakePiece(RED, t))) left.push_back(MakePiece(RED, t));
            for (Piece sacrificed : left) {
                Position beforeBlack = pos;
                beforeBlack.Put(blackTo, sacrificed);
                beforeBlack.Put(blackFrom, black);
                beforeBlack.SetSideToMove(BLACK);
                // Black must be in check here, as Red's previous move has to be a check. The
                // legality test also proves that the reply leads to `pos`, capturing the piece put
                // back, if there is one.
                if (!beforeBlack.InCheck() || !IsLegalMove(beforeBlack, MakeMove(blackFrom, blackTo)))
                    continue;
                MoveList evasions;
                // Passing true is right because the test above has just shown Black to be in
                // check.
                GenerateLegal(beforeBlack, GenType::ALL, evasions, true);
                if (evasions.size > step.maxEvasions) continue;
                const int piecesBefore = beforeBlack.PieceCount();
                // Any Red piece may have made the move, not just the one giving check, so
                // discovered checks are found too. The piece put back on blackTo is also a
                // candidate.
                for (int redTo = 0; redTo < SQUARE_NB; ++redTo) {
                    const Piece red = beforeBlack.PieceOn(redTo);
                    if (red == NO_PIECE || ColorOf(red) != RED) continue;
                    for (int redFrom = 0; redFrom < SQUARE_NB; ++redFrom) {
                        if (beforeBlack.PieceOn(redFrom) != NO_PIECE) continue;
                        std::vector<Piece> taken = {NO_PIECE};
                        if (step.uncaptures && piecesBefore < step.maxPieces)
                            for (PieceType t : TAKEN)
                                if (MayAdd(beforeBlack, redTo, MakePiece(BLACK, t)))
                                    taken.push_back(MakePiece(BLACK, t));
                        for (Piece victim : taken) {
                            Position before = beforeBlack;
                            before.Put(redTo, victim);
                            before.Put(redFrom, red);
                            before.SetSideToMove(RED);
                            // Rejects positions where either side is in check, and those where
                            // taking back a general's move puts it outside its palace.
                            if (!before.Validate().empty() || before.InCheck()) continue;
                            if (!IsLegalMove(before, MakeMove(redFrom, redTo))) continue;
                            // The check must come from Red's move, not stand already.
                            Position probe = before;
                            probe.SetSideToMove(BLACK);
                            if (probe.InCheck()) continue;
                            out.push_back(before);
                        }
                    }
                }
            }
        }
    }
    return out;
}

std::vector<PuzzleRecord> GrowLongPuzzles(std::mt19937_64& rng, const Position& seed, int seedMateIn,
                                          MateSearch& search, MateSolver& solver,
                                          const LongPuzzleOptions& options) {
    std::vector<PuzzleRecord> out;
    Position pos = seed;
    // There is no step in the loop header: `pos` and `length` advance together when a predecessor
    // is accepted, and otherwise the walk ends. From a seed of 6 with minMateIn 8, length 7 is
    // only measured, and 8 is the first to be proven.
    for (int length = seedMateIn; length < options.maxMateIn;) {
        BackwardStep step;
        step.maxEvasions = options.maxEvasions;
        step.uncaptures = options.uncaptures;
        step.maxPieces = options.maxPieces;
        std::vector<Position> before = ForcingPredecessors(pos, step);
        // The stable partition keeps this random order within both groups, so the cut to
        // maxTriesPerStep drops uncaptures before plain steps.
        std::shuffle(before.begin(), before.end(), rng);
        // Plain steps first: an extra piece most often shortens the mate or loses it.
        std::stable_partition(before.begin(), before.end(),
                              [&](const Position& p) { return p.PieceCount() == pos.PieceCount(); });
        if (int(before.size()) > options.maxTriesPerStep) before.resize(std::size_t(options.maxTriesPerStep));
        bool grown = false;
        for (const Position& candidate : before) {
            MateLimits limits;
            limits.maxMoves = length + 1;
            limits.quietMoves = 0;  // the length by checks; the exact proof settles quiet mates
            limits.exhaustiveUpTo = 0;
            limits.nodeBudget = options.stepBudget;
            const MateOutcome mate = search.FindMate(candidate, limits);
            // A shorter result means that Red has a quicker line from the candidate, so the step
            // back did not lengthen the mate.
            if (mate.moves != length + 1) continue;
            // The first fitting candidate is taken for good; the walk does not return to try its
            // siblings.
            pos = candidate;
            ++length;
            grown = true;
            break;
        }
        if (!grown) break;
        // Too short to be a record, so the screen and the proof are saved for later steps.
        if (length < options.minMateIn) continue;
        // The quick search with quiet moves first: a faster mate it finds is real, and then
        // the costly exact proof would only confirm that this length is wrong.
        MateLimits screen;
        screen.maxMoves = length;
        screen.nodeBudget = options.screenBudget;
        const MateOutcome quick = search.FindMate(pos, screen);
        // A walk stops where its length is wrong or unproven: every longer step would build on it.
        if (quick.moves != length) break;
        PuzzleRecord record;
        record.fen = pos.Fen();
        record.pieces = pos.PieceCount();
        // A refusal skips only the proof. The walk has already moved on to this position and goes
        // on from it, so longer puzzles behind it can still be found.
        if (options.claim && !options.claim(record.fen)) continue;  // proven (or tried) elsewhere
        MateSolver::Options exact;
        exact.nodeBudget = options.proofBudget;
        const int fastest = solver.ShortestMate(pos, length, exact);
        if (fastest != length) break;  // unproven, or a faster mate
        record.mate_in = fastest;
        out.push_back(record);
    }
    return out;
}

// The cheap tests run first, so the solver is reached only with a playable position, Red to move
// and a mate_in of at least 1.
std::string VerifyPuzzle(const PuzzleRecord& record, MateSolver& solver, std::uint64_t budget) {
    Position pos;
    std::string error;
    if (!pos.SetFen(record.fen, &error)) return error;
    if (std::string problem = pos.Validate(); !problem.empty()) return problem;
    if (pos.SideToMove() != RED) return "Red is not to move";
    if (pos.PieceCount() != record.pieces) return "pieces is " + std::to_string(pos.PieceCount());
    if (record.mate_in < 1) return "mate_in must be at least 1";
    MateSolver::Options options;
    options.nodeBudget = budget;
    // The search is limited to mate_in, so 0 means only that there is no mate within that length.
    // A smaller positive result is a faster mate.
    const int shortest = solver.ShortestMate(pos, record.mate_in, options);
    if (shortest == MateSolver::UNKNOWN) return "not proven within the node budget";
    if (shortest == 0) return "no mate within " + std::to_string(record.mate_in);
    if (shortest != record.mate_in) return "a faster mate exists: mate in " + std::to_string(shortest);
    return {};
}

AnswerQuality JudgeAnswer(const PuzzleRecord& record, Move move, MateSolver& solver, std::uint64_t budget,
                          int slack) {
    Position pos;
    // A FEN that does not parse gives the same verdict as an illegal move. IsLegalMove accepts any
    // value, so the move needs no check beforehand.
    if (!pos.SetFen(record.fen, nullptr) || !IsLegalMove(pos, move)) return AnswerQuality::LOSES_MATE;
    StateInfo st;
    pos.DoMove(move, st);
    MateSolver::Options options;
    options.nodeBudget = budget;
    // Red's first move is already played, so one fewer remains: in a mate in 3 Black must lose
    // within 2, and in a mate in 1 Black must be mated already.
    const int fastest = solver.LosesWithin(pos, record.mate_in - 1, options);
    if (fastest == 1) return AnswerQuality::FASTEST;
    if (fastest == MateSolver::UNKNOWN) return AnswerQuality::UNKNOWN;
    // Asked only after the fastest line is ruled out. With mate_in 3 and slack 3 Black must lose
    // within 5 more Red moves, 6 in all.
    const int slower = solver.LosesWithin(pos, record.mate_in - 1 + slack, options);
    if (slower == MateSolver::UNKNOWN) return AnswerQuality::UNKNOWN;
    return slower == 1 ? AnswerQuality::SLOWER : AnswerQuality::LOSES_MATE;
}

}  // namespace vexaquz::analysis
