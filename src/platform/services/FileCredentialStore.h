#pragma once

#include <optional>

#include "runtime/DataFolder.h"
#include "runtime/services/CredentialStore.h"

namespace vx {

// The key in "credential.key" (raw 32 bytes, rights 0600), created on first use. A file of the
// wrong size is kept aside and replaced, so a broken key never decrypts garbage silently.
class FileCredentialStore : public CredentialStore {
public:
    static constexpr const char* FILE_NAME = "credential.key";
    explicit FileCredentialStore(const DataFolder& folder) : folder_(folder) {}
    std::optional<CredentialKey> Key() override;

private:
    const DataFolder& folder_;
    std::optional<CredentialKey> cached_;
};

}  // namespace vx
