#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "assets/NxAssetNotifier.h"
#include "runtime/Lifetime.h"
#include "runtime/SceneManager.h"
#include "runtime/Signal.h"
#include "runtime/Steps.h"
#include "shell/SVersionConfig.h"
#include "shell/ShellServices.h"

namespace NxSdk {
class NxLayerController;
class NxProgressBar;
}  // namespace NxSdk

namespace vexaquz {

class StartSplash;

// The start scene: fetches the version document (or uses the cached copy), applies it (API
// domain, advertising switch, game configuration, asset catalogue configuration), stops with a
// popup when an update is required or the service is under maintenance, downloads the asset
// catalogue bundle with the progress bar (and, for Chinese, the font bundle), then loads the main
// scene. Its sequence runs again from the start each time the player presses RELOAD.
//
// Owns the splash and its own layer controller (the popups of this scene). The singletons it
// works on belong to the app and survive it.
class SceneStart : public vx::SceneNode {
public:
    static constexpr const char* SCENE_NAME = "SceneStart";
    static constexpr const char* MAIN_SCENE = "MainGame";
    static constexpr const char* ASSET_BUNDLE = "assetgame";
    static constexpr const char* ASSET_OBJECT = "AssetManager";
    static constexpr const char* FONT_BUNDLE = "assetfont";
    static constexpr const char* FONT_OBJECT = "AssetFont";
    static constexpr std::chrono::seconds TIME_OUT_FIRST{10};  // no cached document
    static constexpr std::chrono::seconds TIME_OUT_CACHED{5};  // a cached document to fall back on

    struct Settings {
        std::string urlVersion;  // address of the version document (a deployment setting)
    };

    // Why start-up stopped, with the popup's texts as shown (translated).
    struct Stop {
        enum class Kind { Reload, Update, Maintain };
        Kind kind = Kind::Reload;
        std::string title;
        std::string text;
    };

    SceneStart(ShellServices& services, Settings settings);
    ~SceneStart() override;

    // True when the build must be updated: a dotted, part-by-part comparison (1.3.0 is newer than
    // 1.2.10), not the digits of each run together.
    static bool IsNewerVersion(std::string_view published, std::string_view build);

    void OnSceneStart() override;

    // Starts the sequence from step 1 (what RELOAD does).
    void StartGame();

    void OpenReloadAsset();
    // The reload popup over the main scene (as soon as it is up), for a late failure such as the
    // Chinese fonts: RELOAD goes back to the start scene.
    static void OpenReloadInMainScene(ShellServices& services);
    void OpenUpdateLink(bool isOK);
    void OpenMaintainLink(bool isOK);

    // Start-up stopped at a popup; raised once per stop.
    vx::Signal<const Stop&> onStopped;

    // For screens and tests.
    NxSdk::NxLayerController& LayerController() const { return *layers_; }
    NxSdk::NxProgressBar& ProgressBar() const;
    StartSplash& Splash() const { return *splash_; }
    bool Stopped() const { return isStopped_; }
    int Runs() const { return runs_; }

    std::string urlVersion;
    std::string urlUpdate;
    std::string newVersion;
    std::string maintainInfo;

private:
    class ProgressView;

    vx::Steps IEStartGame();
    vx::Steps IEFetchVersion(std::string cached, std::string* text);
    void ApplyVersionItem(const SVersionItem& item);
    void LoadAssetCatalogue(const NxSdk::NxAssetBundleConfig& config);
    void LoadChineseFont();
    void OpenUpdatePopup();
    void OpenMaintainPopup();
    void StopAt(Stop::Kind kind, const std::string& titleKey, const std::string& text);
    void SetDownloading(bool downloading);

    ShellServices& services_;
    StartSplash* splash_ = nullptr;
    NxSdk::NxLayerController* layers_ = nullptr;
    std::unique_ptr<ProgressView> progress_;
    // The work of one run of the sequence; replaced by each new run so nothing of an earlier run
    // reaches a later one.
    std::unique_ptr<vx::Lifetime> run_;
    bool isStopped_ = false;
    int runs_ = 0;
};

}  // namespace vexaquz
