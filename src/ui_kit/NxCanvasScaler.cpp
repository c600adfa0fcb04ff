/*
 * Sets a node's size and scale together so that their product covers the parent at the chosen
 * matching.
 */
#include "ui_kit/NxCanvasScaler.h"

#include "runtime/Stage.h"

namespace NxSdk {

void NxCanvasScaler::Apply(vx::Node& node, float match) {
    vx::Stage* stage = node.GetStage();
    vx::Node* parent = node.Parent();
    float parentScale = parent ? parent->WorldMatrix().ScaleFactor() : 0;
    if (!stage || !parent || parentScale <= 0) {
        node.SetStretch(true);
        node.SetScale(1);
        return;
    }
    vx::Vec2 pixels = parent->Size() * parentScale;
    vx::UiScaler scaler(stage->Scaler().Reference(), match);
    float perUnit = scaler.ScaleFor(pixels);
    node.SetStretch(false);
    node.SetAnchor({0.5f, 0.5f});
    node.SetPivot({0.5f, 0.5f});
    node.SetPosition({0, 0});
    // Dividing by parentScale cancels the inherited scale: with parentScale 2, perUnit 3 and 1200
    // pixels, the node is 400 units wide at scale 1.5.
    node.SetScale(perUnit / parentScale);
    node.SetSize(pixels * (1 / perUnit));
}

}  // namespace NxSdk
