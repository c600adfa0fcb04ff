/*
 * Writes a key's translation into the parent TextNode. Setters, stage entry and the language event
 * all go through Refresh, which does nothing without a text parent or a key.
 */
#include "assets/NxLocalizedText.h"

#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "runtime/TextNode.h"

namespace NxSdk {

NxLocalizedText::NxLocalizedText(std::string key, std::string languageOverride)
    : vx::Node("localize"), key_(std::move(key)), override_(std::move(languageOverride)) {
    // The subscription is made only here, so the localization must be registered before the node
    // is created.
    if (NxLocalization* loc = NxLanguage::GetLocalization())
        onLocalize_ = loc->onLocalize.Connect([this] { Refresh(); });
}

void NxLocalizedText::SetKey(std::string key) {
    key_ = std::move(key);
    Refresh();
}

void NxLocalizedText::SetLanguageOverride(std::string code) {
    override_ = std::move(code);
    Refresh();
}

vx::TextNode* NxLocalizedText::Text() const {
    return dynamic_cast<vx::TextNode*>(Parent());
}

void NxLocalizedText::Refresh() {
    vx::TextNode* text = Text();
    if (!text || key_.empty()) return;
    NxLocalization* loc = NxLanguage::GetLocalization();
    // With an override, a missing text shows the key, not the current language's text.
    if (loc && !override_.empty())
        text->SetText(loc->Translate(key_, override_).value_or(key_));
    else
        text->SetText(NxLanguage::GetLanguageTranslation(key_));
}

void NxLocalizedText::OnStageChanged(vx::Stage* stage) {
    if (stage) Refresh();
}

}  // namespace NxSdk
