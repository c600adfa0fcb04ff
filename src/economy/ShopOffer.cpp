/*
 * Turns raw catalogue values into what the shop shows and charges: price and duration pairs,
 * duration texts, badges and gold totals. The functions keep no state and work from their
 * arguments alone.
 */
#include "economy/ShopOffer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/JsonRecord.h"

namespace vexaquz {

std::vector<ShopOffer::Option> ShopOffer::Options(const std::vector<float>& prices,
                                                  const std::vector<std::int32_t>& days) {
    std::vector<Option> out;
    // Three prices and two durations give two options; the third price is dropped.
    const size_t n = std::min(prices.size(), days.size());
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back({prices[i], days[i]});
    return out;
}

namespace {
std::string Lower(std::string text) {
    // ASCII only: the other scripts have no case or keep it.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

std::string ShopOffer::DurationText(std::int32_t days, const Translate& translate) {
    if (days < 1) return translate("PERMANENT");
    return std::to_string(days) + " " + Lower(translate(days == 1 ? "DAY" : "DAYS"));
}

ShopOffer::Badges ShopOffer::BadgesFor(float saleOff, std::string_view isHot) {
    Badges b;
    // NaN and infinity cannot be rounded to a percentage, so they count as no discount and leave
    // the hot badge its chance. A value of 24.6 reads "25%".
    if (std::isfinite(saleOff) && saleOff > 0) {
        b.discount = true;
        b.discountText = std::to_string(static_cast<long long>(std::lround(saleOff))) + "%";
    } else {
        b.hot = isHot == "1";
    }
    return b;
}

// On unreadable text the result is false and gold keeps its earlier value.
bool ShopOffer::ParseGold(std::string_view text, std::int64_t& gold) {
    auto parsed = vx::ParseIntegerText<std::int64_t>(text);
    if (!parsed) return false;
    gold = *parsed;
    return true;
}

}  // namespace vexaquz
