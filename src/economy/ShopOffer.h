#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vexaquz {

// The rules of the shop's tiles and duration boxes, apart from the screens so that they hold
// the same on the item tab, the duration popup and the confirmation.
class ShopOffer {
public:
    using Translate = std::function<std::string(std::string_view key)>;

    // Durations in days below 1 are permanent.
    static constexpr std::int32_t PERMANENT = -99;
    // The item tab always shows at least this many boxes (tiles or placeholders).
    static constexpr size_t MIN_BOXES = 3;

    struct Option {
        float price = 0;        // gold charged
        std::int32_t days = 0;  // below 1: permanent
    };

    // One option per duration that has a price (and per price that has a duration): the lists
    // of a catalogue entry may differ in length, and an option never borrows a missing half.
    static std::vector<Option> Options(const std::vector<float>& prices,
                                       const std::vector<std::int32_t>& days);

    // A duration box's text: "Permanent", "1 day", "7 days".
    static std::string DurationText(std::int32_t days, const Translate& translate);

    struct Badges {
        bool discount = false;
        bool hot = false;
        std::string discountText;  // "25%"
    };
    // The discount badge when the entry saves anything, else the hot badge when it is marked
    // hot; never both.
    static Badges BadgesFor(float saleOff, std::string_view isHot);

    // Placeholders after `entries` tiles.
    static size_t PlaceholderCount(size_t entries) { return entries < MIN_BOXES ? MIN_BOXES - entries : 0; }

    // A gold total of an answer (64-bit, signs and spaces refused); nothing when unreadable.
    static bool ParseGold(std::string_view text, std::int64_t& gold);
};

}  // namespace vexaquz
