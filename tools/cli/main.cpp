// vexaquz-cli: developer tools. `vexaquz-cli help` lists the commands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/Cli.h"

namespace vexaquz::cli {

// Commands are added to one shared list through RegisterCommand, and main runs the one whose name
// equals argv[1]. The list is a function-local static, built on first use, so registering during
// static initialization works in whatever order files initialize.
static std::vector<CliCommand>& Registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

// Duplicate names are kept; main runs whichever was registered first.
bool RegisterCommand(const CliCommand& command) {
    Registry().push_back(command);
    return true;
}

const std::vector<CliCommand>& Commands() { return Registry(); }

static void PrintUsage(std::FILE* out) {
    std::vector<CliCommand> sorted = Commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const CliCommand& a, const CliCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(out, "usage: vexaquz-cli <command> [arguments]\n\ncommands:\n");
    for (const CliCommand& c : sorted) std::fprintf(out, "  %-40s %s\n", c.usage, c.summary);
}

}  // namespace vexaquz::cli

int main(int argc, char** argv) {
    using namespace vexaquz::cli;
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help")) {
        // A bare call is a usage error (stderr, exit 2), while requested help succeeds (stdout,
        // exit 0).
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const CliCommand& c : Commands()) {
        // The handler gets only what follows the command name: `solve a b` passes {a, b}.
        if (!std::strcmp(c.name, argv[1])) return c.handler(CliArgs(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "vexaquz-cli: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
