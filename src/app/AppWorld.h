#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/ThisGameManager.h"
#include "app/UiKitPresenter.h"
#include "backend/GameWebService.h"
#include "engine/AIServiceManager.h"
#include "runtime/Signal.h"
#include "shell/SceneStart.h"
#include "shell/ShellServices.h"

namespace vx {
class SdlRuntime;
class DataFolder;
class Preferences;
class HttpClient;
class SceneManager;
class Browser;
class AppAnalytics;
}  // namespace vx

namespace NxSdk {
class AssetManager;
class AssetStaticManager;
class NxAdsManager;
class NxAudioController;
class NxAudioUiSound;
class SdlMixerAudioBackend;
class NxAssetBundleController;
class NxCloudManager;
class NxFacebookManager;
class NxRateAppController;
class NxGameConfig;
class NxLocalization;
class NxNotifyController;
class NxSystemNotifyManager;
class NxLayerController;
class NxUiContext;
namespace WebService {
class NxWebServiceController;
}
}  // namespace NxSdk

namespace vexaquz {

class AssetChessStyleCatalog;
class BuiltinChessStyles;
class ChessStyleCatalog;
class DatabaseManager;
class PuzzleGameState;
class AdsManagerRewardedVideos;

// Every object of the game that outlives a scene, created in a known order over a running
// platform and destroyed in the reverse order (after the scenes, which hold references to them):
//
//   data folder, preferences, platform services, HTTP client, languages, UI context, toasts,
//   audio, build configuration, web service client, API catalogue, player store, asset bundle
//   controller, asset catalogue (made by start-up), analytics, scenes.
//
// The `Instance` accessors of the kit and the backend return these objects while they live.
// Tests build one over a HeadlessApp's runtime exactly as the program does.
//
// The world also answers what the lower layers ask of the game as a whole: the sign-in state and
// the way back to the sign-in screen (web service client), and the asset catalogue made from the
// "assetgame" bundle with its Chinese fonts, the advertising domain and analytics (start-up).
class AppWorld : public GameWebService::Host, public StartupHost {
public:
    // Where the shipped data (translations, configuration, API list) is read from.
    static std::filesystem::path ShippedDataRoot();

    AppWorld(vx::SdlRuntime& runtime, const AppOptions& options);
    ~AppWorld() override;
    AppWorld(const AppWorld&) = delete;
    AppWorld& operator=(const AppWorld&) = delete;

    // Makes a language of the localization data current; false for a code it lacks.
    bool UseLanguage(const std::string& code);
    std::string LanguageCodes() const;  // "vi, en, zh-CN, zh-TW"

    // Start-up stopped at a popup (raised by whichever start scene is shown).
    vx::Signal<const SceneStart::Stop&> onStartupStopped;

    vx::SdlRuntime& Runtime() const { return runtime_; }
    vx::DataFolder& Data() const { return *data_; }
    vx::Preferences& Prefs() const { return *prefs_; }
    vx::HttpClient& Http() const { return *http_; }
    NxSdk::NxUiContext& Ui() const { return *ui_; }
    NxSdk::WebService::NxWebServiceController& Web() const { return *web_; }
    GameWebService& GameWeb() const { return *gameWeb_; }
    DatabaseManager& Store() const { return *store_; }
    NxSdk::NxGameConfig& GameConfig() const { return *gameConfig_; }
    NxSdk::NxAssetBundleController& Bundles() const { return *bundles_; }
    vx::SceneManager& Scenes() const { return *scenes_; }
    ShellServices& Shell() const { return *shell_; }
    // The asset catalogue, once start-up made it.
    NxSdk::AssetManager* Catalogue() const { return catalogue_.get(); }
    // Where boards take their styles: the asset catalogue once start-up made it (the built-in
    // default first, then the bundle's style), the built-in styles before.
    ChessStyleCatalog& BoardStyles() const;
    NxSdk::NxAudioController& Audio() const { return *audio_; }
    const std::string& AdsDomain() const { return adsDomain_; }
    NxSdk::NxAdsManager& Ads() const { return *ads_; }
    const AIServiceSettings& AnalysisSettings() const { return analysis_; }
    // The start scene on the stage, or null.
    SceneStart* CurrentStartScene() const;

    // GameWebService::Host
    bool IsSignedIn() const override;
    // Hands over to the main scene's lifecycle manager while it lives.
    void GotoLogin() override;

    // StartupHost
    bool CreateAssetCatalogue(const NxSdk::NxAssetObjectPtr& object) override;
    bool HasAssetCatalogue() const override { return catalogue_ != nullptr; }
    void SetAssetFont(std::shared_ptr<NxSdk::AssetFont> font) override;
    void SetAdsDomain(const std::string& linkApi) override;
    void StartAnalytics() override;

    // The local notifications of the run.
    NxSdk::NxSystemNotifyManager& SystemNotify() const { return *systemNotify_; }

private:
    struct Platform;
    // What the main scene's lifecycle manager works with.
    ThisGameManager::Deps LifecycleDeps(NxSdk::NxLayerController& layers);
    struct Registrations;

    vx::SdlRuntime& runtime_;
    std::unique_ptr<vx::DataFolder> data_;
    std::unique_ptr<vx::Preferences> prefs_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<vx::HttpClient> http_;
    vx::Connection httpService_;
    std::unique_ptr<NxSdk::NxLocalization> localization_;
    std::unique_ptr<NxSdk::NxUiContext> ui_;
    NxSdk::NxNotifyController* toasts_ = nullptr;  // on the stage root, next to the scenes
    std::unique_ptr<NxSdk::SdlMixerAudioBackend> audioBackend_;
    std::unique_ptr<NxSdk::NxAudioController> audio_;
    std::unique_ptr<NxSdk::NxAudioUiSound> uiSound_;
    std::unique_ptr<UiKitPresenter> presenter_;
    std::unique_ptr<NxSdk::NxGameConfig> gameConfig_;
    std::unique_ptr<NxSdk::WebService::NxWebServiceController> web_;
    std::unique_ptr<GameWebService> gameWeb_;
    std::unique_ptr<DatabaseManager> store_;
    std::unique_ptr<PuzzleGameState> puzzles_;  // the daily record and energy, game-wide
    vx::Connection soundOn_, musicOn_;          // the player's settings reach the audio
    std::unique_ptr<NxSdk::NxAssetBundleController> bundles_;
    std::unique_ptr<NxSdk::AssetStaticManager> statics_;
    std::unique_ptr<BuiltinChessStyles> builtInStyles_;    // the catalogue's default styles
    std::unique_ptr<NxSdk::AssetManager> catalogue_;       // made by start-up, kept to the end
    std::unique_ptr<AssetChessStyleCatalog> boardStyles_;  // over the catalogue
    std::shared_ptr<NxSdk::AssetFont> pendingFont_;        // a font set that came before the catalogue
    std::string adsDomain_;
    std::unique_ptr<NxSdk::NxAdsManager> ads_;  // over the platform's service, the HTTP client, prefs
    std::unique_ptr<AdsManagerRewardedVideos> menuAds_;  // the main menu's videos from ads_
    std::unique_ptr<NxSdk::NxCloudManager> cloud_;
    std::unique_ptr<NxSdk::NxFacebookManager> facebook_;  // over the platform's social sign-in
    vx::Connection facebookFollowUp_;
    std::unique_ptr<NxSdk::NxSystemNotifyManager> systemNotify_;
    std::unique_ptr<NxSdk::NxRateAppController> rate_;
    std::unique_ptr<Registrations> registrations_;  // static hooks, undone before their targets go
    AIServiceSettings analysis_;
    std::unique_ptr<vx::SceneManager> scenes_;
    std::unique_ptr<ShellServices> shell_;
};

}  // namespace vexaquz
