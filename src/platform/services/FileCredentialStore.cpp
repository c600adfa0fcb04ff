/*
 * Yields the one credential key: from memory if it was obtained before, else from the key file,
 * else newly drawn from OpenSSL's random generator. A new key reaches the caller only after it has
 * been written to disk. Each failure returns nullopt and leaves cached_ empty, so the next call
 * starts again from the file.
 */
#include "platform/services/FileCredentialStore.h"

#include <openssl/rand.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/Log.h"

namespace vx {

std::optional<CredentialKey> FileCredentialStore::Key() {
    if (cached_) return cached_;
    auto path = folder_.PathOf(FILE_NAME);
    if (auto read = folder_.Read(FILE_NAME, 4096)) {
        if (read.data->size() == CredentialKey().size()) {
            struct stat st {};
            // Any right for group or others triggers the tightening: 0644 & 077 is 044, so the
            // file becomes 0600, while 0600 & 077 is 0 and nothing is done.
            if (::stat(path->c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(path->c_str(), 0600);
            CredentialKey key{};
            std::copy(read.data->begin(), read.data->end(), key.begin());
            return cached_ = key;
        }
        LogWarning("services", "credential key file has the wrong size; replacing it");
        std::error_code ec;
        std::filesystem::rename(*path, std::filesystem::path(*path) += ".bad", ec);
    } else if (!read.missing) {
        // Never replace a key that exists but cannot be read now: that would lose what it protects.
        LogError("services", "cannot read the credential key: " + read.error);
        return std::nullopt;
    }
    CredentialKey key{};
    if (RAND_bytes(key.data(), int(key.size())) != 1) {
        LogError("services", "no secure random source for the credential key");
        return std::nullopt;
    }
    std::string error;
    if (!folder_.Write(FILE_NAME, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
                       &error, {.mode = 0600, .sync = true})) {
        LogError("services", "cannot store the credential key: " + error);
        return std::nullopt;
    }
    return cached_ = key;
}

}  // namespace vx
