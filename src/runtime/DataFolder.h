#pragma once

// The app's private data folder: $XDG_DATA_HOME/vexaquz (else ~/.local/share/vexaquz), or the
// folder given with --data-dir. Files inside are addressed by relative names that are checked, so
// a name built from outside input ("user_" + an id from the backend) can never leave the folder.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/FileIo.h"

namespace vx {

class DataFolder {
public:
    static constexpr const char* APP_FOLDER = "vexaquz";

    explicit DataFolder(std::filesystem::path root);

    // $XDG_DATA_HOME/vexaquz when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/vexaquz,
    // else ./vexaquz-data.
    static std::filesystem::path DefaultRoot();
    // The value of "--data-dir DIR" or "--data-dir=DIR"; nullopt when absent. A flag without a
    // value sets *error and gives nullopt.
    static std::optional<std::filesystem::path> RootFromArgs(std::span<const char* const> args,
                                                             std::string* error = nullptr);
    // RootFromArgs, else DefaultRoot.
    static DataFolder FromArgs(std::span<const char* const> args, std::string* error = nullptr);

    // A relative name of '/'-separated parts; no empty, ".", ".." or over-long part, no backslash,
    // no control characters.
    static bool IsValidName(std::string_view name);

    const std::filesystem::path& Root() const { return root_; }
    // Creates the folder (rights 0700) when missing.
    bool Ensure(std::string* error = nullptr) const;
    // Root()/name, or nullopt when the name is not valid.
    std::optional<std::filesystem::path> PathOf(std::string_view name) const;

    FileReadResult Read(std::string_view name, std::size_t maxBytes = FILE_READ_LIMIT) const;
    bool Write(std::string_view name, std::string_view data, std::string* error = nullptr,
               const FileWriteOptions& options = {}) const;
    bool Remove(std::string_view name, std::string* error = nullptr) const;
    bool Exists(std::string_view name) const;

private:
    std::filesystem::path root_;
};

}  // namespace vx
