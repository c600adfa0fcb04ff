/*
 * Builds the cue banner once, with one animator clip per cue word, then replays it on request.
 * PlayAnim turns a key into a trigger and a word, shows the node and fires the clip; the clip's
 * end, or OnAnimationDone, hides it again. The trigger name ties the parts together: it names the
 * clip, and it completes the translation key.
 */
#include "board/view/StateAnimator.h"

#include <array>

#include "board/view/BoardTextures.h"
#include "common/NxCommon.h"
#include "ui_kit/NxText.h"

namespace vexaquz {

namespace {

struct CueText {
    const char* trigger;
    const char* fallback;
};

// Indexed by the numeric value of StateAnimKey, so the rows must keep the enum's order; index 3,
// for example, gives "Win". Keys past the last row have no cue.
constexpr std::array<CueText, 5> CUES = {{
    {"Ready", "Sẵn sàng"},
    {"Start", "Bắt đầu"},
    {"Draw", "Hòa cờ"},
    {"Win", "Chiến thắng"},
    {"Lose", "Thất bại"},
}};

}  // namespace

const char* StateAnimator::Trigger(StateAnimKey key) {
    const int index = static_cast<int>(key);
    return index >= 0 && index < static_cast<int>(CUES.size()) ? CUES[index].trigger : "";
}

std::string StateAnimator::Word(StateAnimKey key) {
    const int index = static_cast<int>(key);
    if (index < 0 || index >= static_cast<int>(CUES.size())) return {};
    const std::string textKey = std::string("2_Puzzle/") + CUES[index].trigger;
    // The fallback serves only when there is no translator; with one, its answer for a key such as
    // "2_Puzzle/Win" is returned as it comes.
    if (const NxSdk::NxTranslator* translator = NxSdk::NxCommon::GetTranslator())
        return translator->GetLanguageTranslation(textKey);
    return CUES[index].fallback;
}

StateAnimator::StateAnimator(vx::Scheduler& scheduler, vx::Tweens& tweens, const BoardTextures& textures)
    : vx::Node("stateAnimator"), animator_(scheduler, tweens) {
    SetSize({460, 132});
    content_ = &Add<vx::Node>("content");
    content_->SetSize({460, 132});
    banner_ = &content_->Add<vx::ImageNode>("banner");
    banner_->SetTexture(textures.cueBanner);
    banner_->SetSize({460, 132});
    if (!textures.cueBanner) banner_->SetTint({140, 26, 22, 235});
    label_ = &content_->Add<NxSdk::NxText>("text");
    label_->SetSize({440, 120});
    label_->SetFont("board-glyph");
    label_->SetFontSize(58);
    label_->SetColor({255, 226, 150, 255});
    label_->SetAlign(vx::TextAlign::Center);
    label_->SetVAlign(vx::TextVAlign::Middle);
    label_->SetRichText(false);
    label_->SetShadow({60, 8, 4, 200}, {0, 3});

    // The clips animate content_, not this node, which leaves the node's own scale and active flag
    // to PlayAnim.
    for (const CueText& cue : CUES) {
        animator_.AddClip(cue.trigger)
            .Scale(*content_, {1, 1}, 0.28, vx::Ease::OutBack, 0, vx::Vec2{0.55F, 0.55F})
            .Fade(*content_, 1, 0.18, vx::Ease::Linear, 0, 0.0F)
            .Fade(*content_, 0, 0.3, vx::Ease::InQuad, 1.25)
            .Scale(*content_, {1.15F, 1.15F}, 0.3, vx::Ease::InQuad, 1.25);
    }
    clipEnd_ = animator_.onClipEnd.Connect([this](const std::string&) { SetActive(false); });
    SetActive(false);
}

void StateAnimator::PlayAnim(StateAnimKey key) {
    const char* trigger = Trigger(key);
    // Trigger gives an empty string rather than null for keys without a cue, so reading the first
    // character is valid.
    if (*trigger == 0) return;
    SetActive(false);
    SetScale(1.0F);
    label_->SetText(Word(key));
    SetActive(true);
    animator_.SetTrigger(trigger);
}

void StateAnimator::OnAnimationDone() {
    animator_.Stop();
    // Hidden here directly, so the result does not depend on Stop reporting a clip end.
    SetActive(false);
}

}  // namespace vexaquz
