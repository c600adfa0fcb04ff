/*
 * Gives enumerators their names and checks raw integers against them. The ToName switches serve as
 * the member lists: each FromInt function casts its integer and accepts it only if ToName returns
 * a name. A new enumerator of those types therefore needs its case here before its integer is
 * accepted.
 */
#include "backend/StoreEnums.h"

namespace vexaquz {

std::string_view ToName(SigninType value) {
    switch (value) {
        case SigninType::NONEFIRST:
            return "NONEFIRST";
        case SigninType::NONE:
            return "NONE";
        case SigninType::GUEST:
            return "GUEST";
        case SigninType::OLVAREN:
            return "OLVAREN";
        case SigninType::QUZ:
            return "QUZ";
        case SigninType::FACEBOOK:
            return "FACEBOOK";
        case SigninType::APPLEID:
            return "APPLEID";
        case SigninType::GAPO:
            return "GAPO";
    }
    // Reached by values cast from integers without an enumerator, such as 0. With no default case,
    // compilers that check enum switches can report a forgotten member.
    return {};
}

std::string_view ToName(ProductType value) {
    switch (value) {
        case ProductType::GOLD:
            return "GOLD";
        case ProductType::BOARD:
            return "BOARD";
        case ProductType::AVATAR:
            return "AVATAR";
        case ProductType::BORDER:
            return "BORDER";
        case ProductType::BACKGROUND:
            return "BACKGROUND";
        case ProductType::CARD:
            return "CARD";
        case ProductType::PUZZLE:
            return "PUZZLE";
        case ProductType::PACKAGE:
            return "PACKAGE";
    }
    // The gap in the numbering ends here: 6 has no name, so ProductTypeFromInt refuses it.
    return {};
}

std::string_view ToName(InboxType value) {
    switch (value) {
        case InboxType::NOTIFY:
            return "NOTIFY";
        case InboxType::ADDFRIEND:
            return "ADDFRIEND";
        case InboxType::SHOPING:
            return "SHOPING";
        case InboxType::INGAMEPURCHASE:
            return "INGAMEPURCHASE";
        case InboxType::GIFTCODE:
            return "GIFTCODE";
    }
    // Categories 7 and 8 also get the empty name, so for inbox messages an empty result does not
    // mean an invalid category.
    return {};
}

std::string_view ToName(AutoActionType value) {
    switch (value) {
        case AutoActionType::NONE:
            return "NONE";
        case AutoActionType::OTHER:
            return "OTHER";
        case AutoActionType::NORMAL:
            return "NORMAL";
        case AutoActionType::HISTORY:
            return "HISTORY";
        case AutoActionType::BATTLE:
            return "BATTLE";
        case AutoActionType::BATTLE_VIEW:
            return "BATTLE_VIEW";
        case AutoActionType::TOURNAMENT:
            return "TOURNAMENT";
        case AutoActionType::LESSON:
            return "LESSON";
        case AutoActionType::LEADERBOARD:
            return "LEADERBOARD";
        case AutoActionType::PLAYERINFO:
            return "PLAYERINFO";
        case AutoActionType::SHOP:
            return "SHOP";
        case AutoActionType::PUZZLE:
            return "PUZZLE";
        case AutoActionType::ADS:
            return "ADS";
    }
    return {};
}

std::optional<SigninType> SigninTypeFromInt(int value) {
    // The enum's underlying type is fixed as int, so casting any int is well defined even when no
    // enumerator matches.
    auto type = static_cast<SigninType>(value);
    // For example, -2 yields NONEFIRST, while 0 yields nothing, which SSetting::GetSigninType
    // turns into NONE.
    if (ToName(type).empty()) return std::nullopt;
    return type;
}

std::optional<ProductType> ProductTypeFromInt(int value) {
    auto type = static_cast<ProductType>(value);
    if (ToName(type).empty()) return std::nullopt;
    return type;
}

std::optional<AutoActionType> AutoActionTypeFromInt(int value) {
    auto type = static_cast<AutoActionType>(value);
    // Here 0 is a member (OTHER) and is accepted, unlike in the other two checks; 11 to 98 are
    // refused.
    if (ToName(type).empty()) return std::nullopt;
    return type;
}

}  // namespace vexaquz
