#pragma once

#include <vector>

namespace vexaquz::server {

class Connection;

// One schema step: its SQL (may be empty), then its data repair (may be null), in one transaction.
struct SchemaStep {
    const char* sql;
    void (*repair)(Connection&);
};

// Schema steps in order; step k moves a database from user_version k to k + 1.
// Steps are only ever appended: a shipped step never changes.
const std::vector<SchemaStep>& SchemaMigrations();

}  // namespace vexaquz::server
