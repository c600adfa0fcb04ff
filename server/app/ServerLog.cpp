/*
 * Writes prefixed lines to stderr; the quiet flag, atomic because threads may share it, holds back
 * info lines but not errors.
 */
#include "app/ServerLog.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace vexaquz::server {

namespace {
std::atomic<bool> gQuiet{false};
void Write(const char* level, std::string_view m) {
    // Built whole first, so one fwrite carries the complete line.
    const std::string line = std::string("[vexaquz-server] ") + level + std::string(m) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}
}  // namespace

void LogInfo(std::string_view m) {
    if (!gQuiet) Write("", m);
}
void LogError(std::string_view m) {
    Write("error: ", m);
}
void SetQuiet(bool quiet) {
    gQuiet = quiet;
}

}  // namespace vexaquz::server
