#pragma once

namespace vexaquz {

// Codes a caller tags its engine queries with; the client hands them back untouched.
struct AIServiceCode {
    static constexpr const char* AIMOVE = "aimove";            // the defending reply to the player's move
    static constexpr const char* AISUGGET = "aisugget";        // a hint for the player
    static constexpr const char* AICHECKMATE = "aicheckmate";  // confirms the player to move has no move
};

}  // namespace vexaquz
