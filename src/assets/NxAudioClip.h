#pragma once

#include <memory>
#include <string>

namespace NxSdk {

// A sound or music clip: its name and its encoded bytes (WAV or OGG), shared by everyone who
// plays it. The audio back end decodes it on first use and keeps its own handle for it.
struct NxAudioClip {
    std::string name;
    std::shared_ptr<const std::string> data;
    // Back-end handle (a decoded chunk); made and owned by the back end that set it.
    mutable std::shared_ptr<void> chunk;

    bool Empty() const { return !data || data->empty(); }
};

using NxAudioClipPtr = std::shared_ptr<NxAudioClip>;

}  // namespace NxSdk
