#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/Lifetime.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"

namespace vx {

class MainLoop;

// The root of a scene that wants to know when it starts: OnSceneStart runs once, on the first
// frame after the scene has replaced the previous one (the previous scene and its work are gone
// by then, so the new scene's start-up never races the old one's).
class SceneNode : public Node {
public:
    explicit SceneNode(std::string name = {}) : Node(std::move(name)) {}
    virtual void OnSceneStart() {}
    bool SceneStarted() const { return started_; }

private:
    friend class SceneManager;
    bool started_ = false;
};

// The app's named scenes. A scene is a root node built by its factory; showing one replaces the
// stage's scene at the end of a frame and destroys the old one with all its work. Nodes on the
// stage root next to the scene (toasts, overlays) and objects the app owns survive the switch.
//
// Stores: the factories by name, the name of the scene on the stage, the one pending switch.
// Main thread only.
class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;

    // What LoadSceneAsync hands back: done once the scene is the stage's scene; failed when the
    // factory failed or another switch superseded this one.
    struct LoadOperation {
        std::string sceneName;
        bool isDone = false;
        bool failed = false;
        float progress = 0;  // 0 until built, 0.9 built and waiting for the switch, 1 done
    };

    explicit SceneManager(MainLoop& loop);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(std::string name, Factory factory);
    bool Has(const std::string& name) const { return factories_.count(name) > 0; }

    // Builds the scene now; it replaces the current one at the end of this frame. False (and
    // logged) for an unknown name or a factory that fails; the current scene then stays.
    bool LoadScene(const std::string& name);
    // Builds the scene on the next frame, then switches at the end of that frame. The operation
    // is shared with the caller, who may poll it frame by frame.
    std::shared_ptr<const LoadOperation> LoadSceneAsync(const std::string& name);

    // Name of the scene on the stage; empty before the first switch.
    const std::string& ActiveSceneName() const { return active_; }
    // A scene has replaced the previous one (its name).
    Signal<const std::string&> onSceneLoaded;

private:
    bool Build(const std::string& name, const std::shared_ptr<LoadOperation>& op);
    void OnSwitched(Node& scene);

    MainLoop& loop_;
    std::map<std::string, Factory> factories_;
    std::string active_;
    struct Pending {
        std::string name;
        Node* scene = nullptr;
        std::shared_ptr<LoadOperation> op;
    };
    Pending pending_;
    Connection sceneChanged_;
    Lifetime life_;
};

}  // namespace vx
