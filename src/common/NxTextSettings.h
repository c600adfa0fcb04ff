#pragma once

#include "common/NxColor.h"

namespace NxSdk {

// Text-style records that come with a board style's asset data; applied to a font material
// by NxCommon::TextSetFace / TextSetOutline / TextSetUnderlay.
struct NxTextFaceSetting {
    NxColor color;
    float softness = 0.0F;
    float dilate = 0.0F;
};

struct NxTextOutlineSetting {
    bool outlineActive = false;
    NxColor color;
    float thickness = 0.0F;
};

struct NxTextUnderlaySetting {
    bool underlayActive = false;
    NxColor color;
    float offsetX = 0.0F;
    float offsetY = 0.0F;
    float dilate = 0.0F;
    float softness = 0.0F;
};

}  // namespace NxSdk
