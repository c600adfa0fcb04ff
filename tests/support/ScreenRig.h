/*
 * Sets up what a feature screen needs to run without a window, and takes it down again in an order
 * that leaves no global pointer to a dead member. The constructor installs the image codec,
 * translations and sound recorder, builds the bundle controller and the catalogue on top of it,
 * then adds the toast and layer nodes. Tests add their screens through the public members, step
 * the app and take pictures with Shot(). The codec and the localization are process-wide settings,
 * so two rigs alive at once would overwrite each other's.
 */
#pragma once

// A headless stage for one feature screen: the 750 x 1334 reference screen, the shipped
// translations (language switchable), the kit's context with recorded sounds, a layer
// controller with toasts, and the asset catalogue of the shipped "assetgame" bundle when the
// build packed it (VX_BUNDLE_DIR), so tiles and buttons show their real pictures.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/NxAssetBundle.h"
#include "assets/NxAssetBundleController.h"
#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "common/NxCommon.h"
#include "platform/HeadlessApp.h"
#include "platform/SdlImageCodec.h"
#include "runtime/DataFolder.h"
#include "runtime/FileIo.h"
#include "runtime/HttpClient.h"
#include "runtime/Preferences.h"
#include "support/TempDir.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxUiContext.h"

namespace vxtest {

struct RecordedSounds : NxSdk::NxUiSound {
    std::vector<std::string> played;
    void PlaySound(std::string_view name) override { played.emplace_back(name); }
    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& p : played)
            n += p == name;
        return n;
    }
};

class ScreenRig {
public:
    // A caller may pass its own headless app, for example one of another size; null gives the
    // reference screen.
    explicit ScreenRig(std::unique_ptr<vx::HeadlessApp> headless = nullptr)
        : appPtr(headless ? std::move(headless) : std::make_unique<vx::HeadlessApp>(750, 1334)),
          app(*appPtr) {
        // Read, change one field, write back: the other services already set stay as they are.
        NxSdk::NxCommonServices services = NxSdk::NxCommon::GetServices();
        services.imageCodec = &codec_;
        NxSdk::NxCommon::SetServices(services);
        loc = NxSdk::NxLocalization::LoadFromFolder(std::filesystem::path(VX_SOURCE_DATA_DIR) / "lang");
        NxSdk::NxLanguage::SetLocalization(loc.get());
        ui.SetSound(&sounds);
        bundles = std::make_unique<NxSdk::NxAssetBundleController>(
            NxSdk::NxAssetBundleController::Deps{http, app.GetScheduler(), prefs, folder, &app.GetRenderer()},
            "1.0.0");
        // Takes *bundles, so the controller has to exist before this line.
        catalogue = std::make_unique<NxSdk::AssetManager>(
            NxSdk::AssetManager::Deps{*bundles, http, app.GetRenderer(), {}});
        LoadShippedCatalogue();
        // Toasts hang on the stage root, not in the scene, so clearing the scene's children does
        // not remove them.
        toasts = &app.GetStage().Root().Add<NxSdk::NxNotifyController>(ui);
        layers = &app.Scene().Add<NxSdk::NxLayerController>(ui);
        layers->notify = toasts;
        layers->Start();
    }
    // Nodes go first, while the sounds, language and catalogue they may use still exist; then the
    // globals are cleared, and the catalogue goes before the controller it was built on.
    ~ScreenRig() {
        app.Scene().DestroyChildren();
        if (toasts) toasts->Detach().reset();
        app.GetStage().Flush();
        ui.SetSound(nullptr);
        NxSdk::NxLanguage::SetLocalization(nullptr);
        catalogue.reset();
        bundles.reset();
        NxSdk::NxCommonServices services = NxSdk::NxCommon::GetServices();
        services.imageCodec = nullptr;
        NxSdk::NxCommon::SetServices(services);
    }
    ScreenRig(const ScreenRig&) = delete;
    ScreenRig& operator=(const ScreenRig&) = delete;

    void UseLanguage(const std::string& code) {
        // A code the translations lack leaves the current language unchanged.
        if (loc && loc->HasLanguage(code)) loc->SetLanguage(loc->DisplayName(code), code);
    }

    bool HasShippedArt() const { return shippedArt_; }

    // Steps one frame first, so changes made just before the call are in the picture.
    bool Shot(const std::string& name) {
        app.Step();
        return app.SavePng(vx::HeadlessApp::OutputPath(name));
    }

    // Members are initialised in this order: app refers to *appPtr, folder needs temp, prefs needs
    // folder and ui needs app.
    std::unique_ptr<vx::HeadlessApp> appPtr;
    vx::HeadlessApp& app;
    TempDir temp;
    vx::DataFolder folder{temp.Path() / "data"};
    vx::Preferences prefs{folder};
    vx::HttpClient http;
    std::unique_ptr<NxSdk::NxLocalization> loc;
    RecordedSounds sounds;
    NxSdk::NxUiContext ui{app.Loop()};
    std::unique_ptr<NxSdk::NxAssetBundleController> bundles;
    std::unique_ptr<NxSdk::AssetManager> catalogue;
    // Both nodes belong to the node tree; these are plain pointers to them.
    NxSdk::NxNotifyController* toasts = nullptr;
    NxSdk::NxLayerController* layers = nullptr;

private:
    // Any failure returns quietly with shippedArt_ still false, so a test that needs real pictures
    // has to ask HasShippedArt().
    void LoadShippedCatalogue() {
#ifdef VX_BUNDLE_DIR
        auto bytes = vx::ReadFile(std::filesystem::path(VX_BUNDLE_DIR) / "assetgame");
        if (!bytes) return;
        std::string error;
        auto bundle =
            NxSdk::NxAssetBundle::Open(std::make_shared<const std::string>(std::move(*bytes.data)), &error);
        if (!bundle) return;
        auto object = bundle->LoadObject("AssetManager", &app.GetRenderer(), &types_, &error);
        if (!object) return;
        catalogue->LoadCatalogue(*object);
        shippedArt_ = true;
#endif
    }

    vx::SdlImageCodec codec_;
    NxSdk::NxAssetTypes types_;
    bool shippedArt_ = false;
};

}  // namespace vxtest
