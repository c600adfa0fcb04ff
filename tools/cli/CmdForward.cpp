// vexaquz-cli solve|bundle: run by vexaquz-cli-tools, the program beside this one, with the
// same arguments (see ToolCommands.h for why they live there).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ToolCommands.h"

namespace vexaquz::cli {
namespace {

// On success execv replaces this process and never returns, so the tool's exit code becomes that
// of the command. The lines after the call run only when the start failed.
int RunTool(const char* name, const CliArgs& args) {
    std::error_code ec;
    // The link gives the real path of the running program, so the tool is found beside it whatever
    // the working directory or PATH.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "vexaquz-cli %s: cannot locate %s: %s\n", name, TOOLS_PROGRAM,
                     ec.message().c_str());
        return 1;
    }
    const std::string tool = (self.parent_path() / TOOLS_PROGRAM).string();
    std::vector<std::string> words = {tool, name};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers refer to the strings in words, which must not change from here on. execv
    // needs the closing null.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // Output still in the stdio buffers would be lost when execv replaces the process image.
    std::fflush(nullptr);
    ::execv(tool.c_str(), argv.data());
    std::fprintf(stderr, "vexaquz-cli %s: cannot run %s: %s\n", name, tool.c_str(), std::strerror(errno));
    return 1;
}

int RunSolveTool(const CliArgs& args) {
    return RunTool(SOLVE_COMMAND.name, args);
}
int RunBundleTool(const CliArgs& args) {
    return RunTool(BUNDLE_COMMAND.name, args);
}

}  // namespace

VX_CLI_COMMAND(SOLVE_COMMAND.name, SOLVE_COMMAND.usage, SOLVE_COMMAND.summary, RunSolveTool);
VX_CLI_COMMAND(BUNDLE_COMMAND.name, BUNDLE_COMMAND.usage, BUNDLE_COMMAND.summary, RunBundleTool);

}  // namespace vexaquz::cli
