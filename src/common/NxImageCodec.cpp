#include "common/NxImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#include "runtime/Log.h"

namespace NxSdk {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// An SDL_RWops that appends what is written to a string (SDL2 has no growing memory stream).
struct StringSink {
    std::string* out;
};

Sint64 SinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<StringSink*>(rw->hidden.unknown.data1)->out->size());
}
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Writers only ask where they are; the stream is append-only.
    const Sint64 size = SinkSize(rw);
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
    if (whence == RW_SEEK_SET && offset == size) return size;
    return SDL_SetError("append-only stream");
}
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<StringSink*>(rw->hidden.unknown.data1)
        ->out->append(static_cast<const char*>(data), size * count);
    return count;
}
int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

SurfacePtr SurfaceOf(const vx::Image& image) {
    if (image.Empty()) return nullptr;
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, image.Width(), image.Height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    image.Data() + static_cast<std::ptrdiff_t>(y) * image.Width(),
                    static_cast<size_t>(image.Width()) * 4);
    return surface;
}

template <typename Save>
std::optional<std::string> Encode(const vx::Image& image, Save save) {
    SurfacePtr surface = SurfaceOf(image);
    if (!surface) return std::nullopt;
    std::string out;
    StringSink sink{&out};
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return std::nullopt;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    rw->hidden.unknown.data1 = &sink;
    const int rc = save(surface.get(), rw);
    SDL_RWclose(rw);
    if (rc != 0 || out.empty()) {
        vx::LogWarning("NxImageCodec", std::string("encoding failed: ") + SDL_GetError());
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<vx::Image> NxImageCodec::Decode(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return std::nullopt;
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded) {
        vx::LogDebug("NxImageCodec", std::string("not a picture: ") + IMG_GetError());
        return std::nullopt;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || static_cast<long long>(loaded->w) * loaded->h > MAX_PIXELS)
        return std::nullopt;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return std::nullopt;
    vx::Image image(rgba->w, rgba->h);
    if (SDL_LockSurface(rgba.get()) != 0) return std::nullopt;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.Data() + static_cast<std::ptrdiff_t>(y) * rgba->w,
                    static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba.get());
    return image;
}

std::optional<std::string> NxImageCodec::EncodePng(const vx::Image& image) {
    return Encode(image, [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); });
}

std::optional<std::string> NxImageCodec::EncodeJpg(const vx::Image& image, int quality) {
    return Encode(image,
                  [quality](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 0, quality); });
}

}  // namespace NxSdk
