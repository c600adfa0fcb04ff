#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/NxAssetKitAdapters.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"
#include "ui_kit/NxPanelStyle.h"

namespace NxSdk {

class LLanguage;
class NxButton;
class NxLocalizedText;
class NxProgressBar;
class NxText;

// One row of the language screen: the language's own name, "Language" in that language under
// it, a badge, and the current-row look.
class UILLanguageItem : public vx::Node {
public:
    UILLanguageItem(NxUiContext& ui, LLanguage& layer);

    void Init(const std::string& name, const std::string& code);
    void SetCurrent(bool current);

    NxButton* imgBg = nullptr;
    NxText* txtName = nullptr;
    NxText* txtSub = nullptr;
    NxLocalizedText* localize = nullptr;  // the sub-title, always in the row's language
    NxText* txtBadge = nullptr;
    vx::Node* goCheck = nullptr;
    std::string langName;
    std::string langCode;
    LLanguage* uiLayer = nullptr;
    bool isCurrent = false;

private:
    vx::Connection click_;
};

// The language screen (layer "LLanguage"): one row per language of the localization data, the
// current one marked. Choosing Chinese first downloads the Chinese font set ("assetfont") when the
// catalogue has none, with a progress bar; the language changes whether or not it arrived. While
// the download runs the back button explains instead of closing.
class LLanguage : public NxLayer {
public:
    static constexpr const char* KEY = "LLanguage";
    static constexpr float ROW_W = 500;
    static constexpr float ROW_H = 96;
    static constexpr float ROW_GAP = 18;

    explicit LLanguage(NxUiContext& ui);

    // Fills the list; `callback` runs after every change (the settings tab refreshes its texts).
    void Init(std::function<void()> callback);
    void LoadItem();
    void OnItemClick(UILLanguageItem& item);
    void BtBackClickListener();

    bool Downloading() const;
    const std::vector<UILLanguageItem*>& Items() const { return uiItems; }

    std::function<std::unique_ptr<UILLanguageItem>()> goItemTemplate;
    vx::Node* goItemContent = nullptr;
    std::array<vx::Color, 2> cNames;
    std::array<NxPanelStyle, 2> sprSelecteds;
    std::vector<UILLanguageItem*> uiItems;
    NxProgressBar* uiProgressBar = nullptr;
    vx::Node* goDownloading = nullptr;
    UILLanguageItem* uiItemCurrent = nullptr;
    std::function<void()> onLanguageChange;
    NxButton* btBack = nullptr;

    void StartLayer() override;

private:
    void ChangeLanguage(UILLanguageItem& item);
    void ShowDownloading(bool show);
    void Layout(size_t rows);

    vx::Node* card_ = nullptr;
    std::unique_ptr<NxProgressBarView> progressView_;
    vx::Connection backClick_;
    bool downloading_ = false;
};

}  // namespace NxSdk
