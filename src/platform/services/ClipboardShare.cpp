#include "platform/services/ClipboardShare.h"

#include <SDL.h>

#include "runtime/Log.h"

namespace vx {

bool ClipboardShare::ShareText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        LogWarning("services", std::string("cannot use the clipboard: ") + SDL_GetError());
        return false;
    }
    if (toast_) toast_(text);
    return true;
}

}  // namespace vx
