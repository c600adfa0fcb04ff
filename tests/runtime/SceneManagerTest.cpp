#include "runtime/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/LoopFixture.h"

namespace {

struct ProbeScene : vx::SceneNode {
    ProbeScene(std::string name, std::vector<std::string>& log) : vx::SceneNode(name), log_(log) {}
    ~ProbeScene() override { log_.push_back("destroy " + Name()); }
    void OnSceneStart() override { log_.push_back("start " + Name()); }
    std::vector<std::string>& log_;
};

struct SceneManagerTest : ::testing::Test, vxtest::LoopFixture {
    vx::SceneManager scenes{loop};
    std::vector<std::string> log;
    SceneManagerTest() {
        for (const char* name : {"A", "B"})
            scenes.Register(name, [this, name] {
                log.push_back(std::string("build ") + name);
                return std::make_unique<ProbeScene>(name, log);
            });
        scenes.Register("broken", []() -> std::unique_ptr<vx::Node> { throw std::runtime_error("no"); });
        scenes.Register("null", [] { return std::unique_ptr<vx::Node>(); });
        loaded = scenes.onSceneLoaded.Connect([this](const std::string& n) { log.push_back("loaded " + n); });
    }
    ~SceneManagerTest() override {
        // The scenes log into this fixture: they go before it.
        Stage().SetScene(nullptr);
        Stage().Flush();
    }
    vx::Connection loaded;
};

TEST_F(SceneManagerTest, ASwitchBuildsFirstThenReplacesAtTheEndOfTheFrameAndStartsNextFrame) {
    ASSERT_TRUE(scenes.LoadScene("A"));
    EXPECT_EQ(log, (std::vector<std::string>{"build A"}));
    EXPECT_EQ(scenes.ActiveSceneName(), "");
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"build A", "loaded A"}));
    EXPECT_EQ(Stage().Scene().Name(), "A");
    Step();
    EXPECT_EQ(log.back(), "start A");

    // Async: built on the next frame, switched at its end; the old scene is gone before the new
    // one starts, and nodes beside the scene survive.
    auto& overlay = Stage().Root().Add<vx::Node>("overlay");
    log.clear();
    auto op = scenes.LoadSceneAsync("B");
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"build B", "destroy A", "loaded B", "start B"}));
    EXPECT_EQ(scenes.ActiveSceneName(), "B");
    EXPECT_EQ(overlay.Parent(), &Stage().Root());
}

TEST_F(SceneManagerTest, FailuresLeaveTheCurrentSceneInPlace) {
    ASSERT_TRUE(scenes.LoadScene("A"));
    Step(2);
    log.clear();
    EXPECT_FALSE(scenes.LoadScene("missing"));
    EXPECT_FALSE(scenes.LoadScene("broken"));
    EXPECT_FALSE(scenes.LoadScene("null"));
    EXPECT_TRUE(scenes.LoadSceneAsync("missing")->failed);
    auto op = scenes.LoadSceneAsync("broken");
    Step(2);
    EXPECT_TRUE(op->failed);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(scenes.ActiveSceneName(), "A");
    EXPECT_EQ(Stage().Scene().Name(), "A");
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneManagerTest, ALaterSwitchInTheSameFrameSupersedesTheEarlierOne) {
    auto first = scenes.LoadSceneAsync("A");
    auto second = scenes.LoadSceneAsync("B");
    Step(2);
    EXPECT_TRUE(first->failed);
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(scenes.ActiveSceneName(), "B");
    EXPECT_EQ(std::count(log.begin(), log.end(), "start A"), 0);
}

}  // namespace
