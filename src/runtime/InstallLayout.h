#pragma once

#include <filesystem>
#include <string>

namespace vx {

// Where a program finds what ships with it, so that it runs the same from an install prefix,
// from the build tree and from a copy of either:
//
//   dataRoot     translations, configuration, API list, word list, sounds, puzzle catalogue and
//                the server's seed (<prefix>/share/vexaquz)
//   storageRoot  the drawn asset bundles, served as static storage (<dataRoot>/storage)
//
// Looked up in this order: the VEXAQUZ_DATA_ROOT environment variable; <dir of the running
// program>/../share/vexaquz when it exists (an install); the build tree the program was built
// in, unless VEXAQUZ_NO_BUILD_TREE is set (so a test can prove an install stands alone).
// Nothing is read from the source folder.
struct InstallLayout {
    std::filesystem::path dataRoot;
    std::filesystem::path storageRoot;
    std::string origin;  // "VEXAQUZ_DATA_ROOT", "install" or "build tree", for messages
    bool found = false;  // false: no candidate exists; the paths are the install's, for messages
};

// The layout of this process, looked up once.
const InstallLayout& ThisInstall();

// The lookup itself, for tests: the environment read through getEnv, the program at exePath.
InstallLayout FindInstallLayout(const std::filesystem::path& exePath, const char* (*getEnv)(const char*));

}  // namespace vx
