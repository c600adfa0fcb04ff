#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Art.h"

namespace vexaquz::art {

class Art;

// Packs the game's bundles: the catalogue "assetgame", the font set "assetfont", the board
// styles "chess_<name>" and the backgrounds "background_<name>". Returns false (after logging
// the reason to stderr) when a bundle cannot be written.
bool WriteBundles(Art& art, const std::filesystem::path& outDir, std::vector<std::string>* written);

// Board styles and backgrounds the bundles carry.
std::vector<std::string> BoardStyleNames();
std::vector<std::string> BackgroundNames();
// How a board of the catalogue is drawn ("default1", "default2", "wood", "jade", "lacquer").
BoardTheme BoardThemeOf(const std::string& name);

// The built-in sounds and music tracks of the game's resource folder ("Sounds/").
bool WriteSounds(const std::filesystem::path& soundsDir, std::vector<std::string>* written);

}  // namespace vexaquz::art
