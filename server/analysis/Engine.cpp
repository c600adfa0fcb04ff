#include "analysis/Engine.h"

#include <algorithm>
#include <thread>

namespace vexaquz::analysis {

Engine::Engine(std::size_t ttMegabytes) : search_(ttMegabytes) {}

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
    SearchLimits limits;
    limits.depth = std::clamp(depth, MIN_DEPTH, MAX_DEPTH);
    limits.timeCapSeconds = timeCapSeconds;
    answer.search = search_.Run(pos, limits);
    if (answer.search.noLegalMove) {
        answer.bestMove = "checkmate";
    } else {
        answer.bestMove = MoveToString(answer.search.bestMove);
        if (answer.search.ponderMove != MOVE_NONE)
            answer.bestMove += " ponder " + MoveToString(answer.search.ponderMove);
    }
    return answer;
}

EnginePool::EnginePool(int workers, std::size_t ttMegabytesEach) {
    if (workers <= 0) workers = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < workers; ++i) {
        engines_.push_back(std::make_unique<Engine>(ttMegabytesEach));
        free_.push_back(engines_.back().get());
    }
}

EnginePool::Lease EnginePool::Acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !free_.empty(); });
    Engine* engine = free_.back();
    free_.pop_back();
    return Lease(*this, engine);
}

void EnginePool::Release(Engine* engine) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(engine);
    }
    available_.notify_one();
}

}  // namespace vexaquz::analysis
