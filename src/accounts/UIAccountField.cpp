#include "accounts/UIAccountField.h"

#include "assets/NxLocalizedText.h"
#include "common/NxUtf8.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

namespace {
NxSdk::NxPanelStyle Well() {
    NxSdk::NxPanelStyle s = T::Row();
    s.fillTop = T::CREAM;
    s.fillBottom = T::CREAM;
    s.radius = 16;
    s.shadowBlur = 0;
    s.shadowOffset = {0, 0};
    return s;
}
}  // namespace

UIAccountField::UIAccountField(NxSdk::NxUiContext& ui, std::string name, std::string placeholderKey,
                               bool password)
    : vx::Node(std::move(name)), ui_(ui), password_(password) {
    SetSize({520, HEIGHT});
    well_ = &Add<NxSdk::NxPanel>("well", Well());
    well_->SetStretch(true);
    auto text = [&](const char* nodeName, vx::Color color) -> NxSdk::NxText& {
        auto& t = well_->Add<NxSdk::NxText>(nodeName);
        t.SetStretch(true, {24, 4, 24, 4});
        t.SetAlign(vx::TextAlign::Left);
        t.SetVAlign(vx::TextVAlign::Middle);
        t.SetFontSize(T::TEXT_BODY);
        t.SetColor(color);
        t.SetRichText(false);
        return t;
    };
    placeholder_ = &text("placeholder", vx::Color{122, 85, 56, 150});
    placeholder_->Add<NxSdk::NxLocalizedText>(std::move(placeholderKey));
    shown_ = &text("text", T::INK);
    SetInputEnabled(true);
    Refresh();
}

std::string UIAccountField::Text() const {
    return text_;
}

void UIAccountField::SetText(const std::string& text) {
    text_ = std::string(NxSdk::NxUtf8::Utf16Prefix(text, MAX_UNITS));
    Refresh();
}

void UIAccountField::Refresh() {
    placeholder_->SetActive(text_.empty());
    if (!password_) {
        shown_->SetText(text_);
        return;
    }
    std::string dots;
    for (std::size_t i = 0; i < NxSdk::NxUtf8::Decode(text_).size(); ++i)
        dots += "•";
    shown_->SetText(dots);
}

}  // namespace vexaquz
