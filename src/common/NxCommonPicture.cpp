/*
 * Brings pictures from the network or from Base64 text onto image nodes, converts them back, and
 * wraps node attachment and stored preferences. Every picture takes the same path: encoded bytes
 * are decoded to pixels, the pixels become a renderer texture, and the texture becomes a sprite on
 * the node. Delayed and network work captures raw pointers and is tied to the lifetime of the
 * image that it will change. The pixels are kept beside the texture because resizing and encoding
 * read from them. Completion callbacks run on failure too.
 */
#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/NxCommon.h"
#include "common/NxImageCodec.h"
#include "runtime/ImageNode.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Preferences.h"
#include "runtime/Renderer.h"

// Picture downloads and conversions, scene attachment and stored-preference access.

namespace NxSdk {

namespace {

// Bilinear sampling at texel centres, the result of drawing the source stretched.
vx::Image Stretch(const vx::Image& src, int width, int height) {
    vx::Image out(width, height);
    const float sx = static_cast<float>(src.Width()) / static_cast<float>(width);
    const float sy = static_cast<float>(src.Height()) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const float fy =
            std::clamp((static_cast<float>(y) + 0.5F) * sy - 0.5F, 0.0F, float(src.Height() - 1));
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, src.Height() - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            // The half-texel shifts line up the centres. Stretching 2 columns to 4 gives positions
            // -0.25, 0.25, 0.75 and 1.25, and the clamp turns the outer two into 0 and 1, so the
            // edges repeat instead of reading outside.
            const float fx =
                std::clamp((static_cast<float>(x) + 0.5F) * sx - 0.5F, 0.0F, float(src.Width() - 1));
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, src.Width() - 1);
            const float tx = fx - static_cast<float>(x0);
            const vx::Color top = vx::Lerp(src.At(x0, y0), src.At(x1, y0), tx);
            const vx::Color bottom = vx::Lerp(src.At(x0, y1), src.At(x1, y1), tx);
            out.Set(x, y, vx::Lerp(top, bottom, ty));
        }
    }
    return out;
}

NxTexture2D MakeTexture(vx::Renderer& renderer, vx::Image pixels) {
    NxTexture2D t;
    auto shared = std::make_shared<const vx::Image>(std::move(pixels));
    t.texture = renderer.CreateTexture(*shared);
    // Pixels are stored only when the renderer made a texture, so the result holds both or
    // neither.
    if (t.texture) t.pixels = std::move(shared);
    return t;
}

}  // namespace

// Bytes that do not decode give an empty texture, the same result as a texture that could not be
// created.
NxTexture2D NxCommon::DecodeTexture2D(vx::Renderer& renderer, std::string_view bytes) {
    auto image = NxImageCodec::Decode(bytes);
    if (!image) return {};
    return MakeTexture(renderer, std::move(*image));
}

vx::HttpRequestId NxCommon::DownloadImageFromURL(vx::HttpClient& http, vx::Renderer& renderer,
                                                 std::string url, const vx::Lifetime& owner,
                                                 PictureCallback action) {
    // The renderer outlives every request: both belong to the app, which polls the client.
    vx::HttpRequest request;
    request.url = std::move(url);
    // Avatars, icons and banners are far smaller; this bounds what a hostile answer can make us hold.
    request.maxBytes = std::size_t{16} << 20;
    request.stallTimeout = std::chrono::seconds(15);
    return http.Send(
        std::move(request), owner, [&renderer, action = std::move(action)](const vx::HttpResponse& r) {
            if (!r.ok) {
                vx::LogInfo("NxCommon", std::string("picture download failed: ") +
                                            vx::HttpErrorName(r.error) + " " + std::to_string(r.status));
                // An empty texture tells the callback about the failure; a picture that does not
                // decode is reported in the same way below.
                if (action) action({});
                return;
            }
            NxTexture2D texture = DecodeTexture2D(renderer, r.body);
            if (!texture) vx::LogInfo("NxCommon", "downloaded picture does not decode");
            if (action) action(std::move(texture));
        });
}

// On failure the node keeps its current picture and tint. The action takes no argument, so it
// cannot tell the two outcomes apart.
vx::HttpRequestId NxCommon::LoadImageFromURL(vx::HttpClient& http, vx::Renderer& renderer,
                                             vx::ImageNode& image, std::string url,
                                             std::function<void()> action) {
    // Owned by the image: once it is destroyed nothing touches it.
    vx::ImageNode* target = &image;
    return DownloadImageFromURL(http, renderer, std::move(url), image.Life(),
                                [target, action = std::move(action)](NxTexture2D texture) {
                                    if (texture) {
                                        ShowSprite(*target, ConvertTexture2DSprite(texture));
                                        target->SetTint(vx::Color::White());
                                    }
                                    if (action) action();
                                });
}

// The returned id belongs to the wait only. Once the download starts, its request id is dropped,
// so cancelling the task no longer stops it.
vx::TaskId NxCommon::LoadImageFromURL(vx::HttpClient& http, vx::Renderer& renderer, vx::Scheduler& scheduler,
                                      vx::ImageNode& image, std::string url, float delay,
                                      std::function<void()> action) {
    vx::ImageNode* target = &image;
    return scheduler.After(
        image.Life(), std::isfinite(delay) ? std::max(0.0F, delay) : 0.0F,
        [&http, &renderer, target, url = std::move(url), action = std::move(action)]() mutable {
            // Moving out of the captures leaves them empty, which suits a task that runs once and
            // is why the lambda is mutable.
            LoadImageFromURL(http, renderer, *target, std::move(url), std::move(action));
        });
}

// Shows the stored sprite at once if the slot has one; otherwise downloads after SLOT_LOAD_DELAY
// and fills the slot. The slot is looked up only here, so two calls made before the first finishes
// both download.
void NxCommon::LoadImageFromURL(vx::HttpClient& http, vx::Renderer& renderer, vx::Scheduler& scheduler,
                                vx::ImageNode& image, std::string url, NxSpriteSlots& slots, int id,
                                int index, std::function<void()> action) {
    // The index later decides how far a row grows, so it is bounded before anything else happens.
    if (index < 0 || index > NxSpriteSlots::MAX_INDEX) {
        vx::LogWarning("NxCommon", "picture slot " + std::to_string(index) + " refused");
        if (action) action();
        return;
    }
    if (const NxSprite* cached = slots.Find(id, index)) {
        // On this path the action runs before the method returns, not later from the scheduler.
        ShowSprite(image, *cached);
        image.SetTint(vx::Color::White());
        if (action) action();
        return;
    }
    vx::ImageNode* target = &image;
    NxSpriteSlots* store = &slots;
    auto download = [&http, &renderer, target, store, alive = slots.life.Watch(), url = std::move(url), id,
                     index, action = std::move(action)]() mutable {
        DownloadImageFromURL(
            http, renderer, std::move(url), target->Life(),
            [target, store, alive, id, index, action = std::move(action)](NxTexture2D texture) {
                if (texture) {
                    NxSprite sprite = ConvertTexture2DSprite(texture);
                    ShowSprite(*target, sprite);
                    target->SetTint(vx::Color::White());
                    // The request is tied to the image, not to the slots, which may be gone first.
                    // The picture is then still shown, but store must not be touched.
                    if (alive.Alive()) {
                        auto& row = store->sprites[id];
                        // Grows the row just far enough: index 3 in an empty row makes 4 entries,
                        // with 0 to 2 left as empty sprites.
                        if (static_cast<int>(row.size()) <= index)
                            row.resize(static_cast<std::size_t>(index) + 1);
                        row[static_cast<std::size_t>(index)] = std::move(sprite);
                    }
                }
                if (action) action();
            });
    };
    scheduler.After(image.Life(), SLOT_LOAD_DELAY, std::move(download));
}

// The sprite covers the whole texture, has its pivot in the centre and refers to the same texture
// without copying pixels. An empty texture gives an empty sprite.
NxSprite NxCommon::ConvertTexture2DSprite(const NxTexture2D& texture, std::string sprName) {
    NxSprite sprite;
    if (!texture.texture) return sprite;
    sprite.texture = texture.texture;
    sprite.source = {0, 0, static_cast<float>(texture.texture->Width()),
                     static_cast<float>(texture.texture->Height())};
    sprite.pivot = {0.5F, 0.5F};
    sprite.name = std::move(sprName);
    return sprite;
}

// Leaves the tint alone; callers that want the picture untinted set white themselves.
void NxCommon::ShowSprite(vx::ImageNode& image, const NxSprite& sprite) {
    image.SetTexture(sprite.texture);
    image.SetSource(sprite.source);
    image.SetPivot(sprite.pivot);
}

vx::TaskId NxCommon::LoadImageFromBase64(vx::Scheduler& scheduler, vx::Renderer& renderer,
                                         vx::ImageNode& image, std::string base64, bool setAlpha, float delay,
                                         std::function<void(bool)> done) {
    vx::ImageNode* target = &image;
    auto load = [&renderer, target, base64 = std::move(base64), setAlpha, done = std::move(done)] {
        // Decoding happens when the task runs, so bad text is reported through done and not by the
        // return value.
        const auto bytes = Base64DecodeBytes(base64);
        NxTexture2D texture = bytes ? DecodeTexture2D(renderer, *bytes) : NxTexture2D{};
        if (texture) {
            ShowSprite(*target, ConvertTexture2DSprite(texture));
            if (setAlpha) target->SetTint(vx::Color::White());
        } else {
            vx::LogInfo("NxCommon", "Base64 text is not a picture");
        }
        if (done) done(static_cast<bool>(texture));
    };
    // The negation sends NaN down the immediate path too. There done has already run when the
    // method returns, and 0 stands for no scheduled task.
    if (!(delay > 0)) {
        load();
        return 0;
    }
    return scheduler.After(image.Life(), delay, std::move(load));
}

NxTexture2D NxCommon::ResizeTexture2D(vx::Renderer& renderer, const NxTexture2D& texture, int width,
                                      int height) {
    // The product is formed in 64 bits: 65536 * 65536 is 2^32, which does not fit an int and would
    // slip past the limit.
    if (!texture || texture.pixels->Empty() || width < 1 || height < 1 ||
        static_cast<long long>(width) * height > NxImageCodec::MAX_PIXELS)
        return {};
    // Builds a new texture; the source stays as it was.
    return MakeTexture(renderer, Stretch(*texture.pixels, width, height));
}

// Gives bare Base64 without a "data:" prefix. An empty texture or a failed encoding gives "".
std::string NxCommon::ConvertTexture2DBase64(const NxTexture2D& texture, bool isJPG) {
    if (!texture) return "";
    const auto bytes =
        isJPG ? NxImageCodec::EncodeJpg(*texture.pixels) : NxImageCodec::EncodePng(*texture.pixels);
    return bytes ? Base64Encode(*bytes) : std::string();
}

// The parent takes ownership, so the returned reference is good only while the node stays alive in
// the tree. Position, scale and active flag are overwritten, whatever the child had before.
vx::Node& NxCommon::SetParent(std::unique_ptr<vx::Node> child, vx::Node& parent) {
    vx::Node& attached = parent.AddChild(std::move(child));
    attached.SetPosition({0, 0});
    attached.SetScale(1.0F);
    attached.SetActive(true);
    return attached;
}

// A failed write is only logged, with the key and not the value; the caller is not told.
void NxCommon::SetPrefsString(vx::Preferences& prefs, std::string_view key, std::string_view value) {
    if (!prefs.SetString(key, value)) vx::LogWarning("NxCommon", "preference not saved: " + std::string(key));
}

void NxCommon::SetPrefsFloat(vx::Preferences& prefs, std::string_view key, float value) {
    if (!prefs.SetFloat(key, value)) vx::LogWarning("NxCommon", "preference not saved: " + std::string(key));
}

std::string NxCommon::GetPrefsString(const vx::Preferences& prefs, std::string_view key,
                                     std::string_view fallback) {
    return prefs.GetString(key, fallback);
}

float NxCommon::GetPrefsFloat(const vx::Preferences& prefs, std::string_view key, float fallback) {
    return prefs.GetFloat(key, fallback);
}

void NxCommon::DeletePrefsKey(vx::Preferences& prefs, std::string_view key) {
    if (!prefs.DeleteKey(key)) vx::LogWarning("NxCommon", "preference not deleted: " + std::string(key));
}

}  // namespace NxSdk
