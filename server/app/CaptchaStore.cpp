#include "app/CaptchaStore.h"

#include <cmath>

#include "app/Crypto.h"
#include "app/PixelArt.h"

namespace vexaquz::server {

namespace {

// A uniform real in [lo, hi).
double Uniform(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(crypto::RandomBelow(1u << 20)) / (1u << 20);
}

// The code as a person reads it at a glance and a script does not: each glyph turned, sheared,
// scaled and bent on its own, set at uneven (sometimes touching) spacing, with strokes of the
// glyphs' own colour crossing them and specks around them.
std::string Render(const std::string& code) {
    constexpr int W = 160, H = 60;
    constexpr double PI = 3.14159265358979;
    PixelArt art(W, H);
    art.Fill(0xF3EBDD);
    for (int i = 0; i < 260; ++i)
        art.Rect(static_cast<int>(crypto::RandomBelow(W)), static_cast<int>(crypto::RandomBelow(H)), 2, 2,
                 0x9C8F7A + static_cast<uint32_t>(crypto::RandomBelow(0x30)));
    const uint32_t ink = 0x7A1E1E - static_cast<uint32_t>(crypto::RandomBelow(0x1C)) * 0x010101u;
    double x = Uniform(8, 13);
    for (char ch : code) {
        const double scaleX = Uniform(4.2, 5.4), scaleY = Uniform(4.6, 5.8);
        const double turn = Uniform(-0.3, 0.3), shear = Uniform(-0.2, 0.2);
        const double bend = Uniform(0.15, 0.35), wave = Uniform(0.5, 0.9), phase = Uniform(0, 2 * PI);
        const double cx = x + 2.5 * scaleX, cy = H / 2.0 + Uniform(-5, 5);
        const double c = std::cos(turn), s = std::sin(turn);
        // Back from each pixel of the glyph's box to the font's dots.
        for (int py = 0; py < H; ++py)
            for (int px = static_cast<int>(cx - 30); px < static_cast<int>(cx + 30); ++px) {
                const double dx = px - cx, dy = py - cy;
                double u = (c * dx + s * dy) / scaleX, v = (-s * dx + c * dy) / scaleY;
                u -= shear * v;
                u += bend * std::sin(v * wave + phase);
                const double col = u + 2.5, row = v + 3.5;
                if (col >= 0 && row >= 0 && PixelArt::Dot(ch, static_cast<int>(col), static_cast<int>(row)))
                    art.Pixel(px, py, ink);
            }
        x += Uniform(21, 27);
    }
    // Strokes that cross the glyphs: a script cannot tell them from the glyphs by colour or width.
    {
        const double y0 = Uniform(20, 40), amp = Uniform(4, 9), freq = Uniform(0.03, 0.06);
        const double phase = Uniform(0, 2 * PI);
        const int thick = 1 + static_cast<int>(crypto::RandomBelow(2));
        for (int px = 0; px < W; ++px)
            art.Rect(px, static_cast<int>(y0 + amp * std::sin(px * freq + phase)), 1, thick, ink);
    }
    art.Line(static_cast<int>(crypto::RandomBelow(30)), static_cast<int>(crypto::RandomBelow(H)),
             W - 1 - static_cast<int>(crypto::RandomBelow(30)), static_cast<int>(crypto::RandomBelow(H)), ink,
             1);
    for (int i = 0; i < 15; ++i)
        art.Rect(static_cast<int>(crypto::RandomBelow(W)), static_cast<int>(crypto::RandomBelow(H)), 2, 2,
                 ink);
    return art.Png();
}

}  // namespace

CaptchaStore::Issued CaptchaStore::Create(int64_t now) {
    const std::string code = crypto::RandomDigits(5);
    Issued out{crypto::RandomToken().substr(0, 32), crypto::Base64(Render(code))};
    std::lock_guard lock(mutex_);
    while (open_.size() >= capacity_ && !order_.empty()) {
        open_.erase(order_.begin()->second);
        order_.erase(order_.begin());
    }
    const uint64_t serial = ++serial_;
    open_[out.id] = Entry{code, now + lifetime_, serial};
    order_[serial] = out.id;
    return out;
}

bool CaptchaStore::Consume(const std::string& id, const std::string& value, int64_t now) {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(id);
    if (it == open_.end()) return false;
    const Entry e = it->second;
    order_.erase(e.serial);
    open_.erase(it);
    return now < e.expiresAt && crypto::ConstantTimeEqual(e.code, value);
}

std::string CaptchaStore::PeekCode(const std::string& id) {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(id);
    return it == open_.end() ? std::string() : it->second.code;
}

}  // namespace vexaquz::server
