/*
 * Builds scenes with their registered factories and hands them to the stage, which reports back
 * when the switch has happened. Both load calls end in Build, the asynchronous one through a
 * scheduled call. Build records the scene as pending, and OnSwitched matches it by address,
 * completes its operation and tells the listeners.
 */
#include "runtime/SceneManager.h"

#include <exception>

#include "runtime/Log.h"
#include "runtime/MainLoop.h"

namespace vx {

SceneManager::SceneManager(MainLoop& loop) : loop_(loop) {
    sceneChanged_ = loop.GetStage().onSceneChanged.Connect([this](Node& scene) { OnSwitched(scene); });
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, Factory factory) {
    factories_[std::move(name)] = std::move(factory);
}

bool SceneManager::LoadScene(const std::string& name) {
    return Build(name, std::make_shared<LoadOperation>(LoadOperation{name}));
}

std::shared_ptr<const SceneManager::LoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<LoadOperation>(LoadOperation{name});
    if (!Has(name)) {
        LogError("scene", "no scene named '" + name + "'");
        op->failed = true;
        return op;
    }
    // Owned by life_, so the captured this is not used once the manager is gone.
    loop_.GetScheduler().After(life_, 0, [this, name, op] { Build(name, op); });
    return op;
}

bool SceneManager::Build(const std::string& name, const std::shared_ptr<LoadOperation>& op) {
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        LogError("scene", "no scene named '" + name + "'");
        op->failed = true;
        return false;
    }
    std::unique_ptr<Node> scene;
    try {
        // A factory that throws leaves scene null and so fails the same way as one that returns
        // null.
        scene = it->second();
    } catch (const std::exception& e) {
        LogError("scene", "building scene '" + name + "' failed: " + e.what());
    } catch (...) {
        LogError("scene", "building scene '" + name + "' failed");
    }
    if (!scene) {
        op->failed = true;
        return false;
    }
    if (pending_.op && !pending_.op->isDone) pending_.op->failed = true;  // superseded
    op->progress = 0.9f;
    // Recorded before SetScene, which takes the pointer away.
    pending_ = {name, scene.get(), op};
    loop_.GetStage().SetScene(std::move(scene));
    return true;
}

void SceneManager::OnSwitched(Node& scene) {
    if (&scene != pending_.scene) return;  // a scene set on the stage directly
    active_ = pending_.name;
    Pending done = std::move(pending_);
    // Cleared before the listeners run, so a load started by one of them keeps its own pending
    // entry.
    pending_ = {};
    done.op->progress = 1;
    done.op->isDone = true;
    if (auto* node = dynamic_cast<SceneNode*>(&scene)) {
        // Owned by the node's lifetime, so the raw pointer is not used after the node dies.
        loop_.GetScheduler().After(node->Life(), 0, [node] {
            if (node->started_) return;
            node->started_ = true;
            node->OnSceneStart();
        });
    }
    onSceneLoaded.Emit(active_);
}

}  // namespace vx
