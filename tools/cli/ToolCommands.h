#pragma once

// The commands that need the game's libraries (HTTP, SDL, zip) live in vexaquz-cli-tools, so
// that vexaquz-cli itself loads only the C++ runtime and starts in a few milliseconds.
// vexaquz-cli hands these commands on to vexaquz-cli-tools beside it, arguments unchanged.

namespace vexaquz::cli {

struct ToolCommand {
    const char* name;
    const char* usage;
    const char* summary;
};

inline constexpr ToolCommand SOLVE_COMMAND = {
    "solve", "solve \"<FEN>\" | --catalogue FILE [--server URL]",
    "play puzzles by the engine's hints against the analysis service"};
inline constexpr ToolCommand BUNDLE_COMMAND = {"bundle", "bundle FILE [OBJECT...]",
                                               "list and check the objects of an asset bundle"};
inline constexpr const char* TOOLS_PROGRAM = "vexaquz-cli-tools";

}  // namespace vexaquz::cli
