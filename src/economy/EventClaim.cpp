/*
 * Turns a claim answer into stored gold, stored items and a reward popup. Apply parses the answer,
 * sets the balance, then has RewardList build the list that the store turns into rewards.
 */
#include "economy/EventClaim.h"

#include "backend/DatabaseManager.h"
#include "common/NxCommon.h"
#include "economy/LReward.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "ui_kit/NxLayerController.h"

namespace vexaquz {

namespace {

constexpr const char* TAG = "economy";

bool HasEntry(std::string_view list, std::string_view entry) {
    size_t pos = 0;
    // The bound includes size() so that the last entry, with no comma after it, is compared too;
    // pos then becomes size() + 1 and ends the loop.
    while (pos <= list.size()) {
        const size_t comma = std::min(list.find(',', pos), list.size());
        if (NxSdk::NxCommon::Trim(list.substr(pos, comma - pos)) == entry) return true;
        pos = comma + 1;
    }
    return false;
}

}  // namespace

std::string EventClaim::RewardList(const DPaymentDone& payment) {
    std::string list = NxSdk::NxCommon::Trim(payment.list_item);
    const std::string add = NxSdk::NxCommon::Trim(payment.money_add);
    const auto gold = vx::ParseIntegerText<std::int64_t>(add);
    // Entries are compared as text: "7, 500" with "500" stays as it is, while "7" becomes "7,500".
    if (!gold || *gold <= 0 || HasEntry(list, add)) return list;
    return list.empty() ? add : list + "," + add;
}

std::optional<std::vector<DRewardItem>> EventClaim::Apply(std::string_view data, DatabaseManager& store,
                                                          NxSdk::NxLayerController* layers) {
    auto payment = vx::ParseRecord<DPaymentDone>(data);
    if (!payment) {
        vx::LogWarning(TAG, "unreadable claim answer: " + payment.error);
        return std::nullopt;
    }
    if (auto money = vx::ParseIntegerText<std::int64_t>(NxSdk::NxCommon::Trim(payment->money));
        money && *money > 0)
        store.UpdateUserGold(*money);
    const std::string list = RewardList(*payment);
    std::vector<DRewardItem> rewards;
    if (!list.empty()) rewards = store.AddUserItemFromReward(list);
    // Without a layer controller the rewards are still stored and returned, just not shown.
    if (!rewards.empty() && layers) {
        if (auto* popup = layers->ShowLayer<LReward>(LReward::KEY)) popup->Init(rewards, "");
    }
    return rewards;
}

}  // namespace vexaquz
