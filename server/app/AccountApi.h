#pragma once

#include "app/ApiRouter.h"
#include "app/ServerContext.h"

namespace vexaquz::server {

// Guest, brand and social sign-in, sign-up, display name and the linking of sign-in kinds.
class AccountApi {
public:
    explicit AccountApi(ServerContext& ctx) : ctx_(ctx) {}
    void Register(ApiRouter& router);

    // Issues the account's token (revoking the old one), commits and answers DUserInfo.
    static Reply SignedIn(ServerContext& ctx, Connection& c, Transaction& tx, int64_t userId, int64_t now);
    // Rate limits of sign-in attempts: per account name and per address.
    static bool Throttled(ServerContext& ctx, const ApiCall& call, const std::string& accountKey);
    static void Failed(ServerContext& ctx, const ApiCall& call, const std::string& accountKey);

private:
    Reply PlayNow(const ApiCall& call);
    Reply SignIn(const ApiCall& call);
    Reply SignUp(const ApiCall& call);
    Reply SignInSocial(const ApiCall& call);
    Reply UpdateInfo(const ApiCall& call);
    Reply LinkBrand(const ApiCall& call);
    Reply LinkQuz(const ApiCall& call);
    struct LoginLink;
    static const LoginLink BRAND_LINK;
    static const LoginLink QUZ_LINK;
    Reply LinkLogin(const ApiCall& call, const LoginLink& link);
    Reply LinkSocial(const ApiCall& call);
    Reply LinkGuest(const ApiCall& call);
    // The social network's id of an access token; empty with *error set when it cannot be had.
    std::string VerifySocial(const std::string& accessToken, std::string* error);

    ServerContext& ctx_;
};

}  // namespace vexaquz::server
