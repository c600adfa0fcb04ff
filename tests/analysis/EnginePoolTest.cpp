// Engines are made on demand, reused, and never more than the pool's worker count.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "analysis/Engine.h"

namespace vexaquz::analysis {
namespace {

TEST(EnginePoolTest, EnginesAreMadeWhenNeededUpToTheWorkerCount) {
    EnginePool pool(3, 1);
    EXPECT_EQ(pool.Made(), 0);  // an idle pool holds no tables
    { auto a = pool.Acquire(); }
    { auto b = pool.Acquire(); }
    EXPECT_EQ(pool.Made(), 1);  // a returned engine is reused
    std::vector<EnginePool::Lease> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(pool.Acquire());
    EXPECT_EQ(pool.Made(), 3);
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        auto d = pool.Acquire();
        got = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(got);  // a fourth query waits for a free engine
    held.pop_back();
    waiter.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(pool.Made(), 3);
}

}  // namespace
}  // namespace vexaquz::analysis
