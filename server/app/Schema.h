#pragma once

#include <vector>

namespace vexaquz::server {

// Schema steps in order; step k moves a database from user_version k to k + 1.
// Steps are only ever appended: a shipped step never changes.
const std::vector<const char*>& SchemaMigrations();

}  // namespace vexaquz::server
