/*
 * Parses the catalogue's text fields into prices, durations, discounts and name keys. Options
 * joined by "|" are matched by position, so the split keeps empty pieces, and unreadable ones
 * become 0 instead of being dropped. The discounts read the lists that GetPrices and GetRealPrices
 * fill, so both must be called first; GetTimeExpires parses afresh on each call.
 */
#include "backend/DShopItem.h"

#include <charconv>
#include <cmath>

#include "common/NxCommon.h"

namespace vexaquz {
namespace {

using NxSdk::NxCommon;

// The options of a "|"-joined text; a text without "|" is one option.
std::vector<std::string_view> SplitOptions(std::string_view text) {
    // Empty text yields one empty piece and "10||30" yields three. The views point into the
    // caller's text, which must outlive them.
    std::vector<std::string_view> parts;
    while (true) {
        size_t bar = text.find('|');
        parts.push_back(text.substr(0, bar));
        if (bar == std::string_view::npos) return parts;
        text.remove_prefix(bar + 1);
    }
}

// A price piece as a float, always with "." as the decimal point; 0 when it does not parse.
float ParsePrice(std::string_view text) {
    const std::string trimmed = NxCommon::Trim(text);
    std::string_view piece = trimmed;
    // from_chars rejects a leading plus sign, yet accepts "inf" and "nan", hence the finite check
    // below.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size() || !std::isfinite(value)) return 0;
    return value;
}

void BuildPrices(const std::string& text, std::vector<float>& out) {
    out.clear();
    for (std::string_view piece : SplitOptions(text))
        out.push_back(ParsePrice(piece));
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string RemoveAll(std::string s, std::string_view what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
    return s;
}

}  // namespace

std::int32_t DShopItem::GetProductType() const {
    return vx::IntegerTextOr<std::int32_t>(product_type_id, 0);
}

bool DShopItem::IsProductType(ProductType type) const {
    if (product_type_id != std::to_string(ToInt(type)) || img_id.empty()) return false;
    // This marker wins over the exclusions below, even when the id also holds "vip" or "event".
    if (img_id.find("olvaren.") != std::string::npos) return true;
    return img_id.find("vip") == std::string::npos && img_id.find("event") == std::string::npos;
}

const std::vector<float>& DShopItem::GetPrices() {
    // A built list has at least one entry, so an empty one means not built yet; later changes to
    // the price text are not picked up.
    if (prices.empty()) BuildPrices(price, prices);
    return prices;
}

const std::vector<float>& DShopItem::GetRealPrices() {
    if (real_prices.empty()) BuildPrices(real_price, real_prices);
    return real_prices;
}

std::vector<std::int32_t> DShopItem::GetTimeExpires() const {
    std::vector<std::int32_t> days;
    for (std::string_view piece : SplitOptions(time_expire.empty() ? std::string_view("0") : time_expire))
        days.push_back(vx::IntegerTextOr<std::int32_t>(piece, 0));
    return days;
}

float DShopItem::SaleOffById(int index) const {
    if (index < 0 || prices.size() < static_cast<size_t>(index) + 1 ||
        real_prices.size() < static_cast<size_t>(index) + 1)
        return -1;
    float list = prices[static_cast<size_t>(index)];
    // A free list price has no meaningful discount (and would divide by zero).
    if (list == 0) return -1;
    // With prices 100 and 200 against real prices 80 and 150, index 1 gives (200 - 150) / 200 *
    // 100 = 25.
    return (list - real_prices[static_cast<size_t>(index)]) / list * 100.0f;
}

float DShopItem::SaleOff() const {
    if (prices.empty()) return -1;
    float value = SaleOffById(static_cast<int>(prices.size()) - 1);
    // Also turns a real price equal to or above the list price, a result of 0 or less, into -1.
    return value > 0 ? value : -1;
}

std::string DShopItem::GetNameKey() const {
    switch (GetProductType()) {
        case 1:
            return "GOLD";
        case 2:
            return "5_Shops/BOARD_" + Upper(img_id);
        case 3:
            return "5_Shops/AVATAR_" + Upper(img_id);
        case 4:
            return "5_Shops/BORDER_" + Upper(img_id);
        case 5:
            return "5_Shops/BACKGROUND_" + Upper(img_id);
        case 7:
            // The marker is lower case, so it is removed before upper-casing: "quz.vexa.a1"
            // becomes "5_Shops/CARD_A1".
            return "5_Shops/CARD_" + Upper(RemoveAll(img_id, "quz.vexa."));
        case 9:
            return "5_Shops/PACKAGE_" + Upper(RemoveAll(img_id, "quz.vexa."));
        default:
            return Upper(img_id);
    }
}

}  // namespace vexaquz
