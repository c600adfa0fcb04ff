/*
 * Builds a working bag tab and inbox tab in the constructor, with the store, web client, menu bar
 * and layers around them. A test scripts an answer with Reply() or Fail(), acts on a tab, then
 * calls Settle(), which steps the app until the answer has come back and the listener in routes_
 * has handed it to the tab its code belongs to. The test can then check the tab, the store and the
 * requests recorded by backend_. Answers must be scripted before the action that asks for them.
 * The objects refer to one another, so the order of the members and of the teardown matters.
 */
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
#include "support/ScreenRig.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxLayerRegistry.h"

namespace vexaquz::profiletest {

// Seconds since 1970, in UTC. The store's local clock starts from here.
inline constexpr std::int64_t kStart = 1798761600;  // 2027-01-01 00:00:00
// Seven hours after kStart; SetBag() passes it on as the server's time.
inline constexpr const char* kServerNow = "2027-01-01 07:00:00";

// Counts as signed in at all times and ignores a call to go to the login, so the web service runs
// without a login screen.
struct NoHost : GameWebService::Host {
    bool IsSignedIn() const override { return true; }
    void GotoLogin() override {}
};

inline DShopItem ShopItem(std::string shopid, int type, std::string img, std::string days = "0") {
    DShopItem s;
    s.shopid = std::move(shopid);
    s.product_type_id = std::to_string(type);
    s.img_id = std::move(img);
    // Reads s.img_id because img has just been moved from.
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
    // A hidden node ends the walk for its whole subtree, so a text under a hidden parent is left
    // out even if its own node is active.
    if (!node.ActiveInHierarchy()) return text;
    if (auto* t = dynamic_cast<const vx::TextNode*>(&node)) text += t->Text() + "\n";
    for (const auto& child : node.Children())
        text += AllText(*child);
    return text;
}

class ProfileTabRig : public ::testing::Test {
protected:
    // The set-up is here and not in SetUp(), so a derived fixture can choose the language through
    // its own constructor.
    explicit ProfileTabRig(const std::string& language = "vi") {
        rig.UseLanguage(language);
        NxSdk::NxCommon::SetTranslator(rig.loc.get());
        // Ties the HTTP client to the app's frames: answers are delivered while the app steps, not
        // on their own.
        httpEachFrame_ = vx::ServeHttpEachFrame(rig.app.Loop(), http_);
        client_ = std::make_unique<NxSdk::WebService::NxWebServiceController>(http_, rig.app.Clock());
        web_ = std::make_unique<GameWebService>(
            *client_, host_, nullptr,
            GameWebService::Settings{
                GameWebService::ReadDefaultApi(VX_SOURCE_DATA_DIR), "android-store", {}});
        // The prefix makes "mailList" the path "/api/mailList", which Reply(), Fail(), Requests()
        // and LastParam() build in the same way.
        client_->SetDomain(backend_.Url("/api/"));
        client_->SetToken("token");
        // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(folder_.Ensure());
        DatabaseManager::Services services{prefs_, folder_};
        services.translator = rig.loc.get();
        // Local time follows the app's clock and not the machine's: when Now() is 1.5 the store
        // sees kStart plus 1500 ms.
        services.localClock = [this] {
            return DBagList::LocalTime(
                std::chrono::seconds(kStart) +
                std::chrono::milliseconds(static_cast<std::int64_t>(rig.app.Clock().Now() * 1000)));
        };
        store_ = std::make_unique<DatabaseManager>(std::move(services),
                                                   DatabaseManager::LoadResources(VX_SOURCE_DATA_DIR));
        RegisterEconomyLayers(registry_);
        RegisterMenuLayers(registry_);
        RegisterProfileLayers(registry_);
        rig.layers->resources = &registry_;
        bar_ = &AddMenuBar(rig.app.Scene(), *rig.layers, rig.ui);
        bar_->OpenTabMainMenu();  // the profile sits among the main screens
        rig.app.Step();
        auto& area = rig.app.Scene().Add<vx::Node>("goTabs");
        // The margins keep the tabs clear of the menu bar's top and bottom strips, with 20 and 10
        // to spare.
        area.SetStretch(true, {0, MenuBarController::TOP_HEIGHT + 20, 0, MenuBarController::TAB_HEIGHT + 10});
        area.SetSortingOrder(100);
        // The scene owns both tabs; bag and inbox only point to them and are valid until the
        // destructor clears the scene.
        bag = &area.Add<TabLUserInfoBag>(rig.ui);
        inbox = &area.Add<TabLUserInfoInbox>(rig.ui);
        // What the profile screen does with the answers.
        routes_ =
            client_->AddListener([this](const std::string& code, NxSdk::WebService::NxWebServiceStatus status,
                                        const std::string& data, const std::string&) {
                // The bag only needs success or failure, while the inbox takes the status itself.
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
    ~ProfileTabRig() override {
        // Routing stops first so that no answer reaches a tab being destroyed. The nodes go next,
        // while the store and the web client still exist, and then these go in the reverse order
        // of their creation.
        routes_.Disconnect();
        rig.app.Scene().DestroyChildren();
        rig.app.GetStage().Flush();
        store_.reset();
        web_.reset();
        client_.reset();
        // The translator is a global pointer to an object held by rig, so it is cleared before rig
        // is destroyed.
        NxSdk::NxCommon::SetTranslator(nullptr);
    }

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
        // This local list hides the member bag, the tab, inside this function.
        DBagList bag;
        bag.time_server = kServerNow;
        bag.data = std::move(items);
        store_->SetUserItem(bag);
    }

    // Counts from the start of the test and is never reset, so checks compare running totals.
    size_t Requests(const std::string& key) const {
        size_t n = 0;
        for (const auto& r : backend_.Requests())
            n += r.path == "/api/" + key;
        return n;
    }
    std::string LastParam(const std::string& key, const std::string& name) const {
        std::string value;
        // Later requests overwrite earlier ones, so the last one that carried the parameter wins.
        // If none did, the result is empty.
        for (const auto& r : backend_.Requests())
            if (r.path == "/api/" + key && r.params.count(name)) value = r.params.at(name);
        return value;
    }
    // Lets every request in flight finish and its answer arrive.
    void Settle() {
        // The requests really travel over HTTP, so the limit is in real time. Reaching it reports
        // nothing here; the test's own checks show what is missing.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The body runs at least once, so a step is made even when nothing is in flight yet.
        do {
            http_.Wait(std::chrono::milliseconds(2));
            rig.app.Step();
        } while (http_.InFlight() > 0 && std::chrono::steady_clock::now() < end);
        // Two more frames for whatever the last answer's handlers leave to a later frame.
        rig.app.Step();
        rig.app.Step();
    }
    // The data is a string inside the envelope, so it is dumped once more: {"a":1} travels as
    // "{\"a\":1}". Plain text such as "not json" therefore still makes a valid envelope.
    void Reply(const std::string& key, const std::string& data) {
        backend_.Reply("/api/" + key,
                       {200, R"({"error":0,"msg":null,"data":)" + nlohmann::json(data).dump() + "}"});
    }
    // The HTTP status stays 200; the refusal is in the envelope's "error".
    void Fail(const std::string& key) {
        backend_.Reply("/api/" + key, {200, R"({"error":1,"msg":"No.","data":null})"});
    }

    NxSdk::LPopup* Popup() const { return rig.layers->GetLayer<NxSdk::LPopup>(); }

    vxtest::RecordingBackend backend_;  // first: outlives the client's connections
    vxtest::ScreenRig rig;
    vx::HttpClient http_;
    vx::Connection httpEachFrame_;
    NoHost host_;
    std::unique_ptr<NxSdk::WebService::NxWebServiceController> client_;
    std::unique_ptr<GameWebService> web_;
    vxtest::TempDir dir_;
    // The preferences are built on the folder and the folder on dir_, so these three must stay in
    // this order.
    vx::DataFolder folder_{dir_.Path()};
    vx::Preferences prefs_{folder_};
    std::unique_ptr<DatabaseManager> store_;
    // A copy, so the layers registered by the constructor do not end up in the shared built-in
    // registry.
    NxSdk::NxLayerRegistry registry_ = NxSdk::NxLayerRegistry::BuiltIn();
    MenuBarController* bar_ = nullptr;
    TabLUserInfoBag* bag = nullptr;
    TabLUserInfoInbox* inbox = nullptr;
    vx::Connection routes_;
};

}  // namespace vexaquz::profiletest
