#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vx {

using CredentialKey = std::array<std::uint8_t, 32>;

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The 256-bit key protecting remembered secrets, created on first use; nullopt when the store
    // cannot provide one (callers then remember nothing).
    virtual std::optional<CredentialKey> Key() = 0;
};

}  // namespace vx
