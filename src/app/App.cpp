#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/BootScene.h"
#include "runtime/Log.h"

namespace vexaquz {

App::App(AppOptions options) : options_(std::move(options)) {
    RegisterScene("boot", MakeBootScene);
}

App::~App() {
    // Scenes go with the runtime's loop, before the context they were built with.
    runtime_.reset();
    context_.reset();
}

void App::RegisterScene(std::string name, SceneFactory factory) {
    scenes_[std::move(name)] = std::move(factory);
}

bool App::LoadScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end() || !context_) {
        vx::LogError("app", "no scene named '" + name + "'");
        return false;
    }
    std::unique_ptr<vx::Node> scene = it->second(*context_);
    if (!scene) return false;
    runtime_->Loop().GetStage().SetScene(std::move(scene));
    return true;
}

int App::Run() {
    vx::SdlRuntimeOptions ro;
    ro.headless = options_.headless;
    ro.width = options_.width;
    ro.height = options_.height;
    ro.fps = options_.fps;
    std::string error;
    runtime_ = vx::SdlRuntime::Create(ro, &error);
    if (!runtime_) {
        if (options_.headless) {
            std::fprintf(stderr, "vexaquz: cannot start headless: %s\n", error.c_str());
            return EXIT_CODE_FAILURE;
        }
        std::fprintf(stderr,
                     "vexaquz: no display available (%s).\n"
                     "Run without a display with --headless, e.g.\n"
                     "  vexaquz --headless --screenshot shot.png [--frames N]\n"
                     "or start a virtual display first: xvfb-run vexaquz\n",
                     error.c_str());
        return EXIT_CODE_USAGE;
    }

    data_ = std::make_unique<vx::DataFolder>(options_.dataDir.value_or(vx::DataFolder::DefaultRoot()));
    if (std::string why; !data_->Ensure(&why))
        vx::LogWarning("app", "data folder '" + data_->Root().string() + "' is not usable: " + why);
    context_ = std::make_unique<AppContext>(AppContext{*runtime_, *data_, options_});

    if (!LoadScene("boot")) return EXIT_CODE_FAILURE;

    std::optional<uint64_t> limit = options_.FrameLimit();
    if (limit) {
        runtime_->Run(*limit);
    } else if (runtime_->Headless()) {
        // A headless run without an end keeps real time, so it does not spin a core.
        while (!runtime_->Loop().QuitRequested()) {
            runtime_->Run(1);
            std::this_thread::sleep_for(std::chrono::duration<double>(runtime_->Loop().FrameInterval()));
        }
    } else {
        runtime_->Run();
    }

    if (options_.screenshot) {
        if (!runtime_->SaveScreenshot(*options_.screenshot)) {
            std::fprintf(stderr, "vexaquz: cannot write the screenshot '%s'\n", options_.screenshot->c_str());
            return EXIT_CODE_FAILURE;
        }
        std::printf("screenshot: %s (%dx%d, frame %llu)\n", options_.screenshot->c_str(),
                    runtime_->GetRenderer().Width(), runtime_->GetRenderer().Height(),
                    static_cast<unsigned long long>(runtime_->Loop().Time().frame));
    }
    return EXIT_CODE_OK;
}

}  // namespace vexaquz
