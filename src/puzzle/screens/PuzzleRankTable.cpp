/*
 * Stateless helpers that prepare ranking data for display: finding or building the player's row,
 * numbering rows, and turning texts and colours into usable values. Row indexes count from 0
 * throughout, and -1 means no position.
 */
#include "puzzle/screens/PuzzleRankTable.h"

#include <charconv>

#include "assets/AssetStaticManager.h"
#include "backend/DUserInfo.h"

namespace vexaquz {

std::optional<size_t> PuzzleRankTable::FindOwn(const DPuzzleRank& rank, const std::string& userid) {
    if (userid.empty()) return std::nullopt;
    for (size_t i = 0; i < rank.list_rank.size(); ++i)
        if (rank.list_rank[i].userid == userid) return i;
    return std::nullopt;
}

DPuzzleRankItem PuzzleRankTable::OwnRow(const DPuzzleRankMe& me, const DUserInfo& user) {
    DPuzzleRankItem row;
    row.userid = user.userid;
    row.the = std::to_string(me.sothe);
    row.totat_time = std::to_string(me.total_time);
    row.display_name = user.display_name;
    row.avatar = user.avatar;
    row.border = user.border;
    row.gold_money = std::to_string(user.gold_money);
    row.user_vip = user.user_vip;
    // An stt of 5 is stored as index 4, which RankText prints as "5" again.
    row.index = me.HasPosition() ? me.stt - 1 : -1;
    return row;
}

std::string PuzzleRankTable::RankText(int index) {
    return index < 0 ? std::string("--") : std::to_string(index + 1);
}

void PuzzleRankTable::Number(DPuzzleRank& rank) {
    for (size_t i = 0; i < rank.list_rank.size(); ++i)
        rank.list_rank[i].index = static_cast<std::int32_t>(i);
}

std::optional<int> PuzzleRankTable::ReadInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The ptr check rejects trailing characters, as in "37x"; a number too large for int fails
    // through ec.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

vx::Color PuzzleRankTable::NameColor(bool own) {
    const auto* assets = NxSdk::AssetStaticManager::Instance();
    const size_t i = own ? 3 : 2;
    if (assets && assets->cBgRanks.size() > i) {
        const NxSdk::NxColor& c = assets->cBgRanks[i];
        auto ch = [](float v) {
            // Clamps to 0..1 before scaling, so the cast cannot wrap; adding 0.5 rounds, and 0.5
            // becomes 128.
            return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5F);
        };
        return vx::Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
    }
    return own ? vx::Color::Hex(0xC8372A) : vx::Color::Hex(0x3B2314);
}

}  // namespace vexaquz
