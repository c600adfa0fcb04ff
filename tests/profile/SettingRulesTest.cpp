// The settings tab's rules that depend on their inputs only: the account line per sign-in kind
// and when the gift-code button shows.
#include <gtest/gtest.h>

#include "profile/TabLUserInfoSetting.h"

namespace vexaquz {
namespace {

TEST(SettingRules, AccountTextNamesTheSigninKindThenTheId) {
    const auto translate = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    struct Case {
        SigninType kind;
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {SigninType::GUEST, "17", "<GUEST> - ID: 17"},  // the only translated kind
        {SigninType::OLVAREN, "17", "Olvaren - ID: 17"},
        {SigninType::QUZ, "9001", "Quz - ID: 9001"},
        {SigninType::FACEBOOK, "5", "Facebook - ID: 5"},
        {SigninType::APPLEID, "5", "Apple - ID: 5"},
        {SigninType::GAPO, "5", "Gapo - ID: 5"},
        {SigninType::GUEST, "", "<GUEST> - ID: "},
        // Signed out: no kind to name.
        {SigninType::NONE, "5", "ID: 5"},
        {SigninType::NONEFIRST, "", ""},
        {static_cast<SigninType>(42), "5", "ID: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(TabLUserInfoSetting::AccountText(c.kind, c.id, translate), c.text);
    }
}

TEST(SettingRules, GiftCodeOnlyAfterFiveWholeDaysSinceTheFirstGuestSignin) {
    const DateTime now = *ParseDayKey("10012027") + std::chrono::hours(9);  // 10 Jan, 09:00
    struct Case {
        const char* name;
        std::optional<std::string> firstSignin;  // none: no cache at all
        bool allowed;
    };
    const Case cases[] = {
        {"four days ago", "06012027", false}, {"five days ago", "05012027", true},
        {"a month ago", "10122026", true},    {"today", "10012027", false},
        {"in the future", "20012027", false}, {"not recorded", "", false},
        {"unreadable", "5 Jan", false},       {"no cache", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SUserCache> cache;
        if (c.firstSignin) {
            cache.emplace();
            cache->firstSignInTime = *c.firstSignin;
        }
        EXPECT_EQ(TabLUserInfoSetting::GiftcodeAllowed(cache, now), c.allowed);
    }
}

}  // namespace
}  // namespace vexaquz
