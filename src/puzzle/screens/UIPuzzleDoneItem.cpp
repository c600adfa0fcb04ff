/*
 * Displays one solved puzzle, or a load-more button when the loaded entry is a none entry.
 * LoadDone stores the entry in dDone and switches the widgets between the two forms. Clicks on the
 * row button and on the load-more button both reach Tapped, which looks at the stored entry to
 * choose between onLoadMore and onOpen.
 */
#include "puzzle/screens/UIPuzzleDoneItem.h"

#include "common/NxCommon.h"
#include "puzzle/screens/PuzzleRankTable.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

UIPuzzleDoneItem::UIPuzzleDoneItem(NxSdk::NxUiContext& ui, std::string name)
    : NxPanel(std::move(name), T::Row()), ui_(ui) {
    SetSize({680, HEIGHT});
    auto& row = Add<NxSdk::NxButton>(ui, "btRow");
    row.SetStretch(true);
    NxSdk::NxPanelStyle clear;
    // Transparent fill and border let the row's own panel show through the button that covers it.
    clear.fillTop = clear.fillBottom = vx::Color{0, 0, 0, 0};
    clear.borderColor = vx::Color{0, 0, 0, 0};
    row.SetPanelStyle(clear);
    row.SetPressScale(1);
    btRow = &row;
    rowClick_ = row.AddClickListener([this] { Tapped(); });

    auto add = [&](const char* n, vx::Vec2 pos, vx::Vec2 size, float font) -> NxSdk::NxText& {
        auto& t = Add<NxSdk::NxText>(n);
        t.SetAnchor({0, 0});
        t.SetPivot({0, 0});
        t.SetPosition(pos);
        t.SetSize(size);
        t.SetFontSize(font);
        t.SetColor(T::INK);
        t.SetVAlign(vx::TextVAlign::Middle);
        t.SetRichText(false);
        // The texts lie over the row button, so they take no input and leave the taps to it.
        t.SetInputEnabled(false);
        return t;
    };
    txtName = &add("txtName", {28, 6}, {620, 48}, T::TEXT_BODY);
    txtMove = &add("txtMove", {28, 54}, {260, 42}, T::TEXT_SMALL);
    txtTime = &add("txtTime", {300, 54}, {340, 42}, T::TEXT_SMALL);
    auto& line = Add<NxSdk::NxPanel>("goLine", T::Round(T::GOLD_DARK, T::GOLD_DARK, 1));
    line.SetAnchor({0.5F, 1});
    line.SetSize({620, 2});
    line.SetPosition({0, -2});
    line.SetInputEnabled(false);
    goLine = &line;

    auto& more = Add<NxSdk::NxButton>(ui, "goBtReload");
    more.SetPanelStyle(T::ButtonSecondary());
    more.SetSize({420, 76});
    more.SetLabel(ui.Translate("LOAD_MORE"));
    more.Label().SetFontSize(T::TEXT_BUTTON);
    more.SetActive(false);
    goBtReload = &more;
    moreClick_ = more.AddClickListener([this] { Tapped(); });
}

void UIPuzzleDoneItem::LoadDone(const DPuzzleDoneItem& d) {
    // Stored first, since Tapped decides by dDone and hands it to onOpen. Both branches below set
    // the button, the line and all three texts, so a reused row keeps nothing from its previous
    // entry.
    dDone = d;
    if (d.IsNone()) {
        goBtReload->SetActive(true);
        goBtReload->SetLabel(ui_.Translate("LOAD_MORE"));
        goLine->SetActive(false);
        txtName->SetText("");
        txtMove->SetText("");
        txtTime->SetText("");
        return;
    }
    goBtReload->SetActive(false);
    goLine->SetActive(true);
    txtName->SetText(ui_.Translate("2_Puzzle/PZ_TITLENAME") + " " + d.id_data);
    // A time that can't be read as an integer is shown as zero.
    txtTime->SetText(
        ui_.Translate("TIME") + ": " +
        NxSdk::NxCommon::ConvertIntegerToTime(PuzzleRankTable::ReadInt(d.time_play).value_or(0)));
    txtMove->SetText(ui_.Translate("2_Puzzle/PZ_MOVES") + ": " + d.numberMoves);
}

void UIPuzzleDoneItem::Tapped() {
    if (IsLoadMore()) {
        ui_.PlaySound("buttonclick_1");
        if (onLoadMore) onLoadMore();
        return;
    }
    ui_.PlaySound("buttonclick_1");
    // Either callback may be unset; the tap then only plays its sound.
    if (onOpen) onOpen(dDone);
}

}  // namespace vexaquz
