/*
 * Checks password storage from the outside: a password is protected under a key, then the stored
 * text is read back, altered, or replaced by plain Base64 to see what is accepted and which form
 * is reported. Reading with a key accepts both forms, while the keyless read takes legacy text
 * only. The cases share no state, as each makes its own keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backend/PasswordCipher.h"
#include "common/NxCommon.h"

namespace vexaquz {
namespace {

using NxSdk::NxCommon;

PasswordCipher::Key MakeKey(unsigned char fill) {
    PasswordCipher::Key key;
    key.fill(fill);
    return key;
}

TEST(PasswordCipher, RoundTripWithFreshNonces) {
    const auto key = MakeKey(7);
    const std::vector<std::string> passwords = {"a", "correct horse battery staple", "Mật khẩu 密码",
                                                std::string(300, 'x')};
    for (const std::string& password : passwords) {
        auto a = PasswordCipher::Protect(password, key);
        auto b = PasswordCipher::Protect(password, key);
        ASSERT_TRUE(a && b);
        EXPECT_NE(*a, *b);
        // For "a" the plain encoding is "YQ==", while the 29 stored bytes encode with a single
        // "=", so the two cannot match by chance.
        EXPECT_EQ(a->find(NxCommon::Base64Encode(password)), std::string::npos);
        auto revealed = PasswordCipher::Reveal(*a, key);
        ASSERT_TRUE(revealed);
        EXPECT_EQ(revealed->password, password);
        EXPECT_EQ(revealed->form, PasswordCipher::Form::Protected);
        EXPECT_EQ(NxCommon::Base64DecodeBytes(*a)->size(), 12 + password.size() + 16);
    }
}

TEST(PasswordCipher, RefusesOtherKeysTamperingAndGarbage) {
    auto stored = PasswordCipher::Protect("hunter2", MakeKey(1));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(PasswordCipher::Reveal(*stored, MakeKey(2)));

    std::string blob = *NxCommon::Base64DecodeBytes(*stored);
    // Flips one bit inside the 12 + 7 + 16 = 35 byte blob; the key is the right one, so the
    // refusal comes from the changed content.
    blob[14] ^= 1;
    EXPECT_FALSE(PasswordCipher::Reveal(NxCommon::Base64Encode(blob), MakeKey(1)));
    for (const char* garbage : {"", "!!!!", "abc", "AAAA", "////////////////////////////////////////"})
        EXPECT_FALSE(PasswordCipher::Reveal(garbage, MakeKey(1))) << garbage;
}

TEST(PasswordCipher, LegacyBase64IsReadAsSuch) {
    auto revealed = PasswordCipher::Reveal(NxCommon::Base64Encode("old pass"), MakeKey(1));
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->password, "old pass");
    EXPECT_EQ(revealed->form, PasswordCipher::Form::Legacy);
    revealed = PasswordCipher::Reveal(NxCommon::Base64Encode("mật"), MakeKey(1));
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->password, "mật");

    // Without a key only the legacy form reads; a protected value never passes for one.
    EXPECT_EQ(PasswordCipher::RevealLegacy(NxCommon::Base64Encode("old pass")), "old pass");
    // Protect gives different text on every call, so a single pass could be refused by luck; fifty
    // passes make a chance match with the legacy form likelier to show.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(PasswordCipher::RevealLegacy(*PasswordCipher::Protect("old pass", MakeKey(1))));
    for (const char* garbage : {"", "!!!!", "AAAA", "YQ="})
        EXPECT_FALSE(PasswordCipher::RevealLegacy(garbage)) << garbage;
}

}  // namespace
}  // namespace vexaquz
