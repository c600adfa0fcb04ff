#pragma once

#include <string>

#include "runtime/ImageNode.h"
#include "runtime/Node.h"
#include "runtime/TextNode.h"

namespace NxSdk {

// A rectangle filled with a two-colour gradient along y (GradientType 0: StartColor at the top,
// EndColor at the bottom) or x (1: StartColor on the right, EndColor on the left), the blend moved
// by Offset. Drawn as thin bands.
class NxGradient : public vx::Node {
public:
    explicit NxGradient(std::string name = "NxGradient") : vx::Node(std::move(name)) {}

    int GradientType = 0;
    vx::Color StartColor = vx::Color::White();
    vx::Color EndColor = vx::Color::Black();
    float Offset = 0;
    int bands = 48;

    // The colour at a normalised coordinate (0 = lowest, 1 = highest).
    vx::Color ColorAt(float t) const;
    void Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const override;
};

// A latency label: the value in ms with its icon and text blended from cGood to cBad between
// valueGood and valueBad; from valueChangeImage on, the second icon and the warning show.
class NxWifi : public vx::Node {
public:
    explicit NxWifi(std::string name = "NxWifi");

    float valueGood = 60;
    float valueBad = 400;
    float valueChangeImage = 300;
    vx::Color cGood = vx::Color::Hex(0x52D273);
    vx::Color cBad = vx::Color::Hex(0xE0483A);
    vx::TextNode* txtValue = nullptr;
    vx::ImageNode* imgIcon = nullptr;
    vx::ImageNode* imgIconBad = nullptr;
    vx::Node* goWarning = nullptr;

    void SetValue(float ms);
};

}  // namespace NxSdk
