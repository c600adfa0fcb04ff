/*
 * Builds a fixed set of rank rows once and refills them from one stored answer. ShowLayer hands
 * the puzzle screen's answer to Init, which resets the tab and draws; SwitchTab redraws the same
 * data by the other measure. Both end in Show, where the static Fill turns the data into plain
 * text lines that are then written to the nodes by index. Fill touches no nodes. The vectors of
 * badges, names and values must keep the same length and order, since one index addresses a whole
 * row.
 */
#include "puzzle/screens/LPuzzleRank.h"

#include "backend/DatabaseManager.h"
#include "common/NxCommon.h"
#include "puzzle/screens/LGamePuzzle.h"
#include "puzzle/screens/PuzzleRankTable.h"
#include "shell/DialogParts.h"
#include "ui_kit/NxBlocker.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxButtonSlide.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;

namespace {
constexpr float CARD_W = 660;
constexpr float ROW_H = 56;
constexpr float ROWS_TOP = 220;

// Relies on ReadInt taking the whole text, so "75s" or an empty text gives "--" rather than a time
// made from its leading digits.
std::string TimeText(const std::string& seconds) {
    const auto n = PuzzleRankTable::ReadInt(seconds);
    return n ? NxSdk::NxCommon::ConvertIntegerToTime(*n) : std::string("--");
}
std::string MovesText(const std::string& moves) {
    const auto n = PuzzleRankTable::ReadInt(moves);
    return n ? std::to_string(*n) : std::string("--");
}

// Anchor and pivot are both at the top centre, so pos.x is the offset of the box's middle from the
// card's centre line and pos.y the distance down from its top.
NxSdk::NxText& Text(vx::Node& parent, const std::string& name, vx::Vec2 pos, vx::Vec2 size,
                    vx::TextAlign align) {
    auto& t = parent.Add<NxSdk::NxText>(name);
    t.SetAnchor({0.5F, 0});
    t.SetPivot({0.5F, 0});
    t.SetPosition(pos);
    t.SetSize(size);
    t.SetFontSize(T::TEXT_BODY - 2);
    t.SetColor(T::INK);
    t.SetAlign(align);
    t.SetVAlign(vx::TextVAlign::Middle);
    // Player names end up in these texts, so markup inside a name must not be interpreted.
    t.SetRichText(false);
    return t;
}
}  // namespace

// Returns one line per requested row even for a short list. Places past its end stay default lines
// with empty texts, which is how Show wipes what the previous tab left there.
LPuzzleRank::Lines LPuzzleRank::Fill(const DPuzzleRankThe& rank, int tab, const std::string& userid,
                                     const std::string& displayName, int rows) {
    const std::vector<DPuzzleDoneItem>& list = tab == TAB_TIME ? rank.top_time : rank.top_movers;
    Lines out;
    bool ownListed = false;
    for (int i = 0; i < rows; ++i) {
        Line line;
        if (size_t(i) < list.size()) {
            const DPuzzleDoneItem& d = list[size_t(i)];
            line.shown = true;
            // Without the check for an empty id, a missing player id would match entries that
            // carry an empty userid.
            line.own = !userid.empty() && d.userid == userid;
            // Looks at the visible rows alone: a player in place 12 of a table with 10 rows still
            // counts as unlisted and gets the own line.
            ownListed = ownListed || line.own;
            line.name = d.display_name;
            line.value = tab == TAB_TIME ? TimeText(d.time_play) : MovesText(d.numberMoves);
        }
        out.rows.push_back(std::move(line));
    }
    // Both results must be at least 1, whichever tab is shown. With 24 moves but a time of 0, the
    // own line stays empty on both tabs.
    if (!ownListed && rank.user_time >= 1 && rank.user_movers >= 1) {
        out.meName = displayName;
        out.meValue = tab == TAB_TIME ? NxSdk::NxCommon::ConvertIntegerToTime(rank.user_time)
                                      : std::to_string(rank.user_movers);
    }
    return out;
}

LPuzzleRank::LPuzzleRank(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    position = Position::Middle;
    layerAnimType = AnimType::Popup;

    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    // 220 + 10 * 56 + 150 makes the card 930 high; the last 150 hold the divider and the own line.
    const float cardH = ROWS_TOP + ROWS * ROW_H + 150;
    NxSdk::NxPanel& card = DialogParts::AddCard(content, {CARD_W, cardH});
    txtTitle_ = &DialogParts::AddTitle(card, "", 420);
    txtTitle_->SetRichText(false);

    auto& slide = card.Add<NxSdk::NxButtonSlide>(ui, "statisticSlide");
    slide.SetAnchor({0.5F, 0});
    slide.SetPivot({0.5F, 0});
    slide.SetPosition({0, 110});
    slide.BuildTabs({ui.Translate("2_Puzzle/PZ_FEWEST_MOVES"), ui.Translate("2_Puzzle/PZ_FASTEST")},
                    {580, 80});
    statisticSlide = &slide;
    tabChange_ = slide.OnTabChange.Connect([this](int tab) {
        Ui().PlaySound("tabclick_1");
        SwitchTab(tab);
    });

    for (int i = 0; i < ROWS; ++i) {
        const float y = ROWS_TOP + float(i) * ROW_H;
        auto& mark = card.Add<NxSdk::NxPanel>("goIndex" + std::to_string(i),
                                              T::Round(i < 3 ? T::GOLD : T::WOOD_LIGHT, T::GOLD_DARK, 22));
        mark.SetAnchor({0.5F, 0});
        mark.SetPivot({0.5F, 0});
        mark.SetSize({44, 44});
        // The badge is 44 high in a row of 56, so an offset of 6 leaves equal space above and
        // below.
        mark.SetPosition({-260, y + 6});
        auto& number = mark.Add<NxSdk::NxText>("txtIndex");
        number.SetStretch(true);
        number.SetAlign(vx::TextAlign::Center);
        number.SetVAlign(vx::TextVAlign::Middle);
        number.SetFontSize(T::TEXT_SMALL);
        number.SetColor(T::INK);
        number.SetText(std::to_string(i + 1));
        goIndexs.push_back(&mark);
        txtPlayers.push_back(
            &Text(card, "txtPlayer" + std::to_string(i), {-20, y}, {420, ROW_H}, vx::TextAlign::Left));
        txtPlayerNums.push_back(
            &Text(card, "txtPlayerNum" + std::to_string(i), {230, y}, {150, ROW_H}, vx::TextAlign::Right));
    }
    auto& line = card.Add<NxSdk::NxPanel>("goMeLine", T::Round(T::GOLD_DARK, T::GOLD_DARK, 1));
    line.SetAnchor({0.5F, 0});
    line.SetSize({580, 2});
    line.SetPosition({0, ROWS_TOP + ROWS * ROW_H + 12});
    const float meY = ROWS_TOP + ROWS * ROW_H + 24;
    txtMe = &Text(card, "txtMe", {-20, meY}, {420, ROW_H}, vx::TextAlign::Left);
    txtMe->SetColor(PuzzleRankTable::NameColor(true));
    txtMeNum = &Text(card, "txtMeNum", {230, meY}, {150, ROW_H}, vx::TextAlign::Right);

    btBack = &DialogParts::AddCloseButton(ui, card, "btBack");
    auto& back = *btBack;
    backClick_ = back.AddClickListener([this] {
        Ui().PlaySound("buttonclick_1");
        Close();
    });
}

void LPuzzleRank::ShowLayer() {
    NxLayer::ShowLayer();
    // Cached screens outlive a change of language.
    txtTitle_->SetText(Ui().Translate("2_Puzzle/PZ_RANK"));
    const char* keys[] = {"2_Puzzle/PZ_FEWEST_MOVES", "2_Puzzle/PZ_FASTEST"};
    for (size_t i = 0; i < statisticSlide->txtButtons.size() && i < 2; ++i)
        statisticSlide->txtButtons[i]->SetText(Ui().Translate(keys[i]));
    // Opened by key: the puzzle screen keeps the answer it opened with.
    Init(LGamePuzzle::_rankThe);
}

void LPuzzleRank::Init(const DPuzzleRankThe& d) {
    // Keeps a copy, so switching tabs goes on showing this answer even if the source changes
    // meanwhile.
    dRank = d;
    // Must come before Show, which picks the list by tab_; reopening therefore starts on the moves
    // tab.
    tab_ = TAB_MOVES;
    statisticSlide->Init(tab_);
    Show();
}

void LPuzzleRank::SwitchTab(int tab) {
    if (tab != TAB_MOVES && tab != TAB_TIME) return;
    tab_ = tab;
    Show();
}

void LPuzzleRank::Show() {
    const DatabaseManager* store = DatabaseManager::Instance();
    // Without a store both texts are empty: no row is marked as own, though the own line can still
    // show its value beside a blank name.
    const Lines lines = Fill(dRank, tab_, store ? store->_user.userid : std::string(),
                             store ? store->_user.display_name : std::string());
    for (size_t i = 0; i < lines.rows.size() && i < txtPlayers.size(); ++i) {
        const Line& l = lines.rows[i];
        txtPlayers[i]->SetText(l.name);
        txtPlayers[i]->SetColor(PuzzleRankTable::NameColor(l.own));
        txtPlayerNums[i]->SetText(l.value);
        // The badge's number was fixed at build time, so an unused row hides the badge instead of
        // blanking it.
        goIndexs[i]->SetActive(l.shown);
    }
    txtMe->SetText(lines.meName);
    txtMeNum->SetText(lines.meValue);
}

}  // namespace vexaquz
