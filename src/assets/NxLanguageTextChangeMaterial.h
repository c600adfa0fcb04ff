#pragma once

#include <string>
#include <vector>

#include "assets/NxAssetObject.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"

namespace vx {
class TextNode;
}

namespace NxSdk {

// Gives its parent text a text material per language (a Chinese title drawn with the downloaded
// Chinese font, for example): on every language change the current code is looked up in
// `languageCodes` and the material of the same index in `materialNames` is taken from the
// catalogue; an unlisted code or a missing material gives `mainMaterial`.
class NxLanguageTextChangeMaterial : public vx::Node {
public:
    NxLanguageTextChangeMaterial();

    std::vector<std::string> languageCodes;
    std::vector<std::string> materialNames;
    NxTextMaterial mainMaterial;

    // Applies the material for the current language now.
    void OnLocalize();
    // The material last given to the text (empty name before the first).
    const NxTextMaterial& Applied() const { return applied_; }

protected:
    void OnStageChanged(vx::Stage* stage) override;

private:
    void Apply(const NxTextMaterial& material);
    vx::TextNode* text_ = nullptr;
    NxTextMaterial applied_;
    vx::Connection onLocalize_;
};

}  // namespace NxSdk
