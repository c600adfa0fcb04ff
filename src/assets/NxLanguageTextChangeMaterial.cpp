/*
 * Restyles the parent text when this node joins a stage and on each language change. Both routes
 * end in OnLocalize, which picks a material by the current code and hands it to Apply.
 */
#include "assets/NxLanguageTextChangeMaterial.h"

#include <algorithm>

#include "assets/NxAssetManager.h"
#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "runtime/TextNode.h"

namespace NxSdk {

NxLanguageTextChangeMaterial::NxLanguageTextChangeMaterial() : vx::Node("textMaterial") {
    if (NxLocalization* loc = NxLanguage::GetLocalization())
        onLocalize_ = loc->onLocalize.Connect([this] { OnLocalize(); });
}

// The constructor runs before there is a parent, so the first material is applied here.
void NxLanguageTextChangeMaterial::OnStageChanged(vx::Stage* stage) {
    if (stage) OnLocalize();
}

void NxLanguageTextChangeMaterial::OnLocalize() {
    if (!text_) text_ = dynamic_cast<vx::TextNode*>(Parent());
    const NxAssetManager* catalogue = NxAssetManager::singleton;
    // Unpaired lists leave the text as it is; not even mainMaterial is applied.
    if (!text_ || !catalogue || languageCodes.empty() || materialNames.empty() ||
        languageCodes.size() != materialNames.size())
        return;
    const std::string code = NxLanguage::CurrentLanguageCode();
    for (size_t i = 0; i < languageCodes.size(); ++i) {
        if (languageCodes[i] != code) continue;
        const NxTextMaterial* m = catalogue->GetTextFontMaterialByName(materialNames[i]);
        Apply(m ? *m : mainMaterial);
        return;
    }
    Apply(mainMaterial);
}

// Needs text_ set, which OnLocalize checks first. An empty font name keeps the text's present
// font.
void NxLanguageTextChangeMaterial::Apply(const NxTextMaterial& material) {
    applied_ = material;
    if (!material.font.empty()) text_->SetFont(material.font);
    // Clamps, then rounds to nearest: 0.5 gives 128, 1.0 gives 255.
    const auto channel = [](float v) {
        return static_cast<uint8_t>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F);
    };
    text_->SetColor({channel(material.face.r), channel(material.face.g), channel(material.face.b),
                     channel(material.face.a)});
}

}  // namespace NxSdk
