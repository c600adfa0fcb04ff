#pragma once

// Engine: the protocol-free facade of the analysis service. It turns a FEN and a depth into
// the service's answer (status, message, best-move text). It owns a MateSearch, which answers
// first when it proves a mate for or against the side to move, and the main Search, which
// answers every other position with the time left.
// EnginePool lends engines to concurrent queries, one search thread each.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/MateSearch.h"
#include "analysis/Search.h"

namespace vexaquz::analysis {

struct EngineAnswer {
    int statusCode = 200;  // 200, or 400 for a position the service cannot search
    std::string message;   // what is wrong, when statusCode is not 200
    std::string bestMove;  // "h2e2 ponder h9g7", "h2e2", or "checkmate" (side to move has no move)
    SearchResult search;
};

class Engine {
public:
    static constexpr int MIN_DEPTH = 1;
    static constexpr int MAX_DEPTH = 30;

    explicit Engine(std::size_t ttMegabytes = 16);

    // Depth is clamped to MIN_DEPTH..MAX_DEPTH; timeCapSeconds <= 0 means no cap.
    EngineAnswer BestMove(std::string_view fen, int depth, double timeCapSeconds);
    EngineAnswer BestMove(const Position& pos, int depth, double timeCapSeconds);
    void Stop() {
        mate_.Stop();
        search_.Stop();
    }

    // Share of the time cap the mate search may use before the main search takes over, and its
    // node budget when there is no cap.
    static constexpr double MATE_TIME_SHARE = 0.5;
    static constexpr std::uint64_t MATE_NODES_UNCAPPED = 20000000;

private:
    MateSearch mate_;
    Search search_;
};

class EnginePool {
public:
    // workers <= 0: one engine per hardware thread. Engines (and their tables) are made when a
    // query finds none free, up to `workers`: an idle server holds none.
    EnginePool(int workers, std::size_t ttMegabytesEach);
    EnginePool(const EnginePool&) = delete;
    EnginePool& operator=(const EnginePool&) = delete;

    // An engine lent for one query; returned to the pool when the lease ends.
    class Lease {
    public:
        Lease(EnginePool& pool, Engine* engine) : pool_(&pool), engine_(engine) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), engine_(other.engine_) {
            other.engine_ = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (engine_) pool_->Release(engine_);
        }
        Engine& operator*() const { return *engine_; }
        Engine* operator->() const { return engine_; }

    private:
        EnginePool* pool_;
        Engine* engine_;
    };

    // Waits until an engine is free (or makes one while fewer than `workers` exist).
    Lease Acquire();
    int Capacity() const { return workers_; }
    int Made();

private:
    void Release(Engine* engine);

    int workers_;
    std::size_t ttMegabytes_;
    int made_ = 0;  // engines made or being made
    std::vector<std::unique_ptr<Engine>> engines_;
    std::vector<Engine*> free_;
    std::mutex mutex_;
    std::condition_variable available_;
};

}  // namespace vexaquz::analysis
