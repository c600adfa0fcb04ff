/*
 * Converts PNG and JPEG bytes to RGBA images and back through SDL2_image, without touching the
 * disk. Decoding reads the size from the header first and has AcceptedSize judge it, so a picture
 * of a refused size costs no pixel decoding; the decoded surface is then checked again and copied
 * row by row into an Image. Encoding copies the Image to a surface, which SDL2_image writes
 * through a custom SDL_RWops whose callbacks append to a string local to Encode.
 */
#include "platform/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "runtime/Log.h"

namespace vx {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";

// Going through unsigned char keeps bytes above 0x7F positive where char is signed: 0x89 reads as
// 137, not -119. The index is not checked here, so callers test the length first.
unsigned Byte(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}
unsigned long Big32(std::string_view s, std::size_t i) {
    return (static_cast<unsigned long>(Byte(s, i)) << 24) | (Byte(s, i + 1) << 16) | (Byte(s, i + 2) << 8) |
           Byte(s, i + 3);
}
unsigned Big16(std::string_view s, std::size_t i) {
    return (Byte(s, i) << 8) | Byte(s, i + 1);
}

bool IsPng(std::string_view bytes) {
    return bytes.starts_with(PNG_SIGNATURE);
}
bool IsJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xD8 && Byte(bytes, 2) == 0xFF;
}

// Eight signature bytes, four of length and four of type put the width at offset 16 and the height
// at 20, hence the minimum of 24 bytes.
std::optional<SdlImageCodec::Size> PngSize(std::string_view bytes) {
    // The first chunk must be IHDR: length, "IHDR", width, height (big-endian).
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return SdlImageCodec::Size{Big32(bytes, 16), Big32(bytes, 20)};
}

std::optional<SdlImageCodec::Size> JpegSize(std::string_view bytes) {
    // Walk the marker segments up to the first start-of-frame, which carries the size.
    std::size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return std::nullopt;
        const unsigned marker = Byte(bytes, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        // End of image (D9) or start of scan (DA) before any frame header means no size can be
        // found.
        if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size()) return std::nullopt;
        // The length counts its own two bytes but not the marker, so adding it to the offset lands
        // on the next marker.
        const unsigned length = Big16(bytes, at);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie inside the frame range but are not frame headers.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // The segment holds length (2 bytes), precision (1), height (2), width (2), so seven
            // bytes are needed. Height comes first: 00 11 08 02 58 03 20 is 800 wide and 600 high.
            if (length < 7 || at + 7 > bytes.size()) return std::nullopt;
            return SdlImageCodec::Size{Big16(bytes, at + 5), Big16(bytes, at + 3)};
        }
        at += length;
    }
    return std::nullopt;
}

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
    // SDL expects the number of objects written, not of bytes.
    return count;
}
// Frees only the stream object; the string belongs to Encode.
int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

SurfacePtr SurfaceOf(const Image& image) {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, image.Width(), image.Height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    // Rows are copied one at a time because the surface's pitch may exceed width * 4. The surface
    // offset counts bytes, the image offset whole pixels.
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    image.Data() + static_cast<std::ptrdiff_t>(y) * image.Width(),
                    static_cast<size_t>(image.Width()) * 4);
    return surface;
}

}  // namespace

std::optional<SdlImageCodec::Size> SdlImageCodec::PeekSize(std::string_view bytes) {
    if (IsPng(bytes)) return PngSize(bytes);
    if (IsJpeg(bytes)) return JpegSize(bytes);
    return std::nullopt;
}

std::optional<Image> SdlImageCodec::Decode(std::string_view bytes) const {
    // SDL_RWFromConstMem takes the length as an int.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    const auto size = PeekSize(bytes);
    if (!size || !AcceptedSize(size->width, size->height)) {
        LogDebug("image", "not a PNG or JPEG picture of an accepted size");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return std::nullopt;
    SurfacePtr loaded(IsPng(bytes) ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw));
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (!loaded) {
        LogDebug("image", std::string("picture does not decode: ") + IMG_GetError());
        return std::nullopt;
    }
    // The library's own result is checked too, as the header parser above may have read a
    // different size.
    if (loaded->w <= 0 || loaded->h <= 0 ||
        !AcceptedSize(static_cast<unsigned long long>(loaded->w), static_cast<unsigned long long>(loaded->h)))
        return std::nullopt;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || SDL_LockSurface(rgba.get()) != 0) return std::nullopt;
    Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.Data() + static_cast<std::ptrdiff_t>(y) * rgba->w,
                    static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba.get());
    return image;
}

std::optional<std::string> SdlImageCodec::Encode(const Image& image, ImageFormat format, int quality) const {
    if (image.Empty()) return std::nullopt;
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
    // The 0 tells SDL2_image not to close the stream, so the single close below is the one that
    // frees it. Quality is forced into 1 to 100: 0 becomes 1 and 150 becomes 100.
    const int rc = format == ImageFormat::Png
                       ? IMG_SavePNG_RW(surface.get(), rw, 0)
                       : IMG_SaveJPG_RW(surface.get(), rw, 0, std::clamp(quality, 1, 100));
    SDL_RWclose(rw);
    if (rc != 0 || out.empty()) {
        LogWarning("image", std::string("encoding failed: ") + SDL_GetError());
        return std::nullopt;
    }
    return out;
}

}  // namespace vx
