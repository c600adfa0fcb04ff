#pragma once

#include <string_view>

namespace vx {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// Process-wide diagnostics to stderr. Lines below the threshold are dropped.
// Never pass secrets (passwords, tokens, keys) to these functions.
void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();
void Log(LogLevel level, std::string_view tag, std::string_view message);

inline void LogDebug(std::string_view tag, std::string_view m) {
    Log(LogLevel::Debug, tag, m);
}
inline void LogInfo(std::string_view tag, std::string_view m) {
    Log(LogLevel::Info, tag, m);
}
inline void LogWarning(std::string_view tag, std::string_view m) {
    Log(LogLevel::Warning, tag, m);
}
inline void LogError(std::string_view tag, std::string_view m) {
    Log(LogLevel::Error, tag, m);
}

}  // namespace vx
