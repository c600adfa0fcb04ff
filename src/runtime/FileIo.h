#pragma once

// Files on disk without surprises: reads report failure instead of throwing, and every write goes
// to a temporary file in the same folder that is renamed over the target, so a crash or a full
// disk leaves either the old file or the new one, never a half-written one.

#include <sys/types.h>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

struct FileReadResult {
    std::optional<std::string> data;  // the whole file on success
    bool missing = false;             // the file does not exist (not an error for most callers)
    std::string error;                // why it failed; empty on success

    bool Ok() const { return data.has_value(); }
    explicit operator bool() const { return Ok(); }
};

struct FileWriteOptions {
    mode_t mode = 0644;  // rights of the new file (before the umask)
    bool sync = true;    // flush data to the device before the rename
};

inline constexpr std::size_t FILE_READ_LIMIT = std::size_t{512} << 20;

// Opens a file for reading (or appending, with O_WRONLY|O_APPEND|O_CREAT in flags) only when it is a
// regular file: a FIFO, device or socket of that name is refused without waiting for a peer, as
// a plain open() of a FIFO would wait for ever. The descriptor is blocking again when returned;
// -1 with *error (and *missing when there is no such file) otherwise.
int OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode = 0644,
                    std::string* error = nullptr, bool* missing = nullptr);

// Reads a regular file whole. Larger than maxBytes, a directory, or unreadable: an error.
FileReadResult ReadFile(const std::filesystem::path& path, std::size_t maxBytes = FILE_READ_LIMIT);

// Replaces (or creates) the file atomically; missing parent folders are created.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                     const FileWriteOptions& options = {});

// Removes a file; a file that is already gone counts as removed.
bool RemoveFile(const std::filesystem::path& path, std::string* error = nullptr);

bool FileExists(const std::filesystem::path& path);

// Creates the folder and its parents; an existing folder is fine.
bool EnsureDirectory(const std::filesystem::path& path, std::string* error = nullptr, mode_t mode = 0755);

// The steps of WriteFileAtomic for callers that stream a large file: Open, Write..., Commit.
// Destroying the writer before Commit removes the temporary file and leaves the target untouched.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(const std::filesystem::path& path, const FileWriteOptions& options = {});
    bool Write(std::string_view data);
    bool Commit();   // flush, close and rename into place
    void Abandon();  // drop the temporary file

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& TempPath() const { return temp_; }

private:
    bool Fail(std::string what);

    int fd_ = -1;
    std::filesystem::path target_;
    std::filesystem::path temp_;
    FileWriteOptions options_;
    std::string error_;
};

}  // namespace vx
