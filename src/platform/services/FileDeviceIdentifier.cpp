/*
 * Supplies a random identifier that stays the same between runs. DeviceId answers from memory,
 * then from the file if its text passes LooksLikeUuid, and otherwise makes an id with NewUuid and
 * stores it. If storing fails, the id still holds for the life of this object.
 */
#include "platform/services/FileDeviceIdentifier.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <string_view>

#include "runtime/Log.h"

namespace vx {
namespace {

bool LooksLikeUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = s[i];
        // Only lower-case hex passes, which is what NewUuid prints; a file with an upper-case id
        // counts as damaged.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

std::string FileDeviceIdentifier::NewUuid() {
    std::array<unsigned char, 16> b{};
    if (RAND_bytes(b.data(), int(b.size())) != 1) return {};
    // Keeps the low bits and forces the high ones: 0xab becomes 0x4b here, and 0xff becomes 0xbf
    // on the next line.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

std::string FileDeviceIdentifier::DeviceId() {
    if (!cached_.empty()) return cached_;
    if (auto read = folder_.Read(FILE_NAME, 1024)) {
        std::string text = *read.data;
        // The newline that is written after the id must go first, as the check demands exactly 36
        // characters.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        if (LooksLikeUuid(text)) return cached_ = text;
        LogWarning("services", "device id file is damaged; making a new id");
    }
    std::string id = NewUuid();
    if (id.empty()) return {};
    std::string error;
    if (!folder_.Write(FILE_NAME, id + "\n", &error))
        LogWarning("services", "cannot keep the device id: " + error);
    return cached_ = id;
}

}  // namespace vx
