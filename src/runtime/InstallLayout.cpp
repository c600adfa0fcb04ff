/*
 * Picks the data and storage folders by trying candidates in order and keeping the first that
 * fits. The result is computed on the first ThisInstall() call and shared from then on.
 */
#include "runtime/InstallLayout.h"

#include <cstdlib>
#include <system_error>

#ifndef VX_BUILD_DATA_ROOT
#define VX_BUILD_DATA_ROOT ""
#endif
#ifndef VX_BUILD_STORAGE_ROOT
#define VX_BUILD_STORAGE_ROOT ""
#endif

namespace vx {

namespace fs = std::filesystem;

namespace {

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    return !p.empty() && fs::is_directory(p, ec);
}

InstallLayout Layout(fs::path data, fs::path storage, const char* origin, bool found) {
    return InstallLayout{std::move(data), std::move(storage), origin, found};
}

}  // namespace

InstallLayout FindInstallLayout(const fs::path& exePath, const char* (*getEnv)(const char*)) {
    // A non-empty override ends the search even if its folder does not exist; only the found flag
    // tells.
    if (const char* root = getEnv("VEXAQUZ_DATA_ROOT"); root && *root) {
        const fs::path data = root;
        return Layout(data, data / "storage", "VEXAQUZ_DATA_ROOT", IsDirectory(data));
    }
    // <prefix>/bin/<program> -> <prefix>/share/vexaquz
    fs::path installed;
    // Two parent steps drop the program name and its folder: /opt/x/bin/game gives
    // /opt/x/share/vexaquz.
    if (!exePath.empty()) installed = exePath.parent_path().parent_path() / "share" / "vexaquz";
    if (IsDirectory(installed)) return Layout(installed, installed / "storage", "install", true);
    const char* noBuildTree = getEnv("VEXAQUZ_NO_BUILD_TREE");
    if (!(noBuildTree && *noBuildTree) && IsDirectory(VX_BUILD_DATA_ROOT))
        return Layout(VX_BUILD_DATA_ROOT, VX_BUILD_STORAGE_ROOT, "build tree", true);
    return Layout(installed, installed.empty() ? fs::path() : installed / "storage", "install", false);
}

const InstallLayout& ThisInstall() {
    static const InstallLayout layout = [] {
        std::error_code ec;
        // If the link cannot be read, an empty path is passed on and the install candidate is
        // skipped.
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return FindInstallLayout(ec ? fs::path() : exe,
                                 [](const char* name) -> const char* { return std::getenv(name); });
    }();
    return layout;
}

}  // namespace vx
