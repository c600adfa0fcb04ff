#pragma once

#include <sys/types.h>
#include <optional>
#include <string>

namespace vexaquz::server {

std::optional<std::string> ReadWholeFile(const std::string& path);
// Writes to a temporary file beside path, syncs it and renames it into place, so readers never
// see half a file. Throws std::runtime_error on failure.
void WriteFileAtomic(const std::string& path, const std::string& data, mode_t mode = 0644);

}  // namespace vexaquz::server
