/*
 * Looks up the registered translator on each call, so a change of translator applies to the next
 * text.
 */
#include "ui_kit/NxUiContext.h"

#include "common/NxCommon.h"

namespace NxSdk {

std::string NxUiContext::Translate(std::string_view key) const {
    if (const NxTranslator* t = NxCommon::GetTranslator()) return t->GetLanguageTranslation(key);
    return std::string(key);
}

}  // namespace NxSdk
