/*
 * Paints a two-colour gradient as a row of flat bands, and turns a latency value into label text,
 * a blended colour and icon visibility. The gradient samples its colour once per band, at the
 * band's middle.
 */
#include "ui_kit/NxGradient.h"

#include <algorithm>
#include <cmath>

#include "runtime/DrawContext.h"
#include "runtime/ImageNode.h"
#include "runtime/Renderer.h"
#include "runtime/TextNode.h"

namespace NxSdk {

vx::Color NxGradient::ColorAt(float t) const {
    // A positive Offset delays the blend: at t 0.5 with Offset 0.25, k is 0.25, so the colour is
    // still three quarters EndColor.
    float k = std::clamp(t - Offset, 0.0f, 1.0f);
    return Lerp(EndColor, StartColor, k);
}

void NxGradient::Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const {
    vx::Rect r = LocalRect();
    if (r.w <= 0 || r.h <= 0) return;
    int n = std::max(1, bands);
    for (int i = 0; i < n; ++i) {
        float a = float(i) / float(n), b = float(i + 1) / float(n);
        float mid = (a + b) / 2;
        vx::Color c;
        vx::Rect band;
        if (GradientType == 0) {
            c = ColorAt(1 - mid);  // y grows downward: the top is the highest coordinate
            // The extra half unit overlaps the next band, so no gap shows between them.
            band = {r.x, r.y + r.h * a, r.w, r.h * (b - a) + 0.5f};
        } else {
            c = ColorAt(mid);
            band = {r.x + r.w * a, r.y, r.w * (b - a) + 0.5f, r.h};
        }
        c.a = uint8_t(std::lround(c.a * opacity));
        ctx.renderer.FillRect(world, band, c);
    }
}

NxWifi::NxWifi(std::string name) : vx::Node(std::move(name)) {
    auto& text = Add<vx::TextNode>("txtValue");
    text.SetStretch(true);
    text.SetVAlign(vx::TextVAlign::Middle);
    txtValue = &text;
    SetValue(valueGood);
}

void NxWifi::SetValue(float ms) {
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    float span = valueBad - valueGood;
    // With 60 and 400 as the limits, 230 ms gives 0.5. An empty or reversed range would divide
    // badly, so it becomes a hard step at valueBad.
    float t = span > 0 ? std::clamp((ms - valueGood) / span, 0.0f, 1.0f) : (ms >= valueBad ? 1.0f : 0.0f);
    vx::Color c = Lerp(cGood, cBad, t);
    if (txtValue) {
        txtValue->SetText(std::to_string(int(std::lround(ms))) + "ms");
        txtValue->SetColor(c);
    }
    bool bad = ms >= valueChangeImage;
    if (imgIcon) {
        imgIcon->SetTint(c);
        // Without a second icon this one stays visible, tinted, even for bad values.
        imgIcon->SetActive(!bad || !imgIconBad);
    }
    if (imgIconBad) {
        imgIconBad->SetTint(c);
        imgIconBad->SetActive(bad);
    }
    if (goWarning) goWarning->SetActive(bad);
}

}  // namespace NxSdk
