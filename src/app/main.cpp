/*
 * Turns the command line into options, then either prints the usage text or runs the app, whose
 * result becomes the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = vexaquz::AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "vexaquz: %s\n%s", error.c_str(), vexaquz::AppOptions::Usage());
        return vexaquz::App::EXIT_CODE_USAGE;
    }
    if (options->help) {
        std::fputs(vexaquz::AppOptions::Usage(), stdout);
        return vexaquz::App::EXIT_CODE_OK;
    }
    // The options are given away here, so help has to be read before.
    vexaquz::App app(std::move(*options));
    return app.Run();
}
