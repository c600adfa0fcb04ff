#pragma once

// Stand-ins for the platform in runtime tests: a renderer that records what it is asked to draw
// and a text engine with fixed-width glyphs.

#include <string>
#include <vector>

#include "runtime/Renderer.h"
#include "runtime/TextEngine.h"

namespace vxtest {

class FakeTexture final : public vx::Texture {
public:
    FakeTexture(int w, int h) : w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }

private:
    int w_, h_;
};

struct DrawCall {
    const vx::Texture* texture;  // null for a fill
    vx::Affine world;
    vx::Rect local;
    vx::Color color;
};

class RecordingRenderer final : public vx::Renderer {
public:
    int Width() const override { return 750; }
    int Height() const override { return 1334; }
    void BeginFrame(vx::Color) override { calls.clear(); }
    void EndFrame() override { ++frames; }
    void SetClip(const std::optional<vx::Rect>& c) override { clip = c; }
    void DrawTexture(const vx::Texture& t, const vx::Rect&, const vx::Affine& w, const vx::Rect& l,
                     vx::Color c) override {
        calls.push_back({&t, w, l, c});
    }
    void FillRect(const vx::Affine& w, const vx::Rect& l, vx::Color c) override {
        calls.push_back({nullptr, w, l, c});
    }
    std::shared_ptr<vx::Texture> LoadTexture(const std::string&) override {
        return std::make_shared<FakeTexture>(1, 1);
    }
    std::shared_ptr<vx::Texture> CreateTexture(const vx::Image& i) override {
        return std::make_shared<FakeTexture>(i.Width(), i.Height());
    }
    vx::Image ReadPixels() override { return {}; }

    std::vector<DrawCall> calls;
    std::optional<vx::Rect> clip;
    int frames = 0;
};

// Every code point is `pixelSize / 2` wide (CJK ones a full `pixelSize`); bold adds 1 pixel.
class FixedTextEngine final : public vx::TextEngine {
public:
    vx::FontMetrics Metrics(const vx::FontStyle& s) override {
        float p = float(s.pixelSize);
        return {p * 0.8f, p * 0.2f, p * 1.2f};
    }
    float Measure(const vx::FontStyle& s, std::string_view text) override {
        float w = 0;
        for (size_t i = 0; i < text.size();) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            w += (n >= 3 ? s.pixelSize : s.pixelSize / 2.0f) + (s.bold ? 1 : 0);
            i += n;
        }
        return w;
    }
    vx::RenderedText Render(const vx::FontStyle& s, std::string_view text) override {
        auto m = Metrics(s);
        return {std::make_shared<FakeTexture>(int(Measure(s, text)), int(m.ascent + m.descent)),
                Measure(s, text), m.ascent};
    }
};

}  // namespace vxtest
