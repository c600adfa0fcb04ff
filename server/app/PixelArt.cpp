/*
 * Draws small pictures into one 32-bit RGBA surface and encodes them as PNG bytes in memory. Text
 * goes through Glyph, which turns set font dots into Rect calls, and rectangles, lines and circles
 * end in Put, the one place that clips to the canvas and writes pixels. Shapes may therefore lie
 * partly or wholly outside the picture. The constructor throws when no surface can be made, so the
 * other methods use it without a null test until the destructor frees it.
 */
#include "app/PixelArt.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace vexaquz::server {

namespace {

// 5x7 glyphs, one byte per row, the low five bits used (bit 4 = leftmost dot).
struct GlyphRows {
    char ch;
    // Rows run from top to bottom. The first row of 'A' is 14, binary 01110, so its three middle
    // dots are set.
    uint8_t rows[7];
};
constexpr GlyphRows kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'!', {4, 4, 4, 4, 4, 0, 4}},        {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'+', {0, 4, 4, 31, 4, 4, 0}},
    {':', {0, 12, 12, 0, 12, 12, 0}},    {'?', {14, 17, 1, 2, 4, 0, 4}},
};

// The once_flag runs the codec setup a single time, even when several threads encode their first
// picture together.
void InitPng() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

}  // namespace

PixelArt::PixelArt(int width, int height) : w_(width), h_(height) {
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any endianness; Put
    // relies on that when it writes single bytes.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) throw std::runtime_error(std::string("cannot create a picture: ") + SDL_GetError());
}

PixelArt::~PixelArt() {
    SDL_FreeSurface(surface_);
}

void PixelArt::Put(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    // The pitch is the row length in bytes and may include padding, so rows are stepped by it and
    // not by w_ * 4.
    auto* row = static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch;
    uint8_t* p = row + x * 4;
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
    p[3] = 255;
}

void PixelArt::Fill(uint32_t rgb) {
    Rect(0, 0, w_, h_, rgb);
}

// The right and bottom edges are exclusive, and a zero or negative size draws nothing. Pixels off
// the canvas are still looped over, so the cost follows the requested size.
void PixelArt::Rect(int x, int y, int w, int h, uint32_t rgb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            Put(i, j, rgb);
}

// Bresenham's line for all directions, with dy kept negative so that one error term steers both
// axes. From (0,0) to (3,1), err starts at 2 and the points are (0,0), (1,0), (2,1), (3,1).
void PixelArt::Line(int x0, int y0, int x1, int y1, uint32_t rgb, int thickness) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // Thickness 3 covers one pixel on each side of the point; an even thickness leans to the
        // upper left, so 2 covers x0-1 and x0.
        Rect(x0 - thickness / 2, y0 - thickness / 2, thickness, thickness, rgb);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void PixelArt::Circle(int cx, int cy, int r, uint32_t rgb) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r) Put(cx + x, cy + y, rgb);
}

// A character without a glyph, the space included, draws nothing; Text still moves on by one cell,
// which leaves the gap.
void PixelArt::Glyph(int x, int y, char ch, int scale, uint32_t rgb) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    for (const auto& g : kFont) {
        if (g.ch != ch) continue;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (g.rows[r] & (16 >> c)) Rect(x + c * scale, y + r * scale, scale, scale, rgb);
        return;
    }
}

bool PixelArt::Dot(char ch, int col, int row) {
    if (col < 0 || col >= 5 || row < 0 || row >= 7) return false;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    for (const auto& g : kFont)
        if (g.ch == ch) return (g.rows[row] & (16 >> col)) != 0;
    return false;
}

// A cell is five dots plus one of spacing, and the returned width counts the spacing after the
// last letter: "AB" at scale 2 puts B at x+12 and returns 24.
int PixelArt::Text(int x, int y, std::string_view text, int scale, uint32_t rgb) {
    for (size_t i = 0; i < text.size(); ++i)
        Glyph(x + static_cast<int>(i) * 6 * scale, y, text[i], scale, rgb);
    return TextWidth(text, scale);
}

std::string PixelArt::Png() const {
    InitPng();
    // Uncompressed RGBA plus headers bounds the encoded size.
    std::vector<char> buffer(static_cast<size_t>(w_) * h_ * 4 + h_ + 65536);
    // A memory stream cannot grow, which is why the buffer is sized for the worst case beforehand.
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (!rw) return {};
    // The last argument 0 keeps the stream open, because the write position read next is the size
    // of the PNG.
    const int rc = IMG_SavePNG_RW(surface_, rw, 0);
    const Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    if (rc != 0 || size <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(size));
}

}  // namespace vexaquz::server
