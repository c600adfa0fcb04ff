#pragma once

#include <optional>
#include <string_view>

namespace vexaquz {

// How a player signs in. The stored settings keep the integer value.
enum class SigninType : int {
    NONEFIRST = -2,  // nothing stored yet: first launch
    NONE = -1,       // signed out
    GUEST = 1,
    OLVAREN = 2,  // the brand's account
    QUZ = 3,      // the maker's account
    FACEBOOK = 4,
    APPLEID = 5,
    GAPO = 6,
};

// Kinds of shop and bag items. There is no 6.
enum class ProductType : int {
    GOLD = 1,
    BOARD = 2,
    AVATAR = 3,
    BORDER = 4,
    BACKGROUND = 5,
    CARD = 7,
    PUZZLE = 8,
    PACKAGE = 9,
};

// Image ids of the counted and card items.
struct ShopImgID {
    static constexpr std::string_view RENAMECARD = "renamecard";
    static constexpr std::string_view CLANCARD = "clancard";
    static constexpr std::string_view PUZZLE_ENERGINE = "energie";
    static constexpr std::string_view PUZZLE_UNDO = "undo";
    static constexpr std::string_view PUZZLE_HINT = "hint";
};

// Inbox message categories; 7 and 8 are further categories shown like any other.
enum class InboxType : int {
    NOTIFY = 1,
    ADDFRIEND = 5,
    SHOPING = 6,
    INGAMEPURCHASE = 9,
    GIFTCODE = 10,
};

// Event types as the backend writes them.
struct GameEventType {
    static constexpr std::string_view FIRST_PAY = "1";
    static constexpr std::string_view DAILY_REWARD = "2";
    static constexpr std::string_view LUCKY_SPIN = "99";
    static constexpr std::string_view LEVELUP_REWARD = "100";
    static constexpr std::string_view SUGGEST_LINKACC = "999";
};

// Screens that a notification or a link can open.
enum class AutoActionType : int {
    NONE = -1,
    OTHER = 0,
    NORMAL = 1,
    HISTORY = 2,
    BATTLE = 3,
    BATTLE_VIEW = 4,
    TOURNAMENT = 5,
    LESSON = 6,
    LEADERBOARD = 7,
    PLAYERINFO = 8,
    SHOP = 9,
    PUZZLE = 10,
    ADS = 99,
};

// Member names exactly as declared ("PUZZLE", "GUEST"); "" for a value outside the enumeration.
std::string_view ToName(SigninType value);
std::string_view ToName(ProductType value);
std::string_view ToName(InboxType value);
std::string_view ToName(AutoActionType value);

// The enumerator with that integer value, or nothing when the value is not a member.
std::optional<SigninType> SigninTypeFromInt(int value);
std::optional<ProductType> ProductTypeFromInt(int value);
std::optional<AutoActionType> AutoActionTypeFromInt(int value);

constexpr int ToInt(SigninType value) {
    return static_cast<int>(value);
}
constexpr int ToInt(ProductType value) {
    return static_cast<int>(value);
}
constexpr int ToInt(InboxType value) {
    return static_cast<int>(value);
}
constexpr int ToInt(AutoActionType value) {
    return static_cast<int>(value);
}

}  // namespace vexaquz
