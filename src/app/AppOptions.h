#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexaquz {

// The command line of the vexaquz program.
struct AppOptions {
    bool headless = false;
    std::optional<std::string> screenshot;  // write the last frame here and exit
    std::optional<uint64_t> frames;         // run this many frames and exit (30 with --screenshot)
    std::optional<std::filesystem::path> dataDir;
    int width = 0;  // 0: the platform's default size
    int height = 0;
    int fps = 60;
    bool help = false;
    // As if the app had been opened by a tapped notification with this payload, or by this link.
    std::optional<std::string> notificationData;
    std::optional<std::string> link;

    static constexpr uint64_t SCREENSHOT_FRAMES = 30;
    // Frames to run before exiting; nullopt runs until the player quits.
    std::optional<uint64_t> FrameLimit() const {
        if (frames) return frames;
        if (screenshot) return SCREENSHOT_FRAMES;
        return std::nullopt;
    }

    // Parses argv[1..]; on a bad flag returns nullopt and sets `error`.
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string* error);
    static const char* Usage();
};

}  // namespace vexaquz
