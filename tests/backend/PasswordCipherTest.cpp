#include <gtest/gtest.h>

#include <vector>

#include "backend/PasswordCipher.h"

namespace vexaquz {
namespace {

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
        EXPECT_EQ(a->find(PasswordCipher::EncodeBase64(password)), std::string::npos);
        auto revealed = PasswordCipher::Reveal(*a, key);
        ASSERT_TRUE(revealed);
        EXPECT_EQ(revealed->password, password);
        EXPECT_EQ(revealed->form, PasswordCipher::Form::Protected);
        EXPECT_EQ(PasswordCipher::DecodeBase64(*a)->size(), 12 + password.size() + 16);
    }
}

TEST(PasswordCipher, RefusesOtherKeysTamperingAndGarbage) {
    auto stored = PasswordCipher::Protect("hunter2", MakeKey(1));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(PasswordCipher::Reveal(*stored, MakeKey(2)));

    std::string blob = *PasswordCipher::DecodeBase64(*stored);
    blob[14] ^= 1;
    EXPECT_FALSE(PasswordCipher::Reveal(PasswordCipher::EncodeBase64(blob), MakeKey(1)));
    for (const char* garbage : {"", "!!!!", "abc", "AAAA", "////////////////////////////////////////"})
        EXPECT_FALSE(PasswordCipher::Reveal(garbage, MakeKey(1))) << garbage;
}

TEST(PasswordCipher, LegacyBase64IsReadAsSuch) {
    auto revealed = PasswordCipher::Reveal(PasswordCipher::EncodeBase64("old pass"), MakeKey(1));
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->password, "old pass");
    EXPECT_EQ(revealed->form, PasswordCipher::Form::Legacy);
    revealed = PasswordCipher::Reveal(PasswordCipher::EncodeBase64("mật"), MakeKey(1));
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->password, "mật");
}

TEST(PasswordCipher, StrictBase64) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YWJj", "abc"},
        {"YQ=", std::nullopt},
        {"Y===", std::nullopt},
        {"YQ=a", std::nullopt},
        {"YW Jj", std::nullopt},
        {"YW-j", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordCipher::DecodeBase64(c.text), c.bytes) << c.text;
    EXPECT_EQ(PasswordCipher::EncodeBase64("abc"), "YWJj");
    EXPECT_EQ(PasswordCipher::EncodeBase64(""), "");
}

}  // namespace
}  // namespace vexaquz
