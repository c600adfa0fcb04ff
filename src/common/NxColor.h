#pragma once

namespace NxSdk {

// An RGBA colour with channels 0..1, the form text styles and tints are given in.
struct NxColor {
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 1.0F;

    friend bool operator==(const NxColor&, const NxColor&) = default;
};

}  // namespace NxSdk
