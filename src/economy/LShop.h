#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend/DShopItem.h"
#include "backend/NxWebServiceController.h"
#include "menu/MenuPageScreen.h"
#include "runtime/Lifetime.h"
#include "runtime/Signal.h"
#include "ui_kit/NxLayer.h"

namespace NxSdk {
class NxButton;
class NxButtonSlide;
}  // namespace NxSdk

namespace vexaquz {

class TabLShopGoldPackage;
class TabLShopOther;

// The shop (layer "LShop"), a main screen under the menu bar: the gold tab (free gifts and
// puzzle packages) and one item tab each for boards, avatars, borders and backgrounds. The
// catalogue lives in the store and is asked for again only when it is older than CATALOGUE_AGE
// seconds. The shop acts on the purchase and gift answers while it is shown.
class LShop : public NxSdk::NxLayer, public MenuPageScreen {
public:
    static constexpr const char* KEY = "LShop";
    static constexpr int TAB_COUNT = 5;
    static constexpr double CATALOGUE_AGE = 600;

    explicit LShop(NxSdk::NxUiContext& ui);
    ~LShop() override;

    void Init(int tabIndex);
    void OpenMenuPage(int page) override;
    void OnTabChange(int index);

    // Buying an item for `day` days (0 or less: permanent); the answer goes to `callback`, and an
    // OK sends "shopBuy".
    static void OpenPopupConfirm(const DShopItem& data, float money, std::int32_t day,
                                 std::function<void(bool)> callback);
    // Buying a package: the answer goes to `callback`.
    static void OpenPopupBuyItemConfirm(const std::string& title, const std::string& price,
                                        const std::string& reward, std::function<void(bool)> callback);

    // When the catalogue last arrived, on the loop's clock; none until it has.
    static std::optional<double> lastTimeGetShop;
    // A package bought from the gold tab awaits its "shopBuyPack" answer (the package screen
    // handles its own).
    static bool packPending;
    // Forgets the catalogue's age (sign-out, tests).
    static void ResetCatalogueAge() { lastTimeGetShop.reset(); }

    TabLShopGoldPackage* tabGold = nullptr;
    TabLShopOther* tabOther = nullptr;
    NxSdk::NxButtonSlide* tabSlide = nullptr;
    vx::Node* goGoldPackNotify = nullptr;
    NxSdk::NxButton* btBack = nullptr;
    int lastIndex = 0;

    // --- Hooks ---
    void ShowLayer() override;
    void ReloadLayer() override;
    void HideLayer() override;
    bool OnBackKey() override;

    void BtBackClickListener();
    void RefreshGoldPackNotify();

private:
    void OpenTab(int index);
    void CloseTabs();
    void OnWebServiceResponse(const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                              const std::string& data);
    void OnShopList(bool ok, const std::string& data);
    void OnShopBuy(const std::string& data);
    void OnShopBuyPack(const std::string& data);
    void OnFreeGold(const std::string& data);
    void OnFreeHeart(const std::string& data);

    vx::Connection web_, back_, tabs_;
    std::unique_ptr<vx::Lifetime> life_ = std::make_unique<vx::Lifetime>();
};

}  // namespace vexaquz
