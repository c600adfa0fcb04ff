// The sign-up and reset captchas against the reader a simple attack script would use: ink by
// brightness, specks and thin strokes filtered out, glyphs split at empty columns and matched
// against the server's own font. It reads a plainly set code; it must rarely read a captcha.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "app/CaptchaStore.h"
#include "app/Crypto.h"
#include "app/PixelArt.h"

namespace vexaquz::server::test {
namespace {

struct Bitmap {
    int w = 0, h = 0;
    std::vector<uint8_t> ink;  // 1 where the pixel is dark
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && ink[y * w + x]; }
};

Bitmap Decode(const std::string& png) {
    Bitmap b;
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return b;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    b.w = s->w;
    b.h = s->h;
    b.ink.resize(static_cast<size_t>(b.w) * b.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            b.ink[y * b.w + x] = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100 < 100;
        }
    SDL_FreeSurface(s);
    return b;
}

std::string FromBase64(const std::string& text) {
    std::string out(text.size(), '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && !out.empty(); --i)
        out.pop_back();  // the block decoder counts padding as zero bytes
    return out;
}

// Drops vertical runs of ink up to 3 pixels tall (crossing lines) and lone specks.
void Clean(Bitmap& b) {
    Bitmap kept = b;
    for (int x = 0; x < b.w; ++x)
        for (int y = 0; y < b.h;) {
            if (!b.At(x, y)) {
                ++y;
                continue;
            }
            int end = y;
            while (b.At(x, end))
                ++end;
            if (end - y <= 3)
                for (int i = y; i < end; ++i)
                    kept.ink[i * b.w + x] = 0;
            y = end;
        }
    b = kept;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    around += (dx || dy) && kept.At(x + dx, y + dy);
            if (around < 2) b.ink[y * b.w + x] = 0;
        }
}

// Column ranges holding glyphs, forced to `count` by splitting the widest or joining the narrowest.
std::vector<std::pair<int, int>> Split(const Bitmap& b, size_t count) {
    std::vector<std::pair<int, int>> spans;
    for (int x = 0; x < b.w;) {
        int dots = 0;
        for (int y = 0; y < b.h; ++y)
            dots += b.At(x, y);
        if (dots < 2) {
            ++x;
            continue;
        }
        const int start = x;
        for (; x < b.w; ++x) {
            int d = 0;
            for (int y = 0; y < b.h; ++y)
                d += b.At(x, y);
            if (d < 2) break;
        }
        if (x - start >= 3) spans.push_back({start, x});
    }
    while (!spans.empty() && spans.size() < count) {
        auto widest = std::max_element(spans.begin(), spans.end(), [](auto a, auto c) {
            return a.second - a.first < c.second - c.first;
        });
        const int mid = (widest->first + widest->second) / 2;
        const std::pair<int, int> right{mid, widest->second};
        widest->second = mid;
        spans.insert(widest + 1, right);
    }
    while (spans.size() > count) {
        auto narrowest = std::min_element(spans.begin(), spans.end(), [](auto a, auto c) {
            return a.second - a.first < c.second - c.first;
        });
        spans.erase(narrowest);
    }
    return spans;
}

char Match(const Bitmap& b, std::pair<int, int> span) {
    int top = b.h, bottom = -1;
    for (int y = 0; y < b.h; ++y)
        for (int x = span.first; x < span.second; ++x)
            if (b.At(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    if (bottom < top) return '?';
    const double cw = (span.second - span.first) / 5.0, ch = (bottom + 1 - top) / 7.0;
    char best = '?';
    int bestScore = 1 << 30;
    for (char digit = '0'; digit <= '9'; ++digit) {
        int score = 0;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                int dark = 0, all = 0;
                for (int y = top + static_cast<int>(r * ch); y < top + static_cast<int>((r + 1) * ch); ++y)
                    for (int x = span.first + static_cast<int>(c * cw);
                         x < span.first + static_cast<int>((c + 1) * cw); ++x, ++all)
                        dark += b.At(x, y);
                score += (all > 0 && dark * 5 >= all * 2) != PixelArt::Dot(digit, c, r);
            }
        if (score < bestScore) bestScore = score, best = digit;
    }
    return best;
}

std::string Read(const std::string& png, size_t length) {
    Bitmap b = Decode(png);
    Clean(b);
    std::string text;
    for (const auto& span : Split(b, length))
        text += Match(b, span);
    return text;
}

// The code set straight in the font, with light noise of another colour: what the reader must
// manage for its failures on real captchas to mean anything.
std::string Plain(const std::string& code) {
    PixelArt art(160, 60);
    art.Fill(0xF3EBDD);
    for (int i = 0; i < 220; ++i)
        art.Rect(static_cast<int>(crypto::RandomBelow(160)), static_cast<int>(crypto::RandomBelow(60)), 2, 2,
                 0x9C8F7A + static_cast<uint32_t>(crypto::RandomBelow(0x30)));
    int x = 12;
    for (char ch : code) {
        art.Glyph(x, 10 + static_cast<int>(crypto::RandomBelow(14)), ch, 5, 0x7A1E1E);
        x += 28 + static_cast<int>(crypto::RandomBelow(4));
    }
    return art.Png();
}

// Four times the size, for a person to judge in the test output.
void SaveEnlarged(const std::string& png, const std::string& name) {
    SDL_Surface* small = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!small) return;
    SDL_Surface* big =
        SDL_CreateRGBSurfaceWithFormat(0, small->w * 4, small->h * 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_BlitScaled(small, nullptr, big, nullptr);
    const char* dir = std::getenv("VX_TEST_OUTPUT_DIR");
    IMG_SavePNG(big, (std::string(dir ? dir : ".") + "/" + name).c_str());
    SDL_FreeSurface(big);
    SDL_FreeSurface(small);
}

TEST(CaptchaReaderTest, AScriptReadsPlainCodesButRarelyACaptcha) {
    int plainRead = 0, captchaRead = 0;
    constexpr int ROUNDS = 40;
    CaptchaStore store;
    for (int i = 0; i < ROUNDS; ++i) {
        const std::string code = crypto::RandomDigits(5);
        plainRead += Read(Plain(code), code.size()) == code;

        const auto issued = store.Create(0);
        const std::string png = FromBase64(issued.pngBase64);
        ASSERT_GT(png.size(), 100u);
        const std::string answer = store.PeekCode(issued.id);
        captchaRead += Read(png, answer.size()) == answer;
        if (i < 3) SaveEnlarged(png, "captcha-" + std::to_string(i) + "-" + answer + ".png");
    }
    EXPECT_GE(plainRead, ROUNDS * 9 / 10);
    EXPECT_LE(captchaRead, ROUNDS * 3 / 10) << "the script read " << captchaRead << " of " << ROUNDS;
}

}  // namespace
}  // namespace vexaquz::server::test
