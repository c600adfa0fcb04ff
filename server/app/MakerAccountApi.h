#pragma once

#include "app/ApiRouter.h"
#include "app/ServerContext.h"

namespace vexaquz::server {

// The maker's account service behind the same server. Its own calls answer in its own form,
// {"Message":"Success",...} or {"Message":"<why not>"}; its sign-in and sign-up hand the game
// account over in the backend envelope like every other sign-in.
class MakerAccountApi {
public:
    explicit MakerAccountApi(ServerContext& ctx) : ctx_(ctx) {}
    void Register(ApiRouter& router);

    static Reply Message(const std::string& message);  // {"Message": ...}

private:
    Reply Captcha(const ApiCall& call);
    Reply SignIn(const ApiCall& call);
    Reply SignUp(const ApiCall& call);
    Reply ResetPassword(const ApiCall& call);
    Reply UpdatePassword(const ApiCall& call);
    // Checks the code and sets the password; `wrong` tells a wrong guess from other refusals.
    Reply CheckCode(Connection& c, int64_t id, const std::string& code, const std::string& password,
                    int64_t now, bool& wrong);
    void WriteOutbox(const std::string& to, const std::string& subject, const std::string& body, int64_t now);
    void WriteTestAnswer(const std::string& file, const std::string& answer);

    ServerContext& ctx_;
};

}  // namespace vexaquz::server
