#pragma once

#include <functional>
#include <string>

#include "common/NxPicture.h"

namespace NxSdk {

// The phone's photo gallery. The game keeps no pictures there: saving and opening do nothing
// (saving answers false, opening never calls back), on every platform.
class NxGalleryController {
public:
    NxGalleryController() = delete;

    static bool SaveImage(const NxTexture2D& picture, const std::string& albumName,
                          const std::string& fileName) {
        (void)picture;
        (void)albumName;
        (void)fileName;
        return false;
    }
    static void OpenImage(const std::function<void(NxTexture2D)>& picked) { (void)picked; }
};

}  // namespace NxSdk
