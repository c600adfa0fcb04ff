#pragma once

#include <string>
#include <string_view>

namespace NxSdk {

// The translation lookup the utilities use for worded texts. The language module
// implements it and registers it with NxCommon::SetTranslator at wiring time; this layer
// cannot include it (it sits higher).
class NxTranslator {
public:
    virtual ~NxTranslator() = default;
    // The key's text in the current language; the key itself when there is none.
    virtual std::string GetLanguageTranslation(std::string_view key) const = 0;
};

}  // namespace NxSdk
