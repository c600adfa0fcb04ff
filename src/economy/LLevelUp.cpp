/*
 * Builds a popup card with two level displays and an arrow between them, then fills it for one
 * pair of levels. The constructor lays out the nodes once and leaves title, captions, button label
 * and figures empty; Init must run on opening to put in the texts and bars. Init passes the old
 * and the new level through Show, which takes its text and bar share from Describe. Both the
 * corner button and OK end in BtBackClickListener. The displays keep plain pointers to nodes that
 * live in the card's tree.
 */
#include "economy/LLevelUp.h"

#include <algorithm>

#include "assets/NxLanguage.h"
#include "runtime/ImageNode.h"
#include "shell/DialogParts.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace vexaquz {

namespace T = NxSdk::NxTheme;
using NxSdk::NxLanguage;

namespace {
constexpr float BAR_W = 220;
constexpr float BAR_H = 26;

NxSdk::NxText& Label(vx::Node& parent, const char* name, float size, vx::Color color) {
    return NxSdk::NxText::AddCentered(parent, name, size, color);
}
}  // namespace

LLevelUp::LLevelUp(NxSdk::NxUiContext& ui) : NxLayer(ui, KEY) {
    layerAnimType = AnimType::Popup;
    position = Position::Top;

    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    NxSdk::NxPanel& card = DialogParts::AddCard(content, {640, 560});
    txtTitle_ = &DialogParts::AddTitle(card, "", 420);
    btBack = &DialogParts::AddCloseButton(ui, card, "btBack");
    auto& back = *btBack;
    backClick_ = back.AddClickListener([this] { BtBackClickListener(); });

    uiOld = BuildView(card, "uiOld", -160);
    uiNew = BuildView(card, "uiNew", 160);
    auto& arrow = Label(card, "arrow", 64, T::RED);
    arrow.SetSize({80, 80});
    arrow.SetPosition({0, -10});
    arrow.SetText("<b>➜</b>");

    auto& ok = card.Add<NxSdk::NxButton>(ui, "btOk");
    ok.SetPanelStyle(T::ButtonPrimary());
    ok.SetAnchor({0.5F, 1});
    ok.SetSize({260, T::TOUCH_MIN});
    ok.SetPosition({0, -70});
    ok.Label().SetFontSize(T::TEXT_BUTTON);
    ok.Label().SetColor(T::GOLD_LIGHT);
    btOk_ = &ok;
    okClick_ = ok.AddClickListener([this] { BtBackClickListener(); });
}

// Builds one display at the horizontal offset x and returns the pointers that Init and Show write
// to later; the old level sits at -160 and the new one at 160.
LLevelUp::LevelView LLevelUp::BuildView(vx::Node& parent, const char* name, float x) {
    LevelView view;
    auto& box = parent.Add<vx::Node>(name);
    box.SetSize({260, 300});
    box.SetPosition({x, -10});
    auto& medal = box.Add<NxSdk::NxPanel>("medal", T::Round(T::RED, T::GOLD, 80));
    medal.SetAnchor({0.5F, 0});
    medal.SetSize({160, 160});
    medal.SetPosition({0, 80});
    auto& caption = Label(medal, "txtCaption", T::TEXT_SMALL, T::GOLD_LIGHT);
    caption.SetSize({150, 30});
    caption.SetPosition({0, -42});
    view.txtCaption = &caption;
    view.txtLevel = &Label(medal, "txtLevel", 64, T::GOLD_LIGHT);
    view.txtLevel->SetOutline(T::RED_DARK, 3);
    view.txtLevel->SetSize({150, 80});
    view.txtLevel->SetPosition({0, 14});

    auto& track = box.Add<NxSdk::NxPanel>("track", T::Round(T::WOOD_DARK, T::GOLD_DARK, BAR_H / 2));
    track.SetAnchor({0.5F, 0});
    track.SetSize({BAR_W, BAR_H});
    track.SetPosition({0, 200});
    // The fill lies 3 units inside the track: it starts at x 3, is 6 lower than BAR_H and has a
    // corner radius of 26 / 2 - 3 = 10, half its height of 20.
    auto& fill = track.Add<NxSdk::NxPanel>("imgFill", T::Round(T::GOLD, T::GOLD_LIGHT, BAR_H / 2 - 3));
    fill.SetAnchor({0, 0.5F});
    // The left edge is the pivot, so a new width set by Show moves just the right end.
    fill.SetPivot({0, 0.5F});
    fill.SetPosition({3, 0});
    view.imgFill = &fill;
    view.txtExp = &Label(box, "txtExp", T::TEXT_SMALL, T::INK);
    view.txtExp->SetAnchor({0.5F, 0});
    view.txtExp->SetSize({BAR_W + 20, 34});
    view.txtExp->SetPosition({0, 236});
    return view;
}

LLevelUp::Shown LLevelUp::Describe(const DUserlevel& level) {
    // A level whose span is unknown (0 or less: the table's end) is as full as it gets: "MAX"
    // rather than a division by zero.
    if (level.expMax > MAX_SPAN || level.expMax <= 0) return {NxLanguage::GetLanguageTranslation("MAX"), 0};
    // The share is clamped, the text is not: 120 of 500 gives 0.24, while 600 of 500 would read
    // "600/500" with a full bar. The casts keep the fraction that a whole-number division would
    // drop.
    const float share =
        std::clamp(static_cast<float>(level.expCur) / static_cast<float>(level.expMax), 0.0F, 1.0F);
    return {std::to_string(level.expCur) + "/" + std::to_string(level.expMax), share};
}

void LLevelUp::Show(LevelView& view, const DUserlevel& level) {
    const Shown shown = Describe(level);
    view.txtLevel->SetText("<b>" + std::to_string(level.level) + "</b>");
    view.txtExp->SetText(shown.exp);
    view.fill = shown.fill;
    // At a share of 0.24 the fill is (220 - 6) * 0.24 = 51.36 wide; at 0 it is hidden by the next
    // line.
    view.imgFill->SetSize({(BAR_W - 6) * shown.fill, BAR_H - 6});
    view.imgFill->SetActive(shown.fill > 0);
}

void LLevelUp::Init(const DUserlevel& levelOld, const DUserlevel& levelNew) {
    // Texts of a cached popup follow the language of the moment it opens.
    txtTitle_->SetText("<b>" + NxLanguage::GetLanguageTranslation("LEVEL_UP") + "</b>");
    btOk_->SetLabel("<b>" + NxLanguage::GetLanguageTranslation("OK") + "</b>");
    for (LevelView* view : {&uiOld, &uiNew})
        view->txtCaption->SetText(NxLanguage::GetLanguageTranslation("LEVEL"));
    Ui().PlaySound("level_up");
    Show(uiOld, levelOld);
    Show(uiNew, levelNew);
}

void LLevelUp::BtBackClickListener() {
    Close();
    Ui().PlaySound("buttonclick_1");
}

}  // namespace vexaquz
