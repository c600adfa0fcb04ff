#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/JsonRecord.h"

namespace NxSdk {

// One counted event of the tracking log: how many times `key` was counted on this installation.
struct ATrackingLogCount {
    std::string key;
    std::int32_t count = 0;
};
VX_JSON_RECORD(ATrackingLogCount, key, count)

// What analytics remembers across runs (the file "NX_TRACK_LOG"): the first-time events already
// sent and the counted ones. Each key appears at most once in each list.
struct ATrackingLog {
    std::vector<std::string> firstTracks;
    std::vector<ATrackingLogCount> countTracks;
};
VX_JSON_RECORD(ATrackingLog, firstTracks, countTracks)

}  // namespace NxSdk
