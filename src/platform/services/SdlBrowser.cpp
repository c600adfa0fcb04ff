#include "platform/services/SdlBrowser.h"

#include <SDL.h>

#include "runtime/Log.h"

namespace vx {

bool SdlBrowser::OpenUrl(const std::string& url) {
    // Addresses come from downloaded documents: other schemes could start local programs.
    if (!IsWebUrl(url)) {
        LogWarning("services", "refused to open a non-web address");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        LogWarning("services", std::string("cannot open the browser: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace vx
