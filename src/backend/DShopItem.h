#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/StoreEnums.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

// One entry of the shop catalogue (payload of "shopList" is a list of them). Prices and
// durations may hold several options joined by "|", one per duration.
struct DShopItem {
    std::string shopid;  // key used in reward strings
    std::string produc_name;
    std::string name;
    std::string product_type_id;  // product type as a decimal number
    std::string price;
    std::string real_price;  // price actually charged
    std::string img_id;
    std::string status;
    std::string is_buy;
    std::string is_expire;
    std::string is_hot;
    std::string note;         // packages: the reward string that buying grants
    std::string time_expire;  // days, or several joined by "|"; empty means "0"

    // Not in JSON: parsed forms, built on first use.
    std::vector<float> prices;
    std::vector<float> real_prices;

    std::int32_t GetProductType() const;
    bool IsProductType(ProductType type) const;
    const std::vector<float>& GetPrices();
    const std::vector<float>& GetRealPrices();
    std::vector<std::int32_t> GetTimeExpires() const;
    // Percentage saved on option `index`; -1 when either price list lacks it.
    float SaleOffById(int index) const;
    // Percentage saved on the last option when above 0; -1 otherwise or before prices are built.
    float SaleOff() const;
    std::string GetNameKey() const;
};

VX_JSON_RECORD(DShopItem, shopid, produc_name, name, product_type_id, price, real_price, img_id, status,
               is_buy, is_expire, is_hot, note, time_expire)

}  // namespace vexaquz
