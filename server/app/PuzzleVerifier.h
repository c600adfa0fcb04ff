#pragma once

#include <string>

namespace vexaquz::server {

// Decides whether a reported final position is a won puzzle: a legal position reached from the
// puzzle's start (no piece appears that the start did not have), with Black to move and no legal
// move left. Empty text when it is, else the reason for the player.
std::string CheckSolvedPosition(const std::string& startFen, const std::string& finalFen);

}  // namespace vexaquz::server
