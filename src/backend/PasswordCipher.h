#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vexaquz {

// Protects the remembered password for the settings document. The stored form is
// Base64(nonce 12 bytes + AES-256-GCM cipher text + tag 16 bytes) with a fresh random nonce on
// every call, so the same password never gives the same text twice. Versions before this one
// stored plain Base64 of the password; Reveal still reads those (and says so) so the caller
// can store them again protected.
class PasswordCipher {
public:
    using Key = std::array<unsigned char, 32>;

    enum class Form { Protected, Legacy };
    struct Revealed {
        std::string password;
        Form form = Form::Protected;
    };

    // Nothing when the random source or the cipher fails; never falls back to a weaker form.
    static std::optional<std::string> Protect(std::string_view password, const Key& key);

    // The password of a stored value: protected with `key`, or legacy Base64 of printable
    // UTF-8 text. Nothing for an empty value, a value protected with another key, or garbage.
    static std::optional<Revealed> Reveal(std::string_view stored, const Key& key);

    // The password of a legacy (plain Base64) value, which needs no key; nothing for anything
    // else, protected values included.
    static std::optional<std::string> RevealLegacy(std::string_view stored);
};

}  // namespace vexaquz
