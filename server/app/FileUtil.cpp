/*
 * Reads whole files into memory and replaces files in one step, reporting a failed read as nullopt
 * and a failed write as an exception.
 */
#include "app/FileUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/Crypto.h"

namespace vexaquz::server {

// An empty file gives an empty string, not nullopt: copying no characters marks only ss as failed,
// and ss is not tested.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

void WriteFileAtomic(const std::string& path, const std::string& data, mode_t mode) {
    // The temporary file stays in the target's directory because rename cannot cross file systems.
    const std::string tmp = path + ".tmp-" + crypto::Hex(crypto::RandomBytes(6));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot create " + tmp + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < data.size()) {
        // write may take only part of the data: after 600 of 1000 bytes, the next pass offers the
        // remaining 400.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is saved first because close and unlink may overwrite errno.
            const std::string msg = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            throw std::runtime_error("cannot write " + tmp + ": " + msg);
        }
        done += static_cast<size_t>(n);
    }
    // Syncing before the rename keeps path from naming contents not yet flushed.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot flush " + tmp);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string msg = std::strerror(errno);
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot rename into " + path + ": " + msg);
    }
}

}  // namespace vexaquz::server
