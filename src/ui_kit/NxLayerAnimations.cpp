/*
 * Registers named tween clips on an animator for one animation type of a layer; nothing is played
 * here. Slide clips go through a helper that puts off making the tween until the clip runs, while
 * popup and fade clips are declared at once with fixed values. Type None adds no clips.
 */
#include "ui_kit/NxLayerAnimations.h"

namespace NxSdk {
namespace {

// A move of the content along x to a multiple of the layer's current width.
void SlideX(vx::AnimationClip& clip, const NxLayer& layer, vx::Node& content, float fromWidths,
            float toWidths, vx::Ease ease) {
    const NxLayer* l = &layer;
    vx::Node* c = &content;
    // The closure keeps plain pointers to the layer and its content, so both must outlive the
    // clip.
    clip.Tween(0, NxLayerAnimations::SLIDE_TIME, [l, c, fromWidths, toWidths, ease](vx::Tweens& tw) {
        // Reading the width here, not in Build, is what lets a resize take effect: at a width of
        // 1080, "Hide" runs from 0 to -360.
        float w = l->Size().x;
        return tw.Move(*c, {toWidths * w, 0}, NxLayerAnimations::SLIDE_TIME)
            .From(vx::Vec2{fromWidths * w, 0})
            .SetEase(ease);
    });
}

}  // namespace

void NxLayerAnimations::Build(vx::Animator& animator, const NxLayer& layer, vx::Node& content,
                              NxLayer::AnimType type) {
    using Type = NxLayer::AnimType;
    switch (type) {
        case Type::None:
            break;
        case Type::Slide:
            SlideX(animator.AddClip("Open"), layer, content, 1, 0, vx::Ease::OutCubic);
            SlideX(animator.AddClip("Close"), layer, content, 0, 1, vx::Ease::InCubic);
            SlideX(animator.AddClip("Hide"), layer, content, 0, -1.0f / 3, vx::Ease::OutCubic);
            SlideX(animator.AddClip("ReOpen"), layer, content, -1.0f / 3, 0, vx::Ease::OutCubic);
            break;
        case Type::Popup: {
            auto& open = animator.AddClip("OpenPopup");
            open.Scale(content, {1, 1}, POPUP_OPEN_TIME, vx::Ease::OutBack, 0, vx::Vec2{0.85f, 0.85f});
            // The fade takes 0.28 * 0.6 = 0.168 s, so the content is already opaque while it is
            // still growing and rising.
            open.Fade(content, 1, POPUP_OPEN_TIME * 0.6, vx::Ease::OutQuad, 0, 0.0f);
            open.Move(content, {0, 0}, POPUP_OPEN_TIME, vx::Ease::OutCubic, 0, vx::Vec2{0, 40});
            auto& close = animator.AddClip("ClosePopup");
            close.Scale(content, {0.9f, 0.9f}, POPUP_CLOSE_TIME, vx::Ease::InQuad);
            close.Fade(content, 0, POPUP_CLOSE_TIME, vx::Ease::InQuad);
            // Slide and Normal triggers on a popup are marked done by the layer without playing.
            break;
        }
        case Type::Normal:
            animator.AddClip("Open").Fade(content, 1, FADE_TIME, vx::Ease::OutQuad, 0, 0.0f);
            animator.AddClip("ReOpen").Fade(content, 1, FADE_TIME, vx::Ease::OutQuad, 0, 0.0f);
            animator.AddClip("Close").Fade(content, 0, FADE_TIME, vx::Ease::InQuad);
            animator.AddClip("Hide").Fade(content, 0, FADE_TIME, vx::Ease::InQuad);
            break;
    }
}

}  // namespace NxSdk
