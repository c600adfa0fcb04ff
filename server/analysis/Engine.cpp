/*
 * Answers a position by trying a proven win, then a proven loss, then the general search, and
 * lends the engines that do so to concurrent callers. The stages share one clock, so time spent on
 * mates comes off the main search's cap. The pool builds engines on demand under a mutex and hands
 * each to one lease at a time; the lease's end puts it back and wakes a waiter.
 */
#include "analysis/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vexaquz::analysis {

// Both searches get the full size: 16 asks for 16 MB twice.
Engine::Engine(std::size_t ttMegabytes) : mate_(ttMegabytes), search_(ttMegabytes) {}

EngineAnswer Engine::BestMove(std::string_view fen, int depth, double timeCapSeconds) {
    Position pos;
    std::string error;
    if (!pos.SetFen(fen, &error)) {
        EngineAnswer answer;
        answer.statusCode = 400;
        answer.message = error;
        return answer;
    }
    return BestMove(pos, depth, timeCapSeconds);
}

EngineAnswer Engine::BestMove(const Position& pos, int depth, double timeCapSeconds) {
    EngineAnswer answer;
    if (std::string problem = pos.Validate(); !problem.empty()) {
        answer.statusCode = 400;
        answer.message = "invalid position: " + problem;
        return answer;
    }
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    MoveList legal;
    // Move generation needs a position it can modify, and pos is const.
    Position probe = pos;
    GenerateLegal(probe, GenType::ALL, legal);
    // With no legal move both mate searches are skipped, and the main search below reports
    // noLegalMove.
    if (legal.size > 0) {
        MateLimits mateLimits;
        // The deadline is one instant for both mate calls: a 2 s cap stops them 1 s after start.
        // The node budget instead starts afresh in each call.
        if (timeCapSeconds > 0)
            mateLimits.deadline =
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(timeCapSeconds * MATE_TIME_SHARE));
        else
            mateLimits.nodeBudget = MATE_NODES_UNCAPPED;
        // A proven mate for the side to move answers at once; so does a proven loss, with the
        // longest defence. Mate scores count plies: mate in n moves is 2n - 1 plies away.
        MateOutcome mate = mate_.FindMate(pos, mateLimits);
        bool winning = mate.moves > 0;
        std::uint64_t nodes = mate.nodes;
        if (!winning) {
            mate = mate_.FindDefence(pos, mateLimits);
            nodes += mate.nodes;
        }
        if (mate.moves > 0) {
            SearchResult& r = answer.search;
            r.bestMove = mate.move;
            r.ponderMove = mate.ponder;
            // A win in 3 scores MATE - 5 at depth 5; a loss in 3 scores -(MATE - 6) at depth 6.
            r.score = winning ? MATE - (2 * mate.moves - 1) : -(MATE - 2 * mate.moves);
            r.depth = winning ? 2 * mate.moves - 1 : 2 * mate.moves;
            r.mateProven = mate.fastest;
            r.nodes = nodes;
            r.pv = {mate.move};
            if (mate.ponder != MOVE_NONE) r.pv.push_back(mate.ponder);
            r.seconds = elapsed();
        }
    }
    if (answer.search.bestMove == MOVE_NONE) {
        SearchLimits limits;
        limits.depth = std::clamp(depth, MIN_DEPTH, MAX_DEPTH);
        // Zero would mean no cap, so an overspent one is floored: 0.2 s with 0.25 s gone gives
        // 0.001.
        limits.timeCapSeconds = timeCapSeconds > 0 ? std::max(0.001, timeCapSeconds - elapsed()) : 0;
        answer.search = search_.Run(pos, limits);
        answer.search.seconds = elapsed();
    }
    if (answer.search.noLegalMove) {
        answer.bestMove = "checkmate";
    } else {
        answer.bestMove = MoveToString(answer.search.bestMove);
        if (answer.search.ponderMove != MOVE_NONE)
            answer.bestMove += " ponder " + MoveToString(answer.search.ponderMove);
    }
    return answer;
}

// hardware_concurrency may return 0, hence the minimum of one worker.
EnginePool::EnginePool(int workers, std::size_t ttMegabytesEach)
    : workers_(workers > 0 ? workers : int(std::max(1u, std::thread::hardware_concurrency()))),
      ttMegabytes_(ttMegabytesEach) {}

// Counts finished engines only; made_ also includes those under construction.
int EnginePool::Made() {
    std::lock_guard lock(mutex_);
    return int(engines_.size());
}

EnginePool::Lease EnginePool::Acquire() {
    std::unique_lock lock(mutex_);
    if (free_.empty() && made_ < workers_) {
        // Claims the slot before unlocking, so that concurrent callers cannot exceed workers_.
        ++made_;
        lock.unlock();  // the table's allocation must not hold up the other queries
        std::unique_ptr<Engine> engine;
        try {
            engine = std::make_unique<Engine>(ttMegabytes_);
        } catch (...) {
            lock.lock();
            --made_;
            throw;
        }
        Engine* raw = engine.get();
        lock.lock();
        // engines_ keeps ownership; the raw pointer stays valid when the vector grows. The engine
        // enters free_ only on release.
        engines_.push_back(std::move(engine));
        return Lease(*this, raw);
    }
    available_.wait(lock, [this] { return !free_.empty(); });
    Engine* engine = free_.back();
    free_.pop_back();
    return Lease(*this, engine);
}

// Called by the lease's destructor, so the pool must outlive its leases.
void EnginePool::Release(Engine* engine) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(engine);
    }
    available_.notify_one();
}

}  // namespace vexaquz::analysis
