/*
 * Moves pictures between files and Image through SDL surfaces: loading copies the converted
 * pixels, saving lends them to SDL without a copy.
 */
#include "platform/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runtime/Log.h"

namespace vx {

std::optional<Image> LoadImageFile(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    // RGBA32 means the byte order R, G, B, A on any machine. The decoded surface is freed straight
    // after, whether or not the conversion worked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because a surface's pitch may include padding beyond width *
        // 4 bytes.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        std::memcpy(img.Data() + size_t(y) * img.Width(), row, size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

bool SavePng(const Image& image, const std::string& path) {
    if (image.Empty()) {
        LogError("png", "nothing to save to '" + path + "': the image is empty");
        return false;
    }
    // The surface only borrows the image's pixels, and freeing it leaves them alone; the cast is
    // needed because SDL takes a non-const pointer.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(image.Data()), image.Width(), image.Height(),
                                           32, image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        LogError("png", std::string("cannot wrap the image: ") + SDL_GetError());
        return false;
    }
    // The temporary file lies beside the target, so the rename stays within one folder and an
    // older file survives a failed write.
    std::string tmp = path + ".tmp";
    int rc = IMG_SavePNG(s, tmp.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        LogError("png", "cannot write '" + path + "': " + IMG_GetError());
        std::remove(tmp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        LogError("png", "cannot move '" + tmp + "' to '" + path + "': " + ec.message());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace vx
