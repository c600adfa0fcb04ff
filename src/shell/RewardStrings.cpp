/*
 * Turns reward strings into records that a screen can show. A list is cut at its commas and each
 * piece is read on its own: a "-" makes it a shop entry filled from the store's catalogue,
 * otherwise a whole number becomes gold with a picture chosen by amount. Pieces that cannot be
 * read keep an empty position, so results line up with the input.
 */
#include "shell/RewardStrings.h"

#include <array>
#include <utility>

#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "backend/StoreEnums.h"
#include "common/NxCommon.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

namespace {

using NxSdk::NxCommon;

constexpr const char* DEFAULT_GOLD_IMAGE = "gold3";

// Lower bound of each picture, highest first.
constexpr std::array<std::pair<std::int64_t, const char*>, 6> GOLD_IMAGES = {{
    {1500000, "gold6"},
    {800000, "gold5"},
    {500000, "gold4"},
    {250000, "gold3"},
    {110000, "gold2"},
    {30000, "gold1"},
}};

// Gives one part more than there are separators, so "1,,2" has an empty middle part and an empty
// text gives one empty part. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> SplitOn(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        size_t at = text.find(sep);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

std::vector<std::optional<DRewardItem>> RewardStrings::GetRewardsFromString(std::string_view items,
                                                                            DatabaseManager* store) {
    std::vector<std::optional<DRewardItem>> rewards;
    for (std::string_view piece : SplitOn(items, ','))
        rewards.push_back(GetRewardFromString(piece, store));
    return rewards;
}

std::vector<std::optional<DRewardItem>> RewardStrings::GetRewardsFromString(std::string_view items) {
    return GetRewardsFromString(items, DatabaseManager::Instance());
}

std::optional<DRewardItem> RewardStrings::GetRewardFromString(std::string_view strItem,
                                                              DatabaseManager* store) {
    // The trimmed copy stays in a named local because the parts split from it below are views into
    // it.
    const std::string entry = NxCommon::Trim(strItem);
    if (entry.empty()) return std::nullopt;

    // Any "-" selects the shop branch, a leading one too: "-500" is looked up under an empty shop
    // id and never read as negative gold.
    if (entry.find('-') != std::string::npos) {
        std::vector<std::string_view> parts = SplitOn(entry, '-');
        DShopItem* shop = store ? store->GetShopItemsById(NxCommon::Trim(parts[0])) : nullptr;
        if (!shop) return std::nullopt;
        DRewardItem reward;
        reward.id = shop->shopid;
        reward.shopid = shop->shopid;
        // parts[1] exists because a "-" was found. "1-7" gives shop id "1" and the text "7" here;
        // in "1-7-9" the "9" is ignored.
        reward.time_expire = NxCommon::Trim(parts[1]);
        reward.produc_name = shop->produc_name;
        reward.img_id = shop->img_id;
        reward.productType = shop->GetProductType();
        return reward;
    }

    // A bare amount that is not a number would show as gold it is not.
    if (!vx::ParseIntegerText<std::int64_t>(entry)) return std::nullopt;
    return GetRewardGold(entry, GetRewardGoldImage(std::string_view(entry)));
}

std::optional<DRewardItem> RewardStrings::GetRewardFromString(std::string_view strItem) {
    return GetRewardFromString(strItem, DatabaseManager::Instance());
}

DRewardItem RewardStrings::GetRewardGold(std::string_view gold, std::string_view imgId) {
    DRewardItem reward;
    reward.img_id = imgId.empty() ? std::string(DEFAULT_GOLD_IMAGE) : std::string(imgId);
    reward.time_expire = std::string(1, '0');  // not = "0": GCC 12 warns falsely (-Wrestrict) there
    reward.productType = ToInt(ProductType::GOLD);
    reward.produc_name = NxSdk::NxLanguage::GetLanguageTranslation("GOLD");
    // The amount is stored as the text it came in; nothing here checks that it is a number.
    reward.value = std::string(gold);
    return reward;
}

std::string RewardStrings::GetRewardGoldImage(std::int64_t gold) {
    // The first bound reached wins, which relies on the table running from high to low: 300000
    // passes 250000 and gives "gold3". Anything under the last bound, negative amounts included,
    // falls through.
    for (const auto& [from, image] : GOLD_IMAGES)
        if (gold >= from) return image;
    return "goldFree";
}

std::string RewardStrings::GetRewardGoldImage(std::string_view gold) {
    std::optional<std::int64_t> amount = vx::ParseIntegerText<std::int64_t>(NxCommon::Trim(gold));
    return amount ? GetRewardGoldImage(*amount) : std::string(DEFAULT_GOLD_IMAGE);
}

}  // namespace vexaquz
