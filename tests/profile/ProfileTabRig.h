#pragma once

// The profile's bag and inbox tabs on the headless stage with the shipped art and translations,
// the menu bar and the layers they open, the web client against a scripted backend that records
// each request, and the answers routed to the tabs as the profile screen routes them.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/APICode.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "backend/RecordingBackend.h"
#include "economy/EconomyLayers.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLayers.h"
#include "profile/ProfileLayers.h"
#include "profile/TabLUserInfoBag.h"
#include "profile/TabLUserInfoInbox.h"
#include "runtime/HttpFrameService.h"
#include "runtime/TextNode.h"
#include "support/StoreScreenRig.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz::profiletest {

inline constexpr std::int64_t kStart = 1798761600;  // 2027-01-01 00:00:00
inline constexpr const char* kServerNow = "2027-01-01 07:00:00";

inline DShopItem ShopItem(std::string shopid, int type, std::string img, std::string days = "0") {
    DShopItem s;
    s.shopid = std::move(shopid);
    s.product_type_id = std::to_string(type);
    s.img_id = std::move(img);
    s.produc_name = "name of " + s.img_id;
    s.price = s.real_price = "1000";
    s.time_expire = std::move(days);
    return s;
}

inline DBagItem BagItem(int type, std::string img, std::string expire, std::string active = "0") {
    DBagItem b;
    b.product_type_id = std::to_string(type);
    b.img_id = std::move(img);
    b.time_expire = std::move(expire);
    b.active = std::move(active);
    b.produc_name = "bag name of " + b.img_id;
    return b;
}

// Every text shown under a node, one a line.
inline std::string AllText(const vx::Node& node) {
    std::string text;
    if (!node.ActiveInHierarchy()) return text;
    if (auto* t = dynamic_cast<const vx::TextNode*>(&node)) text += t->Text() + "\n";
    for (const auto& child : node.Children())
        text += AllText(*child);
    return text;
}

class ProfileTabRig : public vxtest::StoreScreenRig {
protected:
    explicit ProfileTabRig(const std::string& language = "vi") : StoreScreenRig(language) {
        RegisterEconomyLayers(registry_);
        RegisterMenuLayers(registry_);
        RegisterProfileLayers(registry_);
        rig.layers->resources = &registry_;
        bar_ = &AddMenuBar(rig.app.Scene(), *rig.layers, rig.ui);
        bar_->OpenTabMainMenu();  // the profile sits among the main screens
        rig.app.Step();
        auto& area = rig.app.Scene().Add<vx::Node>("goTabs");
        area.SetStretch(true, {0, MenuBarController::TOP_HEIGHT + 20, 0, MenuBarController::TAB_HEIGHT + 10});
        area.SetSortingOrder(100);
        bag = &area.Add<TabLUserInfoBag>(rig.ui);
        inbox = &area.Add<TabLUserInfoInbox>(rig.ui);
        // What the profile screen does with the answers.
        routes_ =
            client_->AddListener([this](const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                                        const std::string& data, const std::string&) {
                const bool ok = status == NxSdk::WebService::NxWebServiceStatus::OK;
                if (code == APICode::BAG_USE_ITEM)
                    bag->RequestSuccess(ok, data);
                else if (code == APICode::MAIL_LIST)
                    inbox->OnMailList(status, data);
                else if (code == APICode::MAIL_READ)
                    inbox->OnMailRead(status, data);
            });
        SignedIn();
    }
    ~ProfileTabRig() override { routes_.Disconnect(); }

    void SignedIn() {
        DUserInfo user;
        user.userid = "42";
        user.display_name = "Kỳ thủ Huế";
        user.gold_money = 12500;
        user.avatar = "avatar1";
        store_->SetUserInfo(user, SigninType::GUEST);
        store_->SetShopItems({ShopItem("101", 8, "energie"), ShopItem("102", 8, "hint"),
                              ShopItem("201", 2, "wood"), ShopItem("202", 2, "jade"),
                              ShopItem("301", 3, "general"), ShopItem("302", 3, "horse"),
                              ShopItem("401", 4, "gold"), ShopItem("501", 5, "river")});
    }
    // Gives the store a bag (the game-wide listener does it with "userBag").
    void SetBag(std::vector<DBagItem> items) {
        DBagList bag;
        bag.time_server = kServerNow;
        bag.data = std::move(items);
        store_->SetUserItem(bag);
    }

    std::string LastParam(const std::string& key, const std::string& name) const {
        std::string value;
        for (const auto& r : backend_.Requests())
            if (r.path == "/api/" + key && r.params.count(name)) value = r.params.at(name);
        return value;
    }

    NxSdk::LPopup* Popup() const { return rig.layers->GetLayer<NxSdk::LPopup>(); }

    MenuBarController* bar_ = nullptr;
    TabLUserInfoBag* bag = nullptr;
    TabLUserInfoInbox* inbox = nullptr;
    vx::Connection routes_;
};

}  // namespace vexaquz::profiletest
