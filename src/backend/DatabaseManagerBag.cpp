// The player store's bag and shop catalogue: default items, adding and counting items, reward
// strings, and the lookups the screens use.
#include <algorithm>
#include <limits>

#include "backend/DatabaseManager.h"
#include "common/NxCommon.h"
#include "runtime/Log.h"

namespace vexaquz {
namespace {

using NxSdk::NxCommon;

constexpr const char* TAG = "store";
// AddUserItem puts this in front of a card id that does not contain it, so abc is stored and
// looked up as quz.vexa.abc.
constexpr const char* CARD_PREFIX = "quz.vexa.";

// Parts between separators, empty ones kept ("a,,b" gives three).
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The parts are views into the caller's text, so that text must outlive them. Empty text gives
    // one empty part, so parts[0] can be read without a check.
    std::vector<std::string_view> parts;
    while (true) {
        size_t at = text.find(separator);
        // With no separator left, at is npos and substr takes the whole remainder, so the last
        // part is stored before the loop ends.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bag

void DatabaseManager::SetUserItem(const DBagList& dbagList) {
    const LocalTime now = LocalNow();
    // A bag whose server time does not read keeps the store's server now, moved on by the local
    // time since, instead of dropping back to the epoch.
    DateTime serverNow = dbagList.timeServer;
    if (_items.timeServer != DateTime{}) {
        _items.UpdateServerTime(now);
        serverNow = _items.timeServer;
    }
    _items = dbagList;
    _items.timeServer = serverNow;
    _items.LoadData(now);
    // All four lists are built before the first insert, and the defaults land behind the bag's own
    // items. Lookups that return the first match therefore prefer an item from the bag over a
    // default with the same id.
    for (const auto& defaults :
         {GetBoardDefaults(), GetAvatarDefaults(), GetBorderDefaults(), GetBackgroundDefaults()})
        _items.data.insert(_items.data.end(), defaults.begin(), defaults.end());
}

DateTime DatabaseManager::UpdateServerTime() {
    _items.UpdateServerTime(LocalNow());
    return _items.timeServer;
}

// Turns configured image ids into items flagged isDefault without changing the bag; SetUserItem
// appends them. The bag's own items must already be in _items, because an active one decides
// whether a default board or background may be in use.
std::vector<DBagItem> DatabaseManager::BuildDefaults(const std::vector<std::string>& imgIds,
                                                     ProductType type) const {
    // With no player cache loaded, the choice of board and background comes from the values a new
    // SUserCache starts with.
    const SUserCache fallback;
    const SUserCache& cache = _userCache ? *_userCache : fallback;
    // Defaults are left out of this test, so a default already in the bag and active does not
    // switch off the ones being built.
    bool boughtInUse = std::any_of(_items.data.begin(), _items.data.end(), [&](const DBagItem& item) {
        return !item.isDefault && item.productType == ToInt(type) && item.IsActive();
    });
    const std::string label = Translate("5_Shops/BORDER_DEFAULT");

    std::vector<DBagItem> items;
    int n = 0;
    for (const std::string& imgId : imgIds) {
        DBagItem item;
        item.img_id = imgId;
        item.product_type_id = std::to_string(ToInt(type));
        item.productType = ToInt(type);
        item.product_type = std::string(ToName(type));
        // Numbers start at 1 and follow the configured order: the third id gets the label followed
        // by 3. Reordering the configuration therefore renames the defaults.
        item.produc_name = label + " " + std::to_string(++n);
        item.isDefault = true;
        bool active = false;
        switch (type) {
            case ProductType::BOARD:
                // While a bought board is active each default gets "0", even the one the cache
                // still names; otherwise the cached id is the one marked.
                active = !boughtInUse && imgId == cache.board;
                break;
            case ProductType::BACKGROUND:
                active = !boughtInUse && imgId == cache.background;
                break;
            case ProductType::AVATAR:
                // Avatars and borders follow the account record alone, so boughtInUse plays no
                // part for them.
                active = imgId == _user.avatar;
                break;
            case ProductType::BORDER:
                active = imgId == _user.border;
                break;
            default:
                break;
        }
        item.active = active ? "1" : "0";
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<DBagItem> DatabaseManager::GetBoardDefaults() const {
    return BuildDefaults(_gameConfig.defaultBoards, ProductType::BOARD);
}
std::vector<DBagItem> DatabaseManager::GetAvatarDefaults() const {
    return BuildDefaults(_gameConfig.defaultAvatars, ProductType::AVATAR);
}
std::vector<DBagItem> DatabaseManager::GetBorderDefaults() const {
    return BuildDefaults(_gameConfig.defaultBorders, ProductType::BORDER);
}
std::vector<DBagItem> DatabaseManager::GetBackgroundDefaults() const {
    return BuildDefaults(_gameConfig.defaultBachgrounds, ProductType::BACKGROUND);
}

// Fills what all new items share and leaves them not in use. The caller must still set time_expire
// and is_expire, whose content depends on the product type. Without a catalogue entry shopid stays
// empty.
DBagItem DatabaseManager::NewBagItem(ProductType type, const std::string& imgId,
                                     const DShopItem* shop) const {
    DBagItem item;
    item.userid = _user.userid;
    item.shopid = shop ? shop->shopid : std::string();
    item.active = "0";
    item.product_type = std::string(ToName(type));
    item.product_type_id = std::to_string(ToInt(type));
    item.productType = ToInt(type);
    item.img_id = imgId;
    return item;
}

// For PUZZLE items day is an amount to add and time_expire holds the count. For other types day is
// a number of days and time_expire holds a date, or "0" for an item that does not run out; zero or
// negative days give that "0".
void DatabaseManager::AddUserItem(ProductType type, std::string imgId, std::int64_t day,
                                  const DShopItem* dShopItem) {
    if (type == ProductType::CARD && !NxCommon::Contains(imgId, CARD_PREFIX)) imgId = CARD_PREFIX + imgId;

    // This lookup compares the whole id, so it has to follow the prefix step above; otherwise a
    // card given without its prefix would be added a second time.
    if (DBagItem* owned = GetBagItem(type, imgId)) {
        if (type == ProductType::PUZZLE) {
            // Counts saturate instead of wrapping: a huge reward cannot turn into a debt.
            std::int64_t count = std::clamp<std::int64_t>(
                std::int64_t{owned->GetNumber()} + std::clamp<std::int64_t>(day, INT32_MIN, INT32_MAX), 0,
                std::numeric_limits<std::int32_t>::max());
            // A negative day takes away but stops at zero: owning 5 and adding -8 stores "0",
            // while adding 3 stores "8".
            owned->time_expire = std::to_string(count);
        } else if (day <= 0) {
            owned->time_expire = "0";
        } else {
            _items.UpdateServerTime(LocalNow());
            // The new date is counted from server now, whatever expiry the item had before.
            owned->time_expire = FormatDateTime(AddDays(_items.timeServer, day));
        }
        return;
    }

    _items.UpdateServerTime(LocalNow());
    // An entry passed in spares the catalogue search. Both ways may end in null, which NewBagItem
    // accepts.
    const DShopItem* shop = dShopItem ? dShopItem : GetShopItemByImgId(type, imgId);
    DBagItem item = NewBagItem(type, imgId, shop);
    if (type == ProductType::PUZZLE) {
        item.time_expire =
            std::to_string(std::clamp<std::int64_t>(day, 0, std::numeric_limits<std::int32_t>::max()));
        item.is_expire = "0";
    } else if (day <= 0) {
        item.time_expire = "0";
        item.is_expire = "0";
    } else {
        item.time_expire = FormatDateTime(AddDays(_items.timeServer, day));
        item.is_expire = "1";
    }
    _items.data.push_back(std::move(item));
}

// Sets the count outright, where AddUserItem adds to it. The owned item is found by part of its id
// but the catalogue entry by the full id, and if neither exists nothing changes.
void DatabaseManager::ReplateUserNunberItem(ProductType ptype, const std::string& imgId, std::int64_t num) {
    // Out-of-range counts are cut to what a 32-bit count can hold: -3 is stored as "0" and
    // 5000000000 as "2147483647".
    std::string count =
        std::to_string(std::clamp<std::int64_t>(num, 0, std::numeric_limits<std::int32_t>::max()));
    if (DBagItem* owned = GetBagItemContain(ptype, imgId)) {
        owned->time_expire = count;
        return;
    }
    const DShopItem* shop = GetShopItemByImgId(ptype, imgId);
    if (!shop) return;
    DBagItem item = NewBagItem(ptype, imgId, shop);
    item.time_expire = count;
    item.is_expire = "0";
    _items.data.push_back(std::move(item));
}

// Reads comma-separated entries, either shop id and amount joined by a dash or a bare gold amount.
// "12-3,500" adds item 12 with amount 3 to the bag and reports 500 gold. Gold is only reported in
// the result; no balance changes here.
std::vector<DRewardItem> DatabaseManager::AddUserItemFromReward(std::string_view items) {
    std::vector<DRewardItem> result;
    bool energyChanged = false;
    for (std::string_view raw : Split(items, ',')) {
        const std::string entry = NxCommon::Trim(raw);
        if (entry.empty()) continue;  // a stray comma grants nothing

        if (NxCommon::Contains(entry, "-")) {
            // The dash found above guarantees at least two parts, so parts[1] exists. A second
            // dash is a separator too: "12--3" has an empty amount and ends the reading.
            std::vector<std::string_view> parts = Split(entry, '-');
            DShopItem* shop = GetShopItemsById(NxCommon::Trim(parts[0]));
            // An id the catalogue does not hold skips just this entry, before its amount is looked
            // at; later entries still count.
            if (!shop) continue;
            const std::string amountText = NxCommon::Trim(parts[1]);
            auto amount = vx::ParseIntegerText<std::int32_t>(amountText);
            if (!amount) {
                // Entries before this one stay applied; the rest of the string is not trusted.
                vx::LogWarning(TAG, "reward entry with an amount that is not a whole number; rest ignored");
                break;
            }
            DRewardItem reward;
            reward.id = shop->shopid;
            reward.shopid = shop->shopid;
            reward.time_expire = amountText;
            reward.produc_name = shop->produc_name;
            reward.img_id = shop->img_id;
            reward.productType = shop->GetProductType();
            result.push_back(reward);

            // Copy: AddUserItem may look the catalogue up again, and the entry must not change.
            const DShopItem shopEntry = *shop;
            auto type = ProductTypeFromInt(shopEntry.GetProductType());
            if (!type) {
                vx::LogWarning(
                    TAG, "reward names a shop item of unknown product type " + shopEntry.product_type_id);
                continue;
            }
            // The amount is a count for puzzle items and days for the rest, so an amount of 0 on a
            // dated item grants it without an end.
            AddUserItem(*type, shopEntry.img_id, *amount, &shopEntry);
            if (*type == ProductType::PUZZLE && shopEntry.img_id == ShopImgID::PUZZLE_ENERGINE)
                energyChanged = true;
        } else {
            DRewardItem gold;
            gold.img_id = "gold3";
            gold.time_expire = "0";
            gold.productType = ToInt(ProductType::GOLD);
            gold.produc_name = Translate("GOLD");
            // Text that is not a whole number is reported as 0 gold and does not stop the loop.
            gold.value = std::to_string(vx::IntegerTextOr<std::int64_t>(entry, 0));
            result.push_back(std::move(gold));
        }
    }
    // Raised once after the loop, so listeners see the bag with all entries applied, also when a
    // bad amount ended the loop early.
    if (energyChanged) OnPuzzleCountersChanged.Emit();
    return result;
}

DBagItem* DatabaseManager::GetBagItem(ProductType type, std::string_view imgId) {
    for (DBagItem& item : _items.data)
        if (item.productType == ToInt(type) && item.img_id == imgId) return &item;
    return nullptr;
}

// Matches when imgId occurs anywhere in the stored id, and the first such item in bag order wins,
// so a short fragment can hit a different item than intended.
DBagItem* DatabaseManager::GetBagItemContain(ProductType type, std::string_view imgId) {
    for (DBagItem& item : _items.data)
        if (item.productType == ToInt(type) && NxCommon::Contains(item.img_id, imgId)) return &item;
    return nullptr;
}

std::vector<DBagItem*> DatabaseManager::GetBagItemByType(ProductType type) {
    std::vector<DBagItem*> found;
    for (DBagItem& item : _items.data)
        if (item.productType == ToInt(type)) found.push_back(&item);
    // Sorts the pointers and leaves the bag in its order. Ids compare as text, so item10 comes
    // before item2; equal ids keep their bag order.
    std::stable_sort(found.begin(), found.end(),
                     [](const DBagItem* a, const DBagItem* b) { return a->img_id < b->img_id; });
    return found;
}

// Filters the sorted list, so the result keeps the order by image id.
std::vector<DBagItem*> DatabaseManager::GetBagItemUsedByType(ProductType type) {
    std::vector<DBagItem*> found = GetBagItemByType(type);
    std::erase_if(found, [](const DBagItem* item) { return !item->IsActive(); });
    return found;
}

// An empty time_expire counts as forever just like the "0" that AddUserItem writes for an item
// without an end.
bool DatabaseManager::CheckShopBuyedForever(std::string_view img_id, ProductType type) const {
    return std::any_of(_items.data.begin(), _items.data.end(), [&](const DBagItem& item) {
        return item.productType == ToInt(type) && item.img_id == img_id &&
               (item.time_expire.empty() || item.time_expire == "0");
    });
}

// The first active board in bag order wins; the cached choice is used only when none is active,
// and the SUserCache default when there is no cache either.
std::string DatabaseManager::GetBoardUsing() const {
    for (const DBagItem& item : _items.data)
        if (item.productType == ToInt(ProductType::BOARD) && item.IsActive()) return item.img_id;
    return _userCache ? _userCache->board : SUserCache{}.board;
}

std::string DatabaseManager::GetBackgroundUsing() const {
    for (const DBagItem& item : _items.data)
        if (item.productType == ToInt(ProductType::BACKGROUND) && item.IsActive()) return item.img_id;
    return _userCache ? _userCache->background : SUserCache{}.background;
}

// ---------------------------------------------------------------------------------------------
// Shop

void DatabaseManager::SetShopItems(std::vector<DShopItem> sItems) {
    _shopItems = std::move(sItems);
}

std::vector<DShopItem*> DatabaseManager::GetShopItemsByType(ProductType type) {
    std::vector<DShopItem*> found;
    // Before a catalogue has been set the lookups find nothing, the same answer as for an empty
    // one.
    if (!_shopItems) return found;
    for (DShopItem& item : *_shopItems)
        if (item.IsProductType(type)) found.push_back(&item);
    return found;
}

DShopItem* DatabaseManager::GetShopItemByImgId(ProductType type, std::string_view imgId) {
    if (!_shopItems) return nullptr;
    for (DShopItem& item : *_shopItems)
        if (item.IsProductType(type) && item.img_id == imgId) return &item;
    return nullptr;
}

// Searches across all product types, which is why reward entries need only the shop id.
DShopItem* DatabaseManager::GetShopItemsById(std::string_view id) {
    if (!_shopItems) return nullptr;
    for (DShopItem& item : *_shopItems)
        if (item.shopid == id) return &item;
    return nullptr;
}

}  // namespace vexaquz
