#pragma once

#include <string>

#include "runtime/JsonRecord.h"

namespace vexaquz {

// The purpose an account popup was opened with: a sign-in from the sign-in screen, or linking or
// unlinking that kind of account to the signed-in one (the link screen). The popup keeps it until
// it closes.
enum class OlvarenSDKType : int { SIGNIN = 0, LINK = 1, UNLINK = 2 };
enum class QUZIDSDKType : int { SIGNIN = 0, LINK = 1, UNLINK = 2 };

// The captcha answer of the maker's account service: the whole body of "capchaQuz".
struct DQuzCapchaData {
    std::string CaptchaId;
    std::string Image;  // the picture, Base64
};
VX_JSON_RECORD(DQuzCapchaData, CaptchaId, Image)

struct DQuzCapcha {
    std::string Message;  // "Success" on success
    DQuzCapchaData Data;
};
VX_JSON_RECORD(DQuzCapcha, Message, Data)

}  // namespace vexaquz
