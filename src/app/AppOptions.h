#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexaquz {

// The command line of the vexaquz program and the deployment settings it resolves.
//
// Deployment settings (where the services are, the analysis token, the data folder, the window
// size, the language) come, highest first, from the flags, the environment (the token only:
// VEXAQUZ_ANALYSIS_TOKEN), the configuration file given with --config (a JSON object with the
// member names of ConfigMembers()), and the built-in defaults that point at a local
// vexaquz-server.
struct AppOptions {
    static constexpr const char* DEFAULT_VERSION_URL = "http://127.0.0.1:8640/storage/version.json";
    static constexpr const char* DEFAULT_ANALYSIS_URL = "http://127.0.0.1:8640/analysis/xiangqi/";
    static constexpr const char* TOKEN_ENV = "VEXAQUZ_ANALYSIS_TOKEN";
    static constexpr uint64_t SCREENSHOT_FRAMES = 30;

    bool headless = false;
    std::optional<std::string> screenshot;  // write the last frame here and exit
    std::optional<uint64_t> frames;         // run this many frames and exit (30 with --screenshot)
    std::optional<int> fps;                 // overrides the frame rate chosen for the device
    bool help = false;
    // As if the app had been opened by a tapped notification with this payload, or by this link.
    std::optional<std::string> notificationData;
    std::optional<std::string> link;
    // Scripts and tests: exit 0 once this scene has loaded (3 when start-up stops at a popup).
    std::optional<std::string> exitOnScene;
    std::optional<double> timeoutSeconds;  // exit 4 after this much real time
    // Exit 0 once this layer is open (its opening animation done).
    std::optional<std::string> exitOnLayer;
    // Play this script (see ScriptParser); exit 5 at its first failing step.
    std::optional<std::filesystem::path> script;

    // Deployment settings; unset ones are filled by Resolve.
    std::optional<std::filesystem::path> configFile;
    std::optional<std::string> versionUrl;
    std::optional<std::string> analysisUrl;
    std::optional<std::string> analysisToken;
    std::optional<std::filesystem::path> dataDir;
    int width = 0;  // 0: the platform's default size
    int height = 0;
    std::optional<std::string> lang;

    // Frames to run before exiting; nullopt runs until the player quits (or another end).
    std::optional<uint64_t> FrameLimit() const {
        if (frames) return frames;
        if (screenshot && !exitOnScene && !exitOnLayer && !script && !timeoutSeconds)
            return SCREENSHOT_FRAMES;
        return std::nullopt;
    }
    std::string VersionUrl() const { return versionUrl.value_or(DEFAULT_VERSION_URL); }
    std::string AnalysisUrl() const { return analysisUrl.value_or(DEFAULT_ANALYSIS_URL); }
    // The "Authorization" value for the analysis service: "Bearer " and the token; empty without one.
    std::string AnalysisAuthorization() const;

    // Parses argv[1..] (flags only); on a bad flag returns nullopt and sets `error`.
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string* error);

    using GetEnv = std::function<const char*(const char*)>;
    // Fills the unset deployment settings from the environment, then the configuration file, and
    // checks the addresses. False with `error` for an unreadable or invalid file or a bad address.
    // `warning` gets advice that does not stop the run (a token in a file others may read).
    bool Resolve(const GetEnv& getenv, std::string* error, std::string* warning = nullptr);
    // Reads one configuration document (the text of a --config file) into the unset settings.
    bool ApplyConfig(const std::string& text, std::string* error);

    static const std::vector<std::string>& ConfigMembers();
    static const char* Usage();
};

}  // namespace vexaquz
