#pragma once

#include <string>
#include <vector>

namespace vexaquz::cli {

// One sub-command of vexaquz-cli. Each command lives in its own Cmd*.cpp and registers itself
// with VX_CLI_COMMAND; main() dispatches on the first argument.
// Exit codes: 0 success, 1 the work failed, 2 bad usage or bad input (e.g. a FEN that does not parse).
using CliArgs = std::vector<std::string>;
using CliHandler = int (*)(const CliArgs& args);

struct CliCommand {
    const char* name;
    const char* usage;  // "perft \"<FEN>\" N [--engine]"
    const char* summary;
    CliHandler handler;
};

bool RegisterCommand(const CliCommand& command);
const std::vector<CliCommand>& Commands();

}  // namespace vexaquz::cli

#define VX_CLI_CONCAT_(a, b) a##b
#define VX_CLI_CONCAT(a, b) VX_CLI_CONCAT_(a, b)
#define VX_CLI_COMMAND(name, usage, summary, handler)                   \
    static const bool VX_CLI_CONCAT(vxCliRegistered_, __LINE__) =      \
        ::vexaquz::cli::RegisterCommand({name, usage, summary, handler})
