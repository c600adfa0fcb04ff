/*
 * Shows the languages as rows on a card and carries a change of language from the tap to the
 * caller's callback. A row's button calls LLanguage::OnItemClick, which either switches at once or
 * first loads a font asset and switches in that load's completion callback. The flag downloading_
 * ties the parts together: while it is set, row taps are ignored, the back button opens a popup,
 * and Layout makes the card taller. Rows are kept and refilled by each LoadItem, so the pointers
 * in uiItems and uiItemCurrent stay good between fills. The two-entry style arrays must be filled
 * before a row is made, because the row constructor reads them.
 */
#include "assets/LLanguage.h"

#include <algorithm>
#include <cctype>

#include "assets/AssetManager.h"
#include "assets/NxAssetBundleController.h"
#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "assets/NxLocalizedText.h"
#include "runtime/ImageNode.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxButton.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxProgressBar.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {

namespace T = NxTheme;

namespace {

NxText& Label(vx::Node& parent, const std::string& name, float size, vx::Color color,
              vx::TextAlign align = vx::TextAlign::Center) {
    auto& t = NxText::AddCentered(parent, name, size, color);
    t.SetAlign(align);
    return t;
}

// "VI", "EN"; for Chinese the first character of the language's own name ("简", "繁").
std::string Badge(const std::string& name, const std::string& code) {
    // Such a character takes three bytes in UTF-8, so the cut falls on a character boundary. A
    // shorter name falls through to the letters of the code, as in "ZH".
    if (NxLanguage::IsChineseCode(code) && name.size() >= 3) return name.substr(0, 3);
    std::string out;
    // toupper is undefined for negative values, hence the cast to unsigned char. A code shorter
    // than two letters is fine: "e" gives "E" and an empty code gives an empty badge.
    for (char c : code.substr(0, 2))
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// Starts from the plain row style, so whatever is not set here follows a change to T::Row().
NxPanelStyle CurrentRow() {
    NxPanelStyle s = T::Row();
    s.fillTop = T::GOLD_LIGHT;
    s.fillBottom = T::GOLD;
    s.border = 4;
    s.borderColor = T::RED_DARK;
    return s;
}

}  // namespace

// Builds the row in its plain look, taking entry 0 of the layer's style arrays. The texts stay
// unset until Init, and SetCurrent must follow to settle the tick mark.
UILLanguageItem::UILLanguageItem(NxUiContext& ui, LLanguage& layer)
    : vx::Node("UILLanguageItem"), uiLayer(&layer) {
    SetSize({LLanguage::ROW_W, LLanguage::ROW_H});
    auto& bg = Add<NxButton>(ui, "imgBg");
    bg.SetStretch(true);
    bg.SetPanelStyle(layer.sprSelecteds[0]);
    bg.SetPressScale(0.97F);
    imgBg = &bg;
    auto& badge = bg.Add<NxPanel>("badge", T::Round(T::RED, T::GOLD, 30));
    badge.SetAnchor({0, 0.5F});
    badge.SetSize({60, 60});
    badge.SetPosition({52, 0});
    txtBadge = &Label(badge, "txtBadge", 26, T::GOLD_LIGHT);
    txtBadge->SetStretch(true);
    txtName = &Label(bg, "txtName", T::TEXT_BUTTON, layer.cNames[0], vx::TextAlign::Left);
    txtName->SetAnchor({0, 0.5F});
    txtName->SetPivot({0, 0.5F});
    txtName->SetSize({300, 44});
    txtName->SetPosition({100, -14});
    txtSub = &Label(bg, "txtSub", T::TEXT_SMALL - 2, T::INK_SOFT, vx::TextAlign::Left);
    txtSub->SetAnchor({0, 0.5F});
    txtSub->SetPivot({0, 0.5F});
    txtSub->SetSize({300, 30});
    txtSub->SetPosition({100, 22});
    localize = &txtSub->Add<NxLocalizedText>("LANGUAGE");
    auto& check = bg.Add<NxPanel>("goCheck", T::Round(T::JADE, T::GOLD_LIGHT, 22));
    check.SetAnchor({1, 0.5F});
    check.SetSize({44, 44});
    check.SetPosition({-44, 0});
    Label(check, "tick", 26, T::CREAM).SetText("<b>✓</b>");
    check.Find("tick")->SetStretch(true);
    goCheck = &check;
    click_ = bg.AddClickListener([this] {
        if (uiLayer) uiLayer->OnItemClick(*this);
    });
}

// May run again on a row already in use, since LoadItem refills old rows with other languages. It
// leaves isCurrent and the highlight alone, so LoadItem calls SetCurrent right after it.
void UILLanguageItem::Init(const std::string& name, const std::string& code) {
    langName = name;
    langCode = code;
    // Rows are found by language in scripts and tests: "UILLanguageItem_en".
    SetName(std::string("UILLanguageItem_") + code);
    txtName->SetText("<b>" + name + "</b>");
    txtBadge->SetText("<b>" + Badge(name, code) + "</b>");
    // Without the override the sub-title would follow the app's language, and every row would show
    // the same word.
    localize->SetLanguageOverride(code);
}

// Index 1 of both arrays is the current look and index 0 the plain one. Only this row changes: the
// caller has to unmark the old row and keep uiItemCurrent in step.
void UILLanguageItem::SetCurrent(bool current) {
    isCurrent = current;
    imgBg->SetPanelStyle(uiLayer->sprSelecteds[current ? 1 : 0]);
    txtName->SetColor(uiLayer->cNames[current ? 1 : 0]);
    goCheck->SetActive(current);
}

LLanguage::LLanguage(NxUiContext& ui) : NxLayer(ui, KEY) {
    layerAnimType = AnimType::Normal;
    position = Position::Middle;
    // Both arrays are ordered plain, then current, the order UILLanguageItem indexes them by.
    cNames = {T::INK, T::RED_DARK};
    sprSelecteds = {T::Row(), CurrentRow()};

    auto& content = Add<vx::Node>("gContentAll");
    content.SetStretch(true);
    gContentAll = &content;
    // The dimmed screen behind the card takes every tap.
    auto& dim = content.Add<vx::ImageNode>("dim");
    dim.SetStretch(true);
    dim.SetTint(T::DIM);
    dim.SetInputEnabled(true);

    auto& card = content.Add<NxPanel>("card", T::Card());
    card_ = &card;
    auto& band = card.Add<NxPanel>("band", T::TitleBand());
    band.SetAnchor({0.5F, 0});
    band.SetSize({380, 78});
    band.SetPosition({0, -8});
    auto& title = Label(band, "txtTitle", T::TEXT_TITLE, T::GOLD_LIGHT);
    title.SetStretch(true);
    title.SetOutline(T::RED_DARK, 3);
    title.Add<NxLocalizedText>("LANGUAGE");

    auto& back = card.Add<NxButton>(ui, "btBack");
    back.SetPanelStyle(T::Round(T::RED, T::GOLD, 34));
    back.SetAnchor({1, 0});
    back.SetSize({68, 68});
    back.SetPosition({-18, 18});
    back.SetLabel("<b>✕</b>");
    back.Label().SetColor(T::GOLD_LIGHT);
    btBack = &back;
    backClick_ = back.AddClickListener([this] { BtBackClickListener(); });

    auto& rows = card.Add<vx::Node>("goItemContent");
    rows.SetAnchor({0.5F, 0});
    goItemContent = &rows;

    auto& downloading = card.Add<vx::Node>("goDownloading");
    downloading.SetAnchor({0.5F, 1});
    downloading.SetSize({ROW_W, 110});
    auto& words = Label(downloading, "txtDownloading", T::TEXT_SMALL, T::INK_SOFT);
    words.SetSize({ROW_W, 34});
    words.SetPosition({0, -28});
    words.Add<NxLocalizedText>("DOWNLOADING");
    auto& bar = downloading.Add<NxProgressBar>(ui, "uiProgressBar");
    bar.SetSize({ROW_W - 40, 40});
    bar.SetPosition({0, 18});
    uiProgressBar = &bar;
    // This adapter over the bar is what OnItemClick passes to the font load to report progress.
    progressView_ = std::make_unique<NxProgressBarView>(bar);
    goDownloading = &downloading;
    downloading.SetActive(false);

    // Only stored here; LoadItem calls it when there are more languages than rows.
    goItemTemplate = [this] { return std::make_unique<UILLanguageItem>(Ui(), *this); };
}

void LLanguage::StartLayer() {
    NxLayer::StartLayer();
    LoadItem();
}

// Refills the list that StartLayer may already have filled. That makes no duplicates, because
// LoadItem reuses its rows.
void LLanguage::Init(std::function<void()> callback) {
    onLanguageChange = std::move(callback);
    LoadItem();
}

// Three rows take 3 * 96 + 2 * 18 = 324, so the card is 120 + 324 + 44 = 488 high, or 574 with the
// download bar. The test on rows keeps the unsigned rows - 1 from wrapping round when the list is
// empty.
void LLanguage::Layout(size_t rows) {
    const float listH = static_cast<float>(rows) * ROW_H + static_cast<float>(rows ? rows - 1 : 0) * ROW_GAP;
    // Room for the download bar only while it shows.
    const float cardH = 120 + listH + (downloading_ ? 130 : 44);
    card_->SetSize({600, cardH});
    goItemContent->SetPosition({0, 110});
    // Hidden spare rows are placed too, which does no harm as they come after the shown ones. The
    // step is 114, so the third row starts at 228.
    for (size_t i = 0; i < uiItems.size(); ++i) {
        uiItems[i]->SetPivot({0.5F, 0});
        uiItems[i]->SetAnchor({0.5F, 0});
        uiItems[i]->SetPosition({0, static_cast<float>(i) * (ROW_H + ROW_GAP)});
    }
    goDownloading->SetPosition({0, -62});
}

// Hides all rows, then refills as many as there are codes and makes new ones only when they run
// out. With no localization the list is empty, and uiItemCurrent stays null when no code matches
// the current language.
void LLanguage::LoadItem() {
    NxLocalization* loc = NxLanguage::GetLocalization();
    const std::vector<std::string> codes = loc ? loc->Codes() : std::vector<std::string>{};
    const std::string current = NxLanguage::CurrentLanguageCode();
    for (auto* row : uiItems)
        row->SetActive(false);
    uiItemCurrent = nullptr;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i >= uiItems.size()) {
            // The new row stays inactive until Init has given it its texts. goItemContent owns it
            // from here on, and uiItems only points to it.
            auto made = goItemTemplate();
            made->SetActive(false);
            uiItems.push_back(&static_cast<UILLanguageItem&>(goItemContent->AddChild(std::move(made))));
        }
        UILLanguageItem& row = *uiItems[i];
        row.Init(loc->DisplayName(codes[i]), codes[i]);
        row.SetActive(true);
        row.SetCurrent(codes[i] == current);
        if (row.isCurrent) uiItemCurrent = &row;
    }
    Layout(codes.size());
    goDownloading->SetAsLastSibling();
}

bool LLanguage::Downloading() const {
    return downloading_;
}

void LLanguage::ShowDownloading(bool show) {
    // Set before Layout, which reads the flag to choose the card's height.
    downloading_ = show;
    goDownloading->SetActive(show);
    // Counts active rows rather than uiItems.size(), which may include spares left hidden by a
    // shorter list.
    Layout(static_cast<size_t>(
        std::count_if(uiItems.begin(), uiItems.end(), [](auto* r) { return r->ActiveSelf(); })));
    if (show) uiProgressBar->SetProgress(0);
}

void LLanguage::OnItemClick(UILLanguageItem& item) {
    if (item.isCurrent || downloading_) return;
    Ui().PlaySound("buttonclick_1");
    AssetManager* catalogue = AssetManager::Instance();
    NxAssetBundleController* bundles = NxAssetBundleController::Instance();
    // The download needs a "zh-" code, both singletons, and a catalogue without the font. If one
    // of these does not hold, the language changes straight away.
    if (item.langCode.find("zh-") != std::string::npos && catalogue && bundles &&
        !catalogue->HasAssetFont()) {
        ShowDownloading(true);
        UILLanguageItem* chosen = &item;
        bundles->LoadAsset<AssetFont>(
            "assetfont", "AssetFont", progressView_.get(),
            [this, chosen](const std::string&, std::shared_ptr<AssetFont> font) {
                if (font)
                    if (AssetManager* c = AssetManager::Instance()) c->SetAssetFont(std::move(font));
                // Ends the download state first, so that onLanguageChange, run from
                // ChangeLanguage, already finds Downloading() false.
                ShowDownloading(false);
                ChangeLanguage(*chosen);
            },
            false, &Life());
        return;
    }
    ChangeLanguage(item);
}

// The order matters: the language is switched and the marks moved before the callback, so a
// listener that refreshes its texts sees the new state. uiItemCurrent may be null if no row
// matched before.
void LLanguage::ChangeLanguage(UILLanguageItem& item) {
    NxLanguage::ChangeLanguage(item.langName, item.langCode);
    if (uiItemCurrent) uiItemCurrent->SetCurrent(false);
    item.SetCurrent(true);
    uiItemCurrent = &item;
    if (onLanguageChange) onLanguageChange();
}

void LLanguage::BtBackClickListener() {
    Ui().PlaySound("buttonclick_1");
    if (downloading_) {
        LPopup::OpenPopup("NOTIFICATION", "ASSET_DOWNLOADING");
        return;
    }
    Close();
}

NX_LAYER_RESOURCE(LLanguage, "LLanguage");

}  // namespace NxSdk
