/*
 * Finds the app's data folder from the arguments or the environment and reads, writes and removes
 * files in it by checked relative names. FromArgs picks the root once; after that Read, Write,
 * Remove and Exists go through PathOf, which joins a name to the root only if IsValidName accepts
 * it. Disk work is left to the functions of FileIo.h, and no file stays open between calls.
 */
#include "runtime/DataFolder.h"

#include <cstdlib>
#include <cstring>

namespace vx {

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path DataFolder::DefaultRoot() {
    // The XDG rules ignore relative values.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The test for a leading slash also turns away an empty variable.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / APP_FOLDER;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / APP_FOLDER;
    return std::filesystem::path("vexaquz-data");
}

std::optional<std::filesystem::path> DataFolder::RootFromArgs(std::span<const char* const> args,
                                                              std::string* error) {
    static constexpr std::string_view FLAG = "--data-dir";
    std::optional<std::filesystem::path> found;
    // Scans to the end, so the last folder given wins; a flag without a value ends the scan and
    // drops a folder found earlier.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!args[i]) continue;
        std::string_view arg = args[i];
        if (arg == FLAG) {
            if (i + 1 >= args.size() || !args[i + 1] || !*args[i + 1]) {
                if (error) *error = "--data-dir needs a folder";
                return std::nullopt;
            }
            found = args[++i];
        } else if (arg.starts_with(FLAG) && arg.size() > FLAG.size() && arg[FLAG.size()] == '=') {
            std::string_view value = arg.substr(FLAG.size() + 1);
            if (value.empty()) {
                if (error) *error = "--data-dir needs a folder";
                return std::nullopt;
            }
            found = std::filesystem::path(std::string(value));
        }
    }
    return found;
}

DataFolder DataFolder::FromArgs(std::span<const char* const> args, std::string* error) {
    // After a bad flag the default folder is used and *error is set, so a caller that must not
    // fall back has to look at the error.
    if (auto root = RootFromArgs(args, error)) return DataFolder(*root);
    return DataFolder(DefaultRoot());
}

bool DataFolder::IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    // Takes one part per round: "a/b" gives "a" with start 0, then "b" with start 2, and start 4
    // ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.size() > 255) return false;
        for (char c : part) {
            // Unsigned, so the bytes of UTF-8 letters, 0x80 and up, pass instead of comparing as
            // negative.
            auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f || c == '\\') return false;
        }
        start = end + 1;
    }
    return true;
}

bool DataFolder::Ensure(std::string* error) const {
    return EnsureDirectory(root_, error, 0700);
}

std::optional<std::filesystem::path> DataFolder::PathOf(std::string_view name) const {
    if (!IsValidName(name)) return std::nullopt;
    return root_ / std::filesystem::path(std::string(name));
}

FileReadResult DataFolder::Read(std::string_view name, std::size_t maxBytes) const {
    auto path = PathOf(name);
    if (!path) return FileReadResult{std::nullopt, false, "invalid file name"};
    return ReadFile(*path, maxBytes);
}

bool DataFolder::Write(std::string_view name, std::string_view data, std::string* error,
                       const FileWriteOptions& options) const {
    auto path = PathOf(name);
    if (!path) {
        if (error) *error = "invalid file name";
        return false;
    }
    // Creates the root here with rights 0700; left to the writer, it would be made with the wider
    // default of EnsureDirectory.
    if (!Ensure(error)) return false;
    return WriteFileAtomic(*path, data, error, options);
}

bool DataFolder::Remove(std::string_view name, std::string* error) const {
    auto path = PathOf(name);
    if (!path) {
        if (error) *error = "invalid file name";
        return false;
    }
    return RemoveFile(*path, error);
}

bool DataFolder::Exists(std::string_view name) const {
    auto path = PathOf(name);
    return path && FileExists(*path);
}

}  // namespace vx
