#pragma once

#include <string>

#include "ui_kit/NxInputField.h"

namespace vexaquz {

// One text field of the account forms: the kit's text field at the forms' size and limit, with
// its translated placeholder, masked for a password. Its name is the field's: scripts tap it to
// give it the focus and type into it.
class UIAccountField : public NxSdk::NxInputField {
public:
    static constexpr float HEIGHT = 84;
    static constexpr int MAX_UNITS = 64;  // UTF-16 units

    UIAccountField(NxSdk::NxUiContext& ui, std::string name, std::string placeholderKey,
                   bool password = false);

    void Clear() { SetText(""); }
};

}  // namespace vexaquz
