#pragma once

#include <string_view>

namespace vexaquz::server {

// One line per message to stderr. Never pass secrets (passwords, tokens, codes, keys).
void LogInfo(std::string_view message);
void LogError(std::string_view message);
void SetQuiet(bool quiet);  // tests silence the info lines

}  // namespace vexaquz::server
