#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace vexaquz::server {

// Small raster drawing for the server's own pictures (captchas, house advertisements): an RGBA
// canvas, filled rectangles, lines, a 5x7 block font, and PNG encoding through SDL2_image.
class PixelArt {
public:
    PixelArt(int width, int height);
    ~PixelArt();
    PixelArt(const PixelArt&) = delete;
    PixelArt& operator=(const PixelArt&) = delete;

    int Width() const { return w_; }
    int Height() const { return h_; }
    void Fill(uint32_t rgb);
    void Rect(int x, int y, int w, int h, uint32_t rgb);
    void Line(int x0, int y0, int x1, int y1, uint32_t rgb, int thickness = 1);
    void Circle(int cx, int cy, int r, uint32_t rgb);
    // Text of digits, A-Z (lower case is drawn as upper case), space and a few marks; `scale` pixels
    // per font dot; returns the drawn width.
    int Text(int x, int y, std::string_view text, int scale, uint32_t rgb);
    static int TextWidth(std::string_view text, int scale) {
        return static_cast<int>(text.size()) * 6 * scale;
    }
    void Glyph(int x, int y, char ch, int scale, uint32_t rgb);
    // Whether dot (col 0..4, row 0..6) of the glyph is set; false for a character the font lacks.
    static bool Dot(char ch, int col, int row);
    // One pixel; outside the canvas it is ignored.
    void Pixel(int x, int y, uint32_t rgb) { Put(x, y, rgb); }
    // PNG bytes; empty on failure.
    std::string Png() const;

private:
    void Put(int x, int y, uint32_t rgb);
    int w_, h_;
    SDL_Surface* surface_;
};

}  // namespace vexaquz::server
