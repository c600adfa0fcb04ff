#pragma once

#include <memory>

#include "runtime/Image.h"
#include "runtime/Renderer.h"
#include "ui_kit/NxPanelStyle.h"

namespace NxSdk {

// The kit's pictures, drawn by code: nine-slice textures of rounded panels and their soft
// shadows. A texture is made once per renderer and style and shared by every panel that shows
// it (the cache holds them weakly, so they go with the last user).
//
// A nine-slice texture has square corners of Corner() texels and a centre of CENTRE texels;
// it is drawn with its corners at TEXELS_PER_UNIT texels per unit.
class NxSkin {
public:
    NxSkin() = delete;

    static constexpr int TEXELS_PER_UNIT = 2;
    static constexpr int CENTRE = 8;

    struct Slices {
        std::shared_ptr<vx::Texture> texture;
        int corner = 0;  // texels
    };
    // `wholeHeight` spreads the fill gradient over the whole picture instead of its centre rows:
    // for shapes that are all corners (dots, round pieces), whose centre rows are never shown.
    static Slices Panel(vx::Renderer& renderer, const NxPanelStyle& style, bool wholeHeight = false);
    static Slices Shadow(vx::Renderer& renderer, const NxPanelStyle& style);

    // The pictures themselves (tests and tools).
    static vx::Image PanelImage(const NxPanelStyle& style, int* corner = nullptr, bool wholeHeight = false);
    static vx::Image ShadowImage(const NxPanelStyle& style, int* corner = nullptr);

    // A panel (or its shadow) drawn for one exact size in pixels, copied to the screen texel for
    // texel: what a panel at rest draws. A shadow picture is ShadowMargin() larger on each side.
    static std::shared_ptr<vx::Texture> Exact(vx::Renderer& renderer, const NxPanelStyle& style, int width,
                                              int height, float texelsPerUnit, bool shadow);
    static vx::Image ExactPanelImage(const NxPanelStyle& style, int width, int height, float texelsPerUnit);
    static vx::Image ExactShadowImage(const NxPanelStyle& style, int width, int height, float texelsPerUnit);
    static int ShadowMargin(const NxPanelStyle& style, float texelsPerUnit);
    // For an exact panel picture of width x height texels: an inset i such that every texel of
    // [1, width - 1) x [i, height - i) and of [i, width - i) x [1, height - 1) is opaque, or -1
    // when the style is not opaque there (see-through fill or border).
    static int OpaqueInset(const NxPanelStyle& style, int width, int height, float texelsPerUnit);
    // Draws an exact shadow picture at `shadowLocal` (one texel per pixel) except where the
    // opaque cross of an exact body picture of bodyWidth x bodyHeight texels at `bodyLocal`
    // covers it (OpaqueInset `inset`): the body draws over those pixels anyway.
    static void DrawShadowAround(vx::Renderer& renderer, const vx::Texture& shadow, const vx::Affine& world,
                                 const vx::Rect& shadowLocal, const vx::Rect& bodyLocal, int bodyWidth,
                                 int bodyHeight, int inset, vx::Color tint);

    // Draws a nine-slice over `local`, the corners `cornerUnits` wide (shrunk to fit small
    // rectangles). On an axis-aligned transform the slice edges land on whole pixels, so no seam
    // shows between them.
    static void DrawNineSlice(vx::Renderer& renderer, const Slices& slices, const vx::Affine& world,
                              const vx::Rect& local, float cornerUnits, vx::Color tint);
};

}  // namespace NxSdk
