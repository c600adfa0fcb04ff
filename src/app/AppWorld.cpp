/*
 * Builds the long-lived objects of the game over a running SdlRuntime, joins them up and takes
 * them down again. The constructor works from the bottom up: data folder, preferences and platform
 * services first, then web client, player store, bundles and advertising, and last the scene
 * factories, which hand those objects to the scenes they make. Static hooks and the layer registry
 * let screens reach the same objects without being passed them. Start-up later calls back through
 * the host methods to add the asset catalogue, its font and the advertising domain. The destructor
 * empties the stage before the members go.
 */
#include "app/AppWorld.h"

#include <SDL.h>

#include <cstdlib>

#include "accounts/AccountLayers.h"
#include "accounts/LSignin.h"
#include "accounts/NxFacebookManager.h"
#include "ads/AdsLayers.h"
#include "ads/NxAdsManager.h"
#include "assets/AssetManager.h"
#include "assets/AssetStaticManager.h"
#include "assets/FileHelper.h"
#include "assets/LLanguage.h"
#include "assets/NxAssetBundleController.h"
#include "assets/NxAssetKitAdapters.h"
#include "assets/NxAudioController.h"
#include "assets/NxLanguage.h"
#include "assets/NxLocalization.h"
#include "assets/SdlMixerAudioBackend.h"
#include "backend/DatabaseManager.h"
#include "backend/GameWebService.h"
#include "backend/NxWebServiceController.h"
#include "board/view/BuiltinChessStyles.h"
#include "board/view/ChessStyleAssets.h"
#include "common/NxAnalytics.h"
#include "common/NxCloudManager.h"
#include "common/NxCommon.h"
#include "common/NxSystemNotifyManager.h"
#include "economy/EconomyLayers.h"
#include "menu/AdsManagerRewardedVideos.h"
#include "menu/MenuBarController.h"
#include "menu/MenuLayers.h"
#include "platform/SdlImageCodec.h"
#include "platform/SdlRenderer.h"
#include "platform/SdlRuntime.h"
#include "platform/services/DesktopServices.h"
#include "profile/ProfileLayers.h"
#include "puzzle/PuzzleGameState.h"
#include "puzzle/screens/LGamePuzzle.h"
#include "puzzle/screens/PuzzleScreenLayers.h"
#include "runtime/DataFolder.h"
#include "runtime/FileIo.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/InstallLayout.h"
#include "runtime/Log.h"
#include "runtime/Preferences.h"
#include "runtime/SceneManager.h"
#include "shell/GameLifecycle.h"
#include "shell/NxGameConfig.h"
#include "shell/SceneMainGame.h"
#include "social/LShare.h"
#include "social/NxRateAppController.h"
#include "social/SocialLayers.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxLayerRegistry.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz {

namespace {
// Seconds after which the main scene's splash hides even when sign-in has not decided: longer
// than a request's time-out and the social network's wait.
constexpr double SPLASH_MAX_WAIT = 25;
// The built-in pieces' glyph face (fonts-noto-cjk; index 3 is Traditional Chinese).
constexpr const char* GLYPH_FONT_FILE = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";
constexpr int GLYPH_FONT_FACE = 3;
}  // namespace

// The desktop stand-ins of the phone's services, with the SDK-style ones polled each frame.
struct AppWorld::Platform {
    Platform(vx::MainLoop& loop, const vx::DataFolder& folder, const AppOptions& options)
        : analytics(folder, options.link),
          credentials(folder),
          deviceId(folder),
          notifications(folder, options.notificationData) {
        // The callback captures this, so a Platform must stay at one address; AppWorld holds it by
        // unique_ptr for its whole life.
        poll = loop.AddFrameService([this](const vx::FrameTime&) {
            analytics.Poll();
            ads.Poll();
            social.Poll();
            share.Poll();
            storeReview.Poll();
        });
    }

    vx::SdlBrowser browser;
    vx::OfflineAnalytics analytics;
    vx::FileCredentialStore credentials;
    vx::FileDeviceIdentifier deviceId;
    vx::FileNotificationCenter notifications;
    vx::OfflineAdvertising ads;
    vx::OfflineSocialSignIn social;
    vx::ClipboardShare share;
    vx::DesktopStoreReview storeReview;
    vx::NullVibrator vibrator;
    vx::SdlImageCodec imageCodec;
    // Declared last so that it is destroyed first, before the services its callback polls.
    vx::Connection poll;
};

// The kit's static hooks pointed at this world's objects; undone before those objects go.
struct AppWorld::Registrations {
    Registrations(NxSdk::NxLocalization* localization, const NxSdk::NxAnalytics::Backends& analytics,
                  const NxSdk::NxCommonServices& common) {
        // The localization may be null when no translations could be loaded; the hooks then hold
        // the same null that the destructor leaves behind.
        NxSdk::NxLanguage::SetLocalization(localization);
        NxSdk::NxCommon::SetTranslator(localization);
        NxSdk::NxCommon::SetServices(common);
        NxSdk::NxAnalytics::Attach(analytics);
    }
    // Undoes the constructor's steps in reverse. In AppWorld this member is declared after the
    // localization, the cloud manager and the platform, so it runs while they still exist.
    ~Registrations() {
        NxSdk::NxAnalytics::Detach();
        NxSdk::NxCommon::SetServices({});
        NxSdk::NxCommon::SetTranslator(nullptr);
        NxSdk::NxLanguage::SetLocalization(nullptr);
    }
    // The destructor of a copy would clear the hooks while the first object still relies on them.
    Registrations(const Registrations&) = delete;
    Registrations& operator=(const Registrations&) = delete;
};

std::filesystem::path AppWorld::ShippedDataRoot() {
    return vx::ThisInstall().dataRoot;
}

// Many steps dereference members made a few lines earlier, so moving one up can read a null
// pointer. Destruction follows the declaration order in the header instead, so a new member needs
// its place in both: after everything it refers to.
AppWorld::AppWorld(vx::SdlRuntime& runtime, const AppOptions& options) : runtime_(runtime) {
    vx::MainLoop& loop = runtime.Loop();
    const std::filesystem::path shipped = ShippedDataRoot();
    if (!vx::ThisInstall().found)
        vx::LogError("app", "the shipped data is not at '" + shipped.string() +
                                "': set VEXAQUZ_DATA_ROOT to the folder holding lang/, Config/ and api/");

    // A folder given in the options wins over the default one. An unusable folder is only logged,
    // and the run goes on with it.
    data_ = std::make_unique<vx::DataFolder>(options.dataDir.value_or(vx::DataFolder::DefaultRoot()));
    if (std::string why; !data_->Ensure(&why))
        vx::LogWarning("app", "data folder '" + data_->Root().string() + "' is not usable: " + why);
    prefs_ = std::make_unique<vx::Preferences>(*data_);
    platform_ = std::make_unique<Platform>(loop, *data_, options);

    http_ = std::make_unique<vx::HttpClient>();
    // The connection is declared after http_, so it goes before the client it serves.
    httpService_ = vx::ServeHttpEachFrame(loop, *http_);

    std::string langError;
    // A failed load leaves localization_ null for the whole run, so code that uses it has to test
    // it or accept a null pointer.
    localization_ = NxSdk::NxLocalization::LoadFromFolder(shipped / "lang", &langError);
    if (localization_) {
        localization_->UsePreferences(prefs_.get());
    } else {
        vx::LogError("app", "no translations (" + langError + "): texts show their keys");
    }

    ui_ = std::make_unique<NxSdk::NxUiContext>(loop);
    // The toasts hang on the stage root, not in a scene, so they stay when scenes change. The
    // pointer does not own the node, and the destructor has to detach it by hand.
    toasts_ = &loop.GetStage().Root().Add<NxSdk::NxNotifyController>(*ui_);

    // A headless run plays nothing (SDL_AUDIODRIVER still wins when set).
    if (runtime.Headless()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // SDL picks its audio driver when audio is initialised, so the hint above comes before the
    // backend.
    audioBackend_ = std::make_unique<NxSdk::SdlMixerAudioBackend>();
    audio_ = std::make_unique<NxSdk::NxAudioController>(NxSdk::NxAudioController::Deps{
        *audioBackend_, loop.GetScheduler(), loop.GetTweens(), shipped / "audio"});
    uiSound_ = std::make_unique<NxSdk::NxAudioUiSound>(*audio_);
    // The UI context is declared before the sound object and so outlives it, which is why the
    // destructor takes this pointer back first.
    ui_->SetSound(uiSound_.get());

    presenter_ = std::make_unique<UiKitPresenter>();

    NxSdk::NxGameConfig::Device device;
    // SDL reports the memory in megabytes already, so nothing is converted.
    device.memoryMb = SDL_GetSystemRAM();
    device.keepScreenOn = [] { SDL_DisableScreenSaver(); };
    // Only an SdlRenderer has an SDL handle to switch; with another kind of renderer the cast
    // gives null and the request does nothing. The runtime is captured by reference and must
    // outlive the configuration.
    device.setVSync = [&runtime](bool on) {
        if (auto* sdl = dynamic_cast<vx::SdlRenderer*>(&runtime.GetRenderer()))
            SDL_RenderSetVSync(sdl->Get(), on ? 1 : 0);
    };
    gameConfig_ = std::make_unique<NxSdk::NxGameConfig>(loop, std::move(device));

    web_ = std::make_unique<NxSdk::WebService::NxWebServiceController>(*http_, runtime.GetClock(),
                                                                       presenter_.get());
    // The language is asked for through a function, so a later change of language needs no call to
    // the web client.
    web_->SetLanguageSource([] { return NxSdk::NxLanguage::CurrentLanguageCode(); });
    GameWebService::Settings webSettings;
    webSettings.defaultApi = GameWebService::ReadDefaultApi(shipped.string());
    webSettings.platform = gameConfig_->PlatformLogin();
    webSettings.firebaseToken = [] { return NxSdk::NxCloudManager::_messageToken; };
    // The world passes itself as host while it is still being built, with the store and the social
    // manager not yet made. IsSignedIn and GotoLogin test those members for that reason.
    gameWeb_ = std::make_unique<GameWebService>(*web_, *this, presenter_.get(), std::move(webSettings));

    DatabaseManager::Services storeServices(*prefs_, *data_);
    storeServices.credentials = &platform_->credentials;
    storeServices.translator = localization_.get();
    store_ = std::make_unique<DatabaseManager>(storeServices, DatabaseManager::LoadResources(shipped));
    store_->FollowLifecycle(loop);
    // Both settings are connected before Start, so a change signalled during it already reaches
    // the audio.
    soundOn_ = store_->OnSoundOnChanged.Connect([this](bool on) { audio_->SetSoundOn(on); });
    musicOn_ = store_->OnMusicOnChanged.Connect([this](bool on) { audio_->SetMusicOn(on); });
    store_->Start();
    puzzles_ = std::make_unique<PuzzleGameState>(*web_, *store_);

    bundles_ = std::make_unique<NxSdk::NxAssetBundleController>(
        NxSdk::NxAssetBundleController::Deps{*http_, loop.GetScheduler(), *prefs_, *data_,
                                             &runtime.GetRenderer(), presenter_.get()},
        gameConfig_->androidVersion);
    // Board styles and glyph sets in bundles become the board's records; the built-in styles
    // (glyphs in a bold serif Traditional Chinese face when installed) are the default.
    RegisterChessStyleAssets(bundles_->Types());
    // The error_code form of exists does not throw on a file system error; the font then counts as
    // not installed.
    if (std::error_code ec; std::filesystem::exists(GLYPH_FONT_FILE, ec)) {
        for (bool bold : {false, true})
            runtime.Fonts().RegisterFont(BuiltinChessStyles::GLYPH_FONT, GLYPH_FONT_FILE, GLYPH_FONT_FACE,
                                         bold);
    }
    // Set outside the check, so the glyph font has its fallback on machines without the file too.
    runtime.Fonts().SetFallbacks(BuiltinChessStyles::GLYPH_FONT, {"cjk"});
    builtInStyles_ = std::make_unique<BuiltinChessStyles>(&runtime.GetRenderer(), &runtime.Text());
    // The language screen lives in a library: naming it here links it (and its registration) in.
    const std::string languageLayer = std::string("UI/Layers/") + NxSdk::LLanguage::KEY;
    // The registry is shared by the process and may hold this key already, from the screen's own
    // registration or from a world built earlier, so it is added only when absent.
    if (!NxSdk::NxLayerRegistry::BuiltIn().Contains(languageLayer))
        NxSdk::NxLayerRegistry::BuiltIn().Add(
            languageLayer, [](NxSdk::NxUiContext& ui) { return std::make_unique<NxSdk::LLanguage>(ui); });
    RegisterEconomyLayers(NxSdk::NxLayerRegistry::BuiltIn());
    // No host given: the screen takes the advertising manager and the menu bar itself.
    RegisterPuzzleScreenLayers(NxSdk::NxLayerRegistry::BuiltIn(), [this] {
        // The services are gathered when the function is called, not here: analysis_ is filled
        // further down, and BoardStyles() gives another catalogue once start-up has made one.
        return PuzzleScreenServices{http_.get(), analysis_, &BoardStyles(), &runtime_.GetRenderer(), nullptr};
    });
    RegisterAccountLayers(NxSdk::NxLayerRegistry::BuiltIn());
    facebook_ = std::make_unique<NxSdk::NxFacebookManager>(platform_->social, loop, &runtime.GetRenderer());
    // After a social sign-in, and after a start that found the SDK signed in, the player's data
    // and avatar are asked for (the link screen links with the data's answer).
    facebookFollowUp_ = facebook_->OnFacebookResult.Connect([this](NxSdk::FacebookAction action, bool ok) {
        // A successful Login counts at once, while a successful Init counts only if the manager
        // then reports a signed-in player. Other actions and failed results end at the return
        // below.
        const bool signedIn = action == NxSdk::FacebookAction::Login ||
                              (action == NxSdk::FacebookAction::Init && facebook_->IsLoggedIn());
        if (!ok || !signedIn) return;
        facebook_->FBGetMyData();
        facebook_->FBGetAvatar(128);
    });
    RegisterMenuLayers(NxSdk::NxLayerRegistry::BuiltIn());
    NxSdk::AssetStaticManager::Deps staticDeps;
    staticDeps.fonts = &runtime.Fonts();
    staticDeps.dataFolder = data_.get();
    statics_ = std::make_unique<NxSdk::AssetStaticManager>(staticDeps);

    // Advertising: the desktop service has no ads, so the backend's house ads stand in.
    NxSdk::FileHelper::SetDataDirectory(data_->Root());
    RegisterAdsLayers(NxSdk::NxLayerRegistry::BuiltIn());
    const vx::FileReadResult adsConfig = vx::ReadFile(shipped / "Config" / "AdsConfig.json", 1 << 20);
    // A configuration file that cannot be read becomes an empty text, so the manager is made
    // either way. The token is fetched through a function because it changes with sign-in and
    // sign-out.
    ads_ = std::make_unique<NxSdk::NxAdsManager>(
        NxSdk::NxAdsManager::Deps{loop,
                                  *prefs_,
                                  platform_->ads,
                                  *http_,
                                  runtime.GetRenderer(),
                                  [this] { return web_->Token(); },
                                  {}},
        NxSdk::NxAdsManager::Settings::FromConfig(adsConfig ? *adsConfig.data : std::string()));
    ads_->Start();
    menuAds_ = std::make_unique<AdsManagerRewardedVideos>(*ads_);

    cloud_ = std::make_unique<NxSdk::NxCloudManager>(platform_->analytics, loop);
    // Needs the cloud manager, whose analytics it points at. Static language, translation and
    // analytics calls made earlier in this constructor do not reach this world's objects yet.
    registrations_ = std::make_unique<Registrations>(
        localization_.get(),
        NxSdk::NxAnalytics::Backends{&cloud_->analytics, &platform_->analytics, data_.get(),
                                     gameConfig_->PlatformLogin(), gameConfig_->androidVersion},
        NxSdk::NxCommonServices{&platform_->browser, &platform_->deviceId, &platform_->imageCodec});

    systemNotify_ = std::make_unique<NxSdk::NxSystemNotifyManager>(platform_->notifications);
    RegisterSocialLayers(NxSdk::NxLayerRegistry::BuiltIn());
    RegisterProfileLayers(NxSdk::NxLayerRegistry::BuiltIn());
    // This static hook is not part of Registrations; the destructor clears it itself.
    LShare::SetShareService(&platform_->share);
    rate_ = std::make_unique<NxSdk::NxRateAppController>(
        NxSdk::NxRateAppController::Deps{*prefs_, loop, &platform_->storeReview, {}, {}});

    analysis_.linkService = options.AnalysisUrl();
    analysis_.token = options.AnalysisAuthorization();

    scenes_ = std::make_unique<vx::SceneManager>(loop);
    shell_ = std::make_unique<ShellServices>(ShellServices{loop, *ui_, *http_, *data_, *web_, *store_,
                                                           *gameConfig_, *bundles_, *scenes_, *this,
                                                           &platform_->browser});
    // Copied into the scene factory below, which can run long after the caller's options are gone.
    SceneStart::Settings startSettings{options.VersionUrl()};
    scenes_->Register(SceneStart::SCENE_NAME, [this, startSettings] {
        auto scene = std::make_unique<SceneStart>(*shell_, startSettings);
        // The signal belongs to the scene, so the handler goes with it and no member keeps the
        // connection.
        scene->onStopped.Connect([this](const SceneStart::Stop& stop) { onStartupStopped.Emit(stop); })
            .Release();
        return scene;
    });
    scenes_->Register(SceneMainGame::SCENE_NAME, [this] {
        auto scene =
            std::make_unique<SceneMainGame>(*shell_, SceneMainGame::Settings{LSignin::KEY, SPLASH_MAX_WAIT});
        // The lifecycle manager is added before the menu bar, so its callbacks cannot take a
        // pointer to the bar here and look it up when called.
        scene->Add<ThisGameManager>(LifecycleDeps(scene->LayerController()));
        AddMenuBar(*scene, scene->LayerController(), *ui_);
        return scene;
    });
}

// The members are all still alive while this body runs, so nodes being destroyed can use them.
AppWorld::~AppWorld() {
    // Scenes and the nodes next to them hold references to everything below: they go first.
    vx::Stage& stage = runtime_.Loop().GetStage();
    ui_->SetSound(nullptr);
    stage.SetScene(nullptr);
    // A removal the stage has put off must finish here, because the members are destroyed right
    // after this body.
    stage.Flush();
    // Detach hands over ownership of the node and reset destroys it, while the UI context it was
    // built on still exists.
    if (toasts_) toasts_->Detach().reset();
    stage.Flush();
    LShare::SetShareService(nullptr);
}

// Also false when no translations were loaded, or when SetLanguage itself refuses a known code.
bool AppWorld::UseLanguage(const std::string& code) {
    if (!localization_ || !localization_->HasLanguage(code)) return false;
    return localization_->SetLanguage(localization_->DisplayName(code), code);
}

std::string AppWorld::LanguageCodes() const {
    std::string all;
    // The separator goes before each code but the first: "vi", then "vi, en". Without translations
    // the result is empty.
    if (localization_)
        for (const std::string& code : localization_->Codes())
            all += (all.empty() ? "" : ", ") + code;
    return all;
}

bool AppWorld::IsSignedIn() const {
    return store_ && store_->_signinType != SigninType::NONE;
}

ThisGameManager::Deps AppWorld::LifecycleDeps(NxSdk::NxLayerController& layers) {
    ThisGameManager::Deps deps{runtime_.Loop(), *web_, *store_};
    deps.layers = &layers;
    deps.notifications = systemNotify_.get();
    deps.cloud = cloud_.get();
    deps.audio = audio_.get();
    // A function rather than a pointer, since the catalogue may be made later; it returns null
    // until then.
    deps.catalogue = [this] { return catalogue_.get(); };
    deps.social = &platform_->social;
    deps.ads = ads_.get();
    ThisGameManager::Screens& screens = deps.screens;
    screens.hideMenu = [] {
        if (auto* bar = MenuBarController::Instance()) bar->HideMenu();
    };
    screens.loadPuzzleInfo = [] {
        if (auto* bar = MenuBarController::Instance()) bar->LoadPuzzleInfo();
    };
    screens.recountEventBadge = [] {
        if (auto* bar = MenuBarController::Instance()) bar->EventCheck();
    };
    screens.clearGiftTimers = [] {
        if (auto* bar = MenuBarController::Instance()) {
            bar->timeFreeGold = -1;
            bar->timeFreeHeart = -1;
            bar->timeFull = 0;
        }
    };
    screens.openTabShop = [](int tab) {
        if (auto* bar = MenuBarController::Instance()) bar->OpenTabShop(tab);
    };
    // The layer controller is held by reference and belongs to the same scene as the manager that
    // gets this callback. With no puzzle screen present, nothing happens.
    screens.reloadPuzzleItems = [&layers] {
        if (auto* puzzle = layers.GetLayer<LGamePuzzle>()) puzzle->LoadPuzzleItem();
    };
    return deps;
}

void AppWorld::GotoLogin() {
    // A sign-out the game decided (a refused token): the remembered sign-in stays.
    if (GameLifecycle* lifecycle = GameLifecycle::Instance()) return lifecycle->GotoLogin(false);
    // Reached when no lifecycle manager lives. The token is emptied first, so the advertising
    // manager, which reads it from web_, gets the empty one too.
    web_->SetToken("");
    if (facebook_ && facebook_->IsLoggedIn()) facebook_->FBlogout();
    if (auto* controller = NxSdk::NxLayerController::Instance()) controller->GotoLogin();
}

bool AppWorld::CreateAssetCatalogue(const NxSdk::NxAssetObjectPtr& object) {
    // A repeated call succeeds without looking at its object, so the first catalogue stays. A null
    // or released object makes nothing, and a later call can still succeed.
    if (catalogue_) return true;
    if (!object || object->Released()) return false;
    catalogue_ = std::make_unique<NxSdk::AssetManager>(NxSdk::AssetManager::Deps{
        *bundles_, *http_, runtime_.GetRenderer(), BuiltinStyleLoader(*builtInStyles_)});
    catalogue_->LoadCatalogue(*object);
    // From here BoardStyles() answers with this catalogue. The built-in styles stay alive, so
    // references handed out earlier remain valid.
    boardStyles_ = std::make_unique<AssetChessStyleCatalog>(*catalogue_, builtInStyles_.get());
    if (pendingFont_) catalogue_->SetAssetFont(std::move(pendingFont_));
    return true;
}

ChessStyleCatalog& AppWorld::BoardStyles() const {
    if (boardStyles_) return *boardStyles_;
    return *builtInStyles_;
}

void AppWorld::SetAssetFont(std::shared_ptr<NxSdk::AssetFont> font) {
    if (catalogue_) {
        catalogue_->SetAssetFont(std::move(font));
    } else {
        // Kept until CreateAssetCatalogue moves it into the catalogue; a second font set before
        // that replaces the first.
        pendingFont_ = std::move(font);
    }
}

void AppWorld::SetAdsDomain(const std::string& linkApi) {
    // Start-up supplies the domain after the manager has been started, so it is remembered here
    // and passed on as well.
    adsDomain_ = linkApi;
    if (ads_) ads_->SettingLink(linkApi);
}

void AppWorld::StartAnalytics() {
    // Works on the back ends that registrations_ attached, so it needs a fully built world.
    NxSdk::NxAnalytics::Init();
}

SceneStart* AppWorld::CurrentStartScene() const {
    return dynamic_cast<SceneStart*>(&runtime_.Loop().GetStage().Scene());
}

}  // namespace vexaquz
