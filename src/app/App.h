#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "app/AppOptions.h"
#include "platform/SdlRuntime.h"
#include "runtime/DataFolder.h"

namespace vexaquz {

// The vexaquz program: makes the platform (window or headless), the data folder and the scene
// catalogue, opens the first scene and runs the loop. A scene is a factory registered by name;
// LoadScene swaps the stage's scene at the end of the frame (nodes added to the stage root
// directly survive the switch).
class App {
public:
    using SceneFactory = std::function<std::unique_ptr<vx::Node>(AppContext&)>;

    // Exit codes of Run().
    static constexpr int EXIT_CODE_OK = 0;
    static constexpr int EXIT_CODE_FAILURE = 1;
    static constexpr int EXIT_CODE_USAGE = 2;  // bad flags, or no display without --headless

    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void RegisterScene(std::string name, SceneFactory factory);
    bool LoadScene(const std::string& name);

    // Starts the platform and runs until quit or the frame limit; returns the exit code.
    int Run();

private:
    AppOptions options_;
    std::unique_ptr<vx::SdlRuntime> runtime_;
    std::unique_ptr<vx::DataFolder> data_;
    std::unique_ptr<AppContext> context_;
    std::map<std::string, SceneFactory> scenes_;
};

}  // namespace vexaquz
