/*
 * Draws textures and solid rectangles through an SDL_Renderer, placing each with an affine
 * transform in pixels. A frame starts with BeginFrame, which resets viewport and clip and clears
 * the output, and ends with EndFrame, which presents it. Axis-aligned shapes use SDL's rectangle
 * calls; rotated or skewed ones become two triangles. The optional viewport_ decides the reported
 * size and the origin of drawing, and textures get a watch on life_ so that they can outlive the
 * renderer.
 */
#include "platform/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/SdlTexture.h"
#include "runtime/Log.h"

namespace vx {
namespace {

SDL_Color ToSdl(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Four corners of a local rectangle in pixels: top-left, top-right, bottom-left, bottom-right.
void Corners(const Affine& m, const Rect& r, SDL_FPoint out[4]) {
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y + r.h})};
    for (int i = 0; i < 4; ++i)
        out[i] = {p[i].x, p[i].y};
}

// Two triangles over the order that Corners produces: 0, 1, 2 is the top-left half and 2, 1, 3 the
// bottom-right half, sharing the diagonal from 1 to 2. Changing either order means changing both.
constexpr int QUAD[6] = {0, 1, 2, 2, 1, 3};

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // With PRESENTVSYNC, presenting a frame may wait for the display's refresh.
    r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->renderer_) {
        LogInfo("renderer", std::string("no accelerated renderer (") + SDL_GetError() + "); using software");
        r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->renderer_) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // Taken from the driver actually in use, not from which of the two calls succeeded.
    r->software_ = r->DriverName() == "software";
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    return r;
}

SdlRenderer::~SdlRenderer() {
    life_.reset();  // textures still held elsewhere stop touching SDL
    // SDL_DestroyRenderer also frees the textures made from it, so the lifetime has to end first;
    // otherwise a surviving SdlTexture would hold a dangling pointer.
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

std::string SdlRenderer::DriverName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "";
    return info.name ? info.name : "";
}

int SdlRenderer::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

int SdlRenderer::Width() const {
    return viewport_ ? viewport_->w : OutputWidth();
}

int SdlRenderer::Height() const {
    return viewport_ ? viewport_->h : OutputHeight();
}

// Width() and Height() follow the new value at once, but SDL is told of it only at the next
// BeginFrame. A side that rounds to 0, such as 0.3, becomes 1.
void SdlRenderer::SetViewport(const std::optional<Rect>& pixels, Color bars) {
    bars_ = bars;
    if (!pixels) {
        viewport_.reset();
        return;
    }
    viewport_ = SDL_Rect{int(std::lround(pixels->x)), int(std::lround(pixels->y)),
                         std::max(1, int(std::lround(pixels->w))), std::max(1, int(std::lround(pixels->h)))};
}

void SdlRenderer::BeginFrame(Color clear) {
    // SDL may have reset the viewport (a resized window): it is set again every frame.
    SDL_RenderSetViewport(renderer_, nullptr);
    // Also clears clipEmpty_, so an empty clip left by the previous frame cannot suppress this
    // one.
    SetClip(std::nullopt);
    // With blending off, a translucent clear colour replaces the old pixels instead of mixing with
    // them.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (viewport_) {
        // SDL_RenderClear ignores the viewport and covers the whole output, which paints the bars.
        // The stage's own background therefore has to be a filled rectangle, which does respect
        // the viewport.
        SDL_SetRenderDrawColor(renderer_, bars_.r, bars_.g, bars_.b, bars_.a);
        SDL_RenderClear(renderer_);
        SDL_RenderSetViewport(renderer_, &*viewport_);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(renderer_, nullptr);
    } else {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::EndFrame() {
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::SetClip(const std::optional<Rect>& pixels) {
    clipEmpty_ = false;
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Rounds outward so that partly covered pixels stay visible: x 10.4 with width 5.2 ends at
    // 15.6 and gives pixels 10 up to 16, a width of 6.
    int x0 = int(std::floor(pixels->x)), y0 = int(std::floor(pixels->y));
    int x1 = int(std::ceil(pixels->x + pixels->w)), y1 = int(std::ceil(pixels->y + pixels->h));
    // SDL reads an empty clip as "no clip": nothing may be drawn instead.
    if (x1 <= x0 || y1 <= y0) {
        // SDL keeps its previous clip rectangle here; the drawing methods return early on this
        // flag until the next SetClip.
        clipEmpty_ = true;
        return;
    }
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::DrawTexture(const Texture& texture, const Rect& source, const Affine& world,
                              const Rect& local, Color modulate) {
    if (clipEmpty_) return;
    auto* t = dynamic_cast<const SdlTexture*>(&texture);
    // A texture of another renderer type, or one without an SDL texture, is skipped silently.
    SDL_Texture* tex = t ? t->Get() : nullptr;
    if (!tex) return;
    Rect src = source;
    // An empty source stands for the whole texture.
    if (src.w <= 0 || src.h <= 0) src = {0, 0, float(texture.Width()), float(texture.Height())};
    // SDL stores modulation on the texture itself, so it is set on every draw; a shared texture
    // would otherwise keep the tint of its last use.
    SDL_SetTextureColorMod(tex, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(tex, modulate.a);
    if (world.IsAxisAligned()) {
        SDL_FRect dst{world.a * local.x + world.tx, world.d * local.y + world.ty, world.a * local.w,
                      world.d * local.h};
        // One texel per pixel (text, pixel art): snap to the pixel grid so it stays sharp.
        if (std::fabs(dst.w - src.w) < 0.5f && std::fabs(dst.h - src.h) < 0.5f) {
            // A 32 by 32 source drawn 32.3 wide and high at x 100.6 lands at x 101, exactly 32
            // wide.
            dst = {std::round(dst.x), std::round(dst.y), src.w, src.h};
        }
        SDL_Rect s{int(src.x), int(src.y), int(src.w), int(src.h)};
        SDL_RenderCopyF(renderer_, tex, &s, &dst);
        return;
    }
    SDL_FPoint p[4];
    Corners(world, local, p);
    float tw = float(texture.Width()), th = float(texture.Height());
    // Geometry takes texture coordinates as fractions: a source at x 16, 32 wide, in a texture 64
    // wide runs from 0.25 to 0.75.
    float u0 = src.x / tw, v0 = src.y / th, u1 = (src.x + src.w) / tw, v1 = (src.y + src.h) / th;
    SDL_Color c = ToSdl(modulate);
    SDL_Vertex v[4] = {{p[0], c, {u0, v0}}, {p[1], c, {u1, v0}}, {p[2], c, {u0, v1}}, {p[3], c, {u1, v1}}};
    // Geometry carries the colour in its vertices; the texture's own modulation stays neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer_, tex, v, 4, QUAD, 6);
}

void SdlRenderer::FillRect(const Affine& world, const Rect& local, Color color) {
    if (clipEmpty_ || color.a == 0) return;
    if (world.IsAxisAligned()) {
        SDL_FRect dst{world.a * local.x + world.tx, world.d * local.y + world.ty, world.a * local.w,
                      world.d * local.h};
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    SDL_FPoint p[4];
    Corners(world, local, p);
    SDL_Color c = ToSdl(color);
    SDL_Vertex v[4] = {{p[0], c, {0, 0}}, {p[1], c, {0, 0}}, {p[2], c, {0, 0}}, {p[3], c, {0, 0}}};
    // Without a texture only the vertex colours count, so the zero texture coordinates have no
    // effect.
    SDL_RenderGeometry(renderer_, nullptr, v, 4, QUAD, 6);
}

std::shared_ptr<Texture> SdlRenderer::Wrap(SDL_Texture* texture, int w, int h) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<SdlTexture>(texture, w, h, life_->Watch());
}

// The surface stays the caller's to free.
std::shared_ptr<Texture> SdlRenderer::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) return nullptr;
    return Wrap(t, surface->w, surface->h);
}

std::shared_ptr<Texture> SdlRenderer::MissingTexture(const std::string& what) {
    Image img(16, 16);
    // Squares of 4 pixels: (5, 2) gives 1 + 0, odd, so magenta; (5, 6) gives 1 + 1, even, so
    // black.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.Set(x, y, ((x / 4 + y / 4) % 2) ? Color{255, 0, 255, 255} : Color::Black());
    auto t = CreateTexture(img);
    if (auto* s = dynamic_cast<SdlTexture*>(t.get())) s->SetFallback(what);
    return t;
}

// A live texture is returned without looking at the file again. Failures are not cached, so each
// further call for a bad path tries the disk and logs again.
std::shared_ptr<Texture> SdlRenderer::LoadTexture(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end())
        if (auto live = it->second.lock()) return live;
    SDL_Surface* surface = IMG_Load(path.c_str());
    std::shared_ptr<Texture> t;
    if (!surface) {
        LogError("renderer", "cannot load image '" + path + "': " + IMG_GetError());
        return MissingTexture(path);
    }
    t = FromSurface(surface);
    SDL_FreeSurface(surface);
    if (!t) {
        LogError("renderer", "cannot make a texture of '" + path + "': " + SDL_GetError());
        return MissingTexture(path);
    }
    // Expired entries are swept only once the map holds 256; live ones stay, so the map can grow
    // beyond that.
    if (files_.size() >= 256) std::erase_if(files_, [](const auto& f) { return f.second.expired(); });
    files_[path] = t;
    return t;
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(const Image& pixels) {
    Image one(1, 1);
    const Image& img = pixels.Empty() ? one : pixels;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       img.Width(), img.Height());
    if (!t) {
        LogError("renderer", std::string("cannot create a texture: ") + SDL_GetError());
        return pixels.Empty() ? nullptr : CreateTexture(Image());
    }
    SDL_UpdateTexture(t, nullptr, img.Data(), img.Width() * 4);
    return Wrap(t, img.Width(), img.Height());
}

Image SdlRenderer::ReadPixels() {
    Image img(Width(), Height());
    if (img.Empty()) return img;
    // A null rectangle means SDL's current viewport, so the result has no bars and matches Width()
    // by Height() once BeginFrame has applied the viewport.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.Data(), img.Width() * 4) != 0) {
        LogError("renderer", std::string("cannot read the frame back: ") + SDL_GetError());
        return Image();
    }
    return img;
}

}  // namespace vx
