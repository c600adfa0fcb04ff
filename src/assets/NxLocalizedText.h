#pragma once

#include <string>

#include "runtime/Node.h"
#include "runtime/Signal.h"

namespace vx {
class TextNode;
}

namespace NxSdk {

// Keeps its parent text showing the translation of a key: at once, and again on every language
// change (the localization package's event). A language override makes the text show that
// language whatever the current one is (the language rows show each name in its own language).
// Add it as a child of the TextNode: `label.Add<NxLocalizedText>("PLAY")`.
class NxLocalizedText : public vx::Node {
public:
    explicit NxLocalizedText(std::string key = {}, std::string languageOverride = {});

    void SetKey(std::string key);
    const std::string& Key() const { return key_; }
    void SetLanguageOverride(std::string code);
    // Shows the current translation now.
    void Refresh();

protected:
    void OnStageChanged(vx::Stage* stage) override;

private:
    vx::TextNode* Text() const;
    std::string key_;
    std::string override_;
    vx::Connection onLocalize_;
};

}  // namespace NxSdk
