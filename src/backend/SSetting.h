#pragma once

#include <cstdint>
#include <string>

#include "backend/StoreEnums.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

// The device settings document, stored as JSON under the preference key "setting".
// `password` is never plain text: see PasswordCipher.
struct SSetting {
    bool soundOn = true;
    bool musicOn = true;
    bool vibrationOn = true;
    bool bubbleOn = true;
    bool suggetChessOn = false;  // check and pin analysis of the general
    bool savePasswordOn = true;
    std::string username;
    std::string password;
    std::int32_t signinType = ToInt(SigninType::NONEFIRST);
    std::string ignoreInviteDate;  // "dd/MM/yyyy", kept in the document
    std::string notation;  // move notation by name ("chinese", "wxf", "vi", "iccs"); empty: by language

    // The stored sign-in kind; a value outside the enumeration reads as signed out.
    SigninType GetSigninType() const { return SigninTypeFromInt(signinType).value_or(SigninType::NONE); }
};

VX_JSON_RECORD(SSetting, soundOn, musicOn, vibrationOn, bubbleOn, suggetChessOn, savePasswordOn, username,
               password, signinType, ignoreInviteDate, notation)

}  // namespace vexaquz
