#pragma once

#include <cstdint>
#include <string>

#include "app/Database.h"

namespace vexaquz::server {

// Logins of the brand's accounts and of the maker's accounts, each a row of its own that a game
// account (users) links to. Passwords are salted PBKDF2-HMAC-SHA256.
class AccountStore {
public:
    enum class Kind { BRAND, QUZ };

    explicit AccountStore(int passwordIterations) : iterations_(passwordIterations) {}

    // Field rules; an empty result means the value is acceptable, else the message for the player.
    static std::string CheckUsername(const std::string& username);
    static std::string CheckPassword(const std::string& password);
    static std::string CheckEmail(const std::string& email);
    static std::string CheckDisplayName(const std::string& name);

    // A new login; 0 when the user name is taken.
    int64_t Create(Connection& c, Kind kind, const std::string& username, const std::string& password,
                   const std::string& email, int64_t now);
    // The login's id when the password matches, else 0. Costs one hash even for unknown names,
    // so timing does not tell which names exist.
    int64_t Verify(Connection& c, Kind kind, const std::string& username, const std::string& password);
    int64_t FindByName(Connection& c, Kind kind, const std::string& username);
    void SetPassword(Connection& c, Kind kind, int64_t id, const std::string& password);
    // The game account that a login (or device, social id) is linked to; 0 when none.
    int64_t LinkedUser(Connection& c, Kind kind, int64_t loginId);
    int64_t UserByDevice(Connection& c, const std::string& deviceId);
    int64_t UserBySocial(Connection& c, const std::string& socialId);
    // How many ways in the account has (device, brand, maker, social).
    int SignInKinds(Connection& c, int64_t userId);

private:
    int iterations_;
};

}  // namespace vexaquz::server
