/*
 * Sets up an account form's text field: common size and 64-unit limit first, then the caller's
 * placeholder key and password masking.
 */
#include "accounts/UIAccountField.h"

namespace vexaquz {

UIAccountField::UIAccountField(NxSdk::NxUiContext& ui, std::string name, std::string placeholderKey,
                               bool password)
    : NxSdk::NxInputField(ui, std::move(name)) {
    SetSize({520, HEIGHT});
    SetCharacterLimit(MAX_UNITS);
    SetPlaceholderKey(std::move(placeholderKey));
    SetPassword(password);
}

}  // namespace vexaquz
