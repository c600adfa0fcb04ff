#pragma once

// Private to the NxCommon translation units: the class's process-wide state.

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/NxCommon.h"

namespace NxSdk::detail {

struct NxCommonState {
    const NxTranslator* translator = nullptr;
    NxCommon::TimeSource timeSource;
    NxCommon::ResourceLoader resourceLoader;
    std::optional<std::vector<std::string>> badMessages;  // loaded on first use
    NxCommonServices services;
    bool reportedNoCodec = false;
    std::mt19937 random{std::random_device{}()};
};

NxCommonState& CommonState();

}  // namespace NxSdk::detail
