/*
 * Filters messages against one process-wide threshold and prints those that pass to stderr, one at
 * a time under a mutex.
 */
#include "runtime/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vx {
namespace {

// Gives the starting threshold; an unset or unrecognised VX_LOG means Warning.
LogLevel InitialLevel() {
    const char* env = std::getenv("VX_LOG");
    if (!env) return LogLevel::Warning;
    if (!std::strcmp(env, "debug")) return LogLevel::Debug;
    if (!std::strcmp(env, "info")) return LogLevel::Info;
    if (!std::strcmp(env, "error")) return LogLevel::Error;
    if (!std::strcmp(env, "off")) return LogLevel::Off;
    return LogLevel::Warning;
}

// Atomic, so the threshold can be read and changed without taking g_mutex.
std::atomic<LogLevel> g_level{InitialLevel()};
std::mutex g_mutex;

const char* Name(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}

}  // namespace

void SetLogLevel(LogLevel level) {
    g_level = level;
}
LogLevel GetLogLevel() {
    return g_level;
}

void Log(LogLevel level, std::string_view tag, std::string_view message) {
    // Off is the highest value and would pass the comparison, so it is refused as a message level
    // by its own test.
    if (level < g_level.load() || level == LogLevel::Off) return;
    std::lock_guard lock(g_mutex);
    // The explicit lengths are needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", Name(level), int(tag.size()), tag.data(), int(message.size()),
                 message.data());
}

}  // namespace vx
