/*
 * Reads whole regular files and replaces files through a temporary neighbour, reporting failure by
 * return value and message. Reads go through OpenRegularFile, then ReadFile grows its buffer up to
 * the caller's limit. Writes run Open, Write and Commit of AtomicFileWriter in that order, which
 * WriteFileAtomic does in one call. The writer holds an open descriptor and a temporary path; a
 * failed step gives both up and keeps the message. Only the counter for temporary names is shared
 * between writers.
 */
#include "runtime/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace vx {
namespace {

std::string Describe(std::string_view what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

void SetError(std::string* out, std::string message) {
    if (out) *out = std::move(message);
}

// Makes a finished rename durable; failure only weakens durability, so it is not reported.
void SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Shared by all writers of the process; together with the process id it keeps two writers of the
// same target on different temporary names.
std::atomic<unsigned> g_tempCounter{0};

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode, std::string* error,
                    bool* missing) {
    if (missing) *missing = false;
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is a file, so the wanted file cannot exist either.
        if (missing) *missing = errno == ENOENT || errno == ENOTDIR;
        // A FIFO opened for writing without a reader fails with ENXIO instead of waiting.
        SetError(error, errno == ENXIO ? "not a regular file: " + path.string()
                                       : Describe("cannot open", path, errno));
        return -1;
    }
    struct stat st {};
    // Asks the descriptor rather than the path, so the answer is about the file that was opened. A
    // folder opens for reading and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, "not a regular file: " + path.string());
        ::close(fd);
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

FileReadResult ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileReadResult result;
    std::string error;
    int fd = OpenRegularFile(path, O_RDONLY, 0, &error, &result.missing);
    if (fd < 0) {
        result.error = std::move(error);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = Describe("cannot read", path, errno);
        ::close(fd);
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        result.error = "file too large: " + path.string();
        ::close(fd);
        return result;
    }
    std::string data;
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t used = 0;
    // A 10-byte file fills the first buffer in one read; the buffer then grows to 4096, the next
    // read returns 0 and the final resize cuts it back to 10. At maxBytes the buffer stops
    // growing, and a one-byte probe tells an exact fit from a file that is too large.
    for (;;) {
        if (used == data.size()) {
            // The file may have grown since fstat.
            if (data.size() >= maxBytes) {
                char probe;
                ssize_t n = ::read(fd, &probe, 1);
                if (n > 0) {
                    result.error = "file too large: " + path.string();
                    ::close(fd);
                    return result;
                }
                break;
            }
            data.resize(std::min(maxBytes, std::max<std::size_t>(data.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = Describe("cannot read", path, errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(used);
    result.data = std::move(data);
    return result;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error,
                     const FileWriteOptions& options) {
    AtomicFileWriter writer;
    if (writer.Open(path, options) && writer.Write(data) && writer.Commit()) return true;
    SetError(error, writer.Error());
    return false;
}

bool RemoveFile(const std::filesystem::path& path, std::string* error) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    SetError(error, Describe("cannot remove", path, errno));
    return false;
}

bool FileExists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EnsureDirectory(const std::filesystem::path& path, std::string* error, mode_t mode) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::path partial;
    for (const auto& part : path) {
        partial /= part;
        // For /a/b the parts are /, a and b: the root is skipped, then /a and /a/b are made. A
        // trailing slash gives an empty part.
        if (part.empty() || part == partial.root_path() || part == partial.root_directory()) continue;
        // An existing name passes here, even a file's; a file as the last part is caught by the
        // is_directory test below.
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) {
            SetError(error, Describe("cannot create folder", partial, errno));
            return false;
        }
    }
    if (!std::filesystem::is_directory(path, ec)) {
        SetError(error, "not a folder: " + path.string());
        return false;
    }
    return true;
}

AtomicFileWriter::~AtomicFileWriter() {
    Abandon();
}

bool AtomicFileWriter::Fail(std::string what) {
    error_ = std::move(what);
    Abandon();
    return false;
}

bool AtomicFileWriter::Open(const std::filesystem::path& path, const FileWriteOptions& options) {
    Abandon();
    error_.clear();
    if (path.empty() || !path.has_filename()) return Fail("no file name: " + path.string());
    target_ = path;
    options_ = options;
    std::filesystem::path dir = path.parent_path();
    if (!dir.empty() && !EnsureDirectory(dir, &error_)) return false;
    // Same folder as the target so the rename never crosses file systems; hidden so listings skip it.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name(".");
        name.append(path.filename().string());
        name.append(".tmp-");
        name.append(std::to_string(::getpid()));
        name.push_back('-');
        name.append(std::to_string(g_tempCounter.fetch_add(1)));
        temp_ = dir / name;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode);
        if (fd_ >= 0) return true;
        // Only a taken name is worth another try with the next counter value.
        if (errno != EEXIST) break;
    }
    // Saved before the calls below can change errno.
    int err = errno;
    // Forgets the path first, so that Fail does not unlink a file this writer did not create.
    temp_.clear();
    return Fail(Describe("cannot create a temporary file for", path, err));
}

bool AtomicFileWriter::Write(std::string_view data) {
    // After a failed step the descriptor is gone, so later calls repeat the first error instead of
    // hiding it.
    if (fd_ < 0) return Fail(error_.empty() ? "writer is not open" : error_);
    // write may take fewer bytes than asked, so the rest goes round again.
    while (!data.empty()) {
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(Describe("cannot write", target_, errno));
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) return Fail(error_.empty() ? "writer is not open" : error_);
    // The data must be on the device before the rename, or a crash could leave the target's name
    // on incomplete contents.
    if (options_.sync && ::fsync(fd_) != 0) return Fail(Describe("cannot flush", target_, errno));
    int fd = fd_;
    // Cleared before close, so that the clean-up after a failed close does not close the same
    // number again.
    fd_ = -1;
    if (::close(fd) != 0) {
        return Fail(Describe("cannot close", target_, errno));
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return Fail(Describe("cannot replace", target_, errno));
    temp_.clear();
    if (options_.sync) SyncDirectory(target_.parent_path());
    return true;
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace vx
