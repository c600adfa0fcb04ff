/*
 * Builds a ranking row once and refills it on every LoadRank, so the same object can serve one
 * player after another. The constructor places the picture and the rank number on the same spot,
 * and LoadRank lets only one of them show. Rank text, name colour and number parsing come from
 * PuzzleRankTable, the picture from AssetManager.
 */
#include "puzzle/screens/UIPuzzleRankItem.h"

#include "assets/AssetManager.h"
#include "common/NxCommon.h"
#include "puzzle/screens/PuzzleRankTable.h"
#include "runtime/ImageNode.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

namespace {
NxSdk::NxText& AddLine(vx::Node& parent, const char* name, vx::Vec2 pos, vx::Vec2 size, float font) {
    auto& t = parent.Add<NxSdk::NxText>(name);
    t.SetAnchor({0, 0});
    t.SetPivot({0, 0});
    t.SetPosition(pos);
    t.SetSize(size);
    t.SetFontSize(font);
    t.SetColor(T::INK);
    t.SetVAlign(vx::TextVAlign::Middle);
    // Names are shown literally, without markup being interpreted.
    t.SetRichText(false);
    return t;
}
}  // namespace

UIPuzzleRankItem::UIPuzzleRankItem(NxSdk::NxUiContext& ui, std::string name)
    : NxPanel(std::move(name), T::Row()), ui_(ui) {
    SetSize({680, HEIGHT});
    auto& img = Add<vx::ImageNode>("imgRank");
    img.SetAnchor({0, 0.5F});
    img.SetPosition({64, 0});
    img.SetSize({76, 76});
    img.SetPreserveAspect(true);
    img.SetActive(false);
    imgRank = &img;
    // The box runs from 16 to 112, so its centred text sits around x = 64, where the picture is
    // placed.
    txtRank = &AddLine(*this, "txtRank", {16, 18}, {96, 76}, T::TEXT_TITLE);
    txtRank->SetAlign(vx::TextAlign::Center);
    txtName = &AddLine(*this, "txtName", {128, 8}, {420, 48}, T::TEXT_BODY);
    txtVip = &AddLine(*this, "txtVip", {560, 8}, {100, 48}, T::TEXT_SMALL);
    txtVip->SetColor(T::GOLD_DARK);
    txtVip->SetText("VIP");
    txtPuzzleNumber = &AddLine(*this, "txtPuzzleNumber", {128, 58}, {250, 44}, T::TEXT_SMALL);
    txtPuzzleTime = &AddLine(*this, "txtPuzzleTime", {390, 58}, {280, 44}, T::TEXT_SMALL);
}

void UIPuzzleRankItem::LoadRank(const DPuzzleRankItem& d, bool own) {
    dRankItem = d;
    txtRank->SetText(PuzzleRankTable::RankText(d.index));
    const auto* assets = NxSdk::AssetManager::Instance();
    // A negative index is never looked up. That case, a missing AssetManager and a rank without an
    // icon all give an empty sprite, which leaves the number visible.
    const NxSdk::NxSprite sprite = assets && d.index >= 0 ? assets->GetRankIcon(d.index) : NxSdk::NxSprite{};
    if (sprite) {
        imgRank->SetTexture(sprite.texture);
        imgRank->SetSource(sprite.source);
        imgRank->SetActive(true);
        txtRank->SetText("");
    } else {
        imgRank->SetActive(false);
    }
    txtPuzzleNumber->SetText(d.the.empty() ? std::string()
                                           : ui_.Translate("2_Puzzle/PZ_DONE_NUMBER") + ": " + d.the);
    // An empty time leaves the field blank, while one that is present but unreadable shows as
    // zero.
    txtPuzzleTime->SetText(
        d.totat_time.empty()
            ? std::string()
            : ui_.Translate("TIME") + ": " +
                  NxSdk::NxCommon::ConvertIntegerToTime(PuzzleRankTable::ReadInt(d.totat_time).value_or(0)));
    txtName->SetText(d.display_name);
    txtName->SetColor(PuzzleRankTable::NameColor(own));
    // Set on every load, as the previous player in this row may have differed.
    txtVip->SetActive(d.IsVip());
}

}  // namespace vexaquz
