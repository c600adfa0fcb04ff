/*
 * Runs start-up as one coroutine: it gets the version document, applies it, has the asset
 * catalogue made and switches to the main scene. Popups and callbacks talk to the coroutine
 * through isStopped_, which StopAt sets and the catalogue wait watches. StartGame replaces run_
 * before it starts the sequence, so the fetch, the catalogue load and the coroutine belong to one
 * run. The Chinese font load is the exception: it is not tied to run_ and reports through the
 * services, because it may finish after the scene has gone.
 */
#include "shell/SceneStart.h"

#include <utility>

#include "assets/NxAssetBundleController.h"
#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "backend/NxWebServiceController.h"
#include "common/NxCommon.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpClient.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/services/Browser.h"
#include "shell/NxGameConfig.h"
#include "shell/StartSplash.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxProgressBar.h"

namespace vexaquz {
namespace {

std::string Tr(std::string_view key) {
    return NxSdk::NxLanguage::GetLanguageTranslation(key);
}

constexpr const char* RELOAD_TITLE = "ERROR";
constexpr const char* RELOAD_CONTENT = "50_PopupContents/DA_ERROR";
constexpr const char* RELOAD_BUTTON = "RELOAD";

}  // namespace

// Hands the bundle controller's download progress to the splash's bar.
class SceneStart::ProgressView : public NxSdk::NxProgressView {
public:
    // Built while splash_ is still null, so the constructor may store the scene but must not reach
    // for its bar.
    explicit ProgressView(SceneStart& scene) : scene_(scene) {}
    void SetProgress(float percent) override {
        scene_.ProgressBar().SetProgress(percent);
        scene_.SetDownloading(percent < 100);
    }

private:
    SceneStart& scene_;
};

SceneStart::SceneStart(ShellServices& services, Settings settings)
    : vx::SceneNode(SCENE_NAME),
      urlVersion(std::move(settings.urlVersion)),
      services_(services),
      progress_(std::make_unique<ProgressView>(*this)),
      run_(std::make_unique<vx::Lifetime>()) {
    splash_ = &Add<StartSplash>(services.ui);
    layers_ = &Add<NxSdk::NxLayerController>(services.ui);
}

// Defaulted here because ProgressView is complete only in this source file, and the unique_ptr
// needs the complete type to delete it.
SceneStart::~SceneStart() = default;

NxSdk::NxProgressBar& SceneStart::ProgressBar() const {
    return splash_->Progress();
}

bool SceneStart::IsNewerVersion(std::string_view published, std::string_view build) {
    // Build "1.2.10" against published "1.3.0" compares below zero, so an update is due; a build
    // equal to or ahead of the published version is let through.
    return NxSdk::NxCommon::CompareVersion(build, published) < 0;
}

void SceneStart::OnSceneStart() {
    // The start scene keeps the screen awake while it downloads.
    layers_->Start();
    StartGame();
}

void SceneStart::StartGame() {
    run_ = std::make_unique<vx::Lifetime>();  // drops whatever an earlier run still had going
    // StopAt raises onStopped only while this is false, so clearing it lets the new run report a
    // stop of its own.
    isStopped_ = false;
    urlUpdate.clear();
    newVersion.clear();
    maintainInfo.clear();
    ++runs_;
    services_.loop.GetScheduler().Start(*run_, [this] { return IEStartGame(); });
}

vx::Steps SceneStart::IEStartGame() {
    // Step 1: the first frame is drawn before anything else happens.
    co_await vx::WaitEndOfFrame();

    // Step 2: version text, analytics, the cached document.
    splash_->SetVersionText(services_.gameConfig.GetVersionGame());
    services_.host.StartAnalytics();
    std::string cached;
    // A missing file is normal before the first successful fetch and is not logged. In both
    // failure cases cached stays empty, which also selects the longer fetch timeout.
    if (vx::FileReadResult file =
            services_.data.Read(SVersionConfig::VERSION_CACHE_FILE, vx::JSON_DOCUMENT_LIMIT);
        file) {
        cached = std::move(*file.data);
    } else if (!file.missing) {
        vx::LogWarning("start", "cannot read the cached version document: " + file.error);
    }

    // Steps 3 and 4: the document from the storage, else the cached copy.
    std::string text;
    // The fetch writes into text, which lives in this coroutine's frame until the await returns.
    // It stays empty when the request fails.
    co_await IEFetchVersion(cached, &text);

    // Step 5. An answer that cannot start the game (a captive portal's page, a cut or mistyped
    // document, "{}") counts as an outage when the cached copy can: only a usable document
    // replaces the cache, so a broken answer never costs the player the copy that lets the game
    // start while the storage is down. Without a usable copy the answer is read as it stands.
    vx::JsonResult<SVersionConfig> doc;
    // True only when the received text itself can start the game. Falling back to the cached copy
    // leaves it false, so the cache is not rewritten from the copy.
    bool fresh = false;
    if (!text.empty()) {
        doc = SVersionConfig::Parse(text);
        std::string why = doc ? doc->Unusable() : doc.error;
        fresh = why.empty();
        if (!fresh) vx::LogWarning("start", "the received version document is unusable: " + why);
    }
    // If the copy is unusable too, doc keeps the received document as long as it parsed. One with
    // a maintenance entry but no assetConfig therefore still shows the maintenance popup in step
    // 7, while a bare "{}" gets as far as the assetConfig check and opens the reload popup.
    if (!fresh && !cached.empty()) {
        vx::JsonResult<SVersionConfig> copy = SVersionConfig::Parse(cached);
        if (copy && copy->Unusable().empty())
            doc = std::move(copy);
        else
            vx::LogWarning("start", "the cached version document is unusable: " +
                                        (copy ? copy->Unusable() : copy.error));
    }
    // Reached when the received text was absent or did not parse and no usable copy took its
    // place.
    if (!doc) {
        OpenReloadAsset();
        co_return;
    }
    // An unchanged document is not written again. A failed write is only logged, since this run
    // already has its document.
    if (fresh && text != cached) {
        std::string error;
        if (!services_.data.Write(SVersionConfig::VERSION_CACHE_FILE, text, &error))
            vx::LogWarning("start", "cannot cache the version document: " + error);
    }

    // Step 6.
    if (doc->gameConfig) services_.store._gameConfig = *doc->gameConfig;
    // Step 7.
    if (doc->android) ApplyVersionItem(*doc->android);

    // Step 8 (started even when step 7 stopped start-up; then its result opens no scene).
    splash_->Progress().SetProgress(0);
    if (!doc->assetConfig) {
        vx::LogWarning("start", "the version document has no assetConfig");
        // After a stop in step 7 the update or maintenance popup is already open, so no reload
        // popup is put on top of it.
        if (!isStopped_) OpenReloadAsset();
        co_return;
    }
    LoadAssetCatalogue(*doc->assetConfig);

    // Step 9.
    vx::WaitUntil catalogue{[this] { return services_.host.HasAssetCatalogue() || isStopped_; }};
    // Ends when the catalogue exists or start-up has stopped; without the second condition a
    // failed load would leave the sequence waiting. When an earlier run already made the
    // catalogue, the condition holds from the start and the new bundle load does not delay the
    // scene switch.
    co_await catalogue;
    // Step 10.
    if (isStopped_) co_return;

    // Step 11.
    if (NxSdk::NxLanguage::IsLanguageChinese()) LoadChineseFont();

    // Step 12.
    splash_->Progress().SetProgress(100);
    SetDownloading(false);
    std::shared_ptr<const vx::SceneManager::LoadOperation> load = services_.scenes.LoadSceneAsync(MAIN_SCENE);
    // Failure is tested as well, so a switch that never completes still ends the wait and leads to
    // the reload popup.
    vx::WaitUntil loaded{[load] { return load->isDone || load->failed; }};
    co_await loaded;
    if (load->failed) OpenReloadAsset();  // this scene is still the stage's
}

vx::Steps SceneStart::IEFetchVersion(std::string cached, std::string* text) {
    struct Fetch {
        bool done = false;
        std::string body;
    };
    // Shared by the response callback and the wait below, so the result does not depend on which
    // of them is released first.
    auto fetch = std::make_shared<Fetch>();
    vx::HttpRequest request;
    request.url = urlVersion;
    // The test is for the presence of a copy, not its quality: an unusable cached document also
    // gets the shorter limit of 5 seconds instead of 10.
    request.timeout = cached.empty() ? TIME_OUT_FIRST : TIME_OUT_CACHED;
    request.maxBytes = vx::JSON_DOCUMENT_LIMIT;
    services_.http.Send(std::move(request), *run_, [fetch](const vx::HttpResponse& r) {
        // Set on failure too, or the wait would never end. The body then stays empty, which the
        // caller treats as an outage.
        fetch->done = true;
        if (r.ok) {
            fetch->body = r.body;
        } else {
            vx::LogWarning("start", std::string("version document not fetched: ") +
                                        vx::HttpErrorName(r.error) +
                                        (r.status ? " " + std::to_string(r.status) : std::string()));
        }
    });
    vx::WaitUntil arrived{[fetch] { return fetch->done; }};
    co_await arrived;
    *text = std::move(fetch->body);
}

// An empty linkApi leaves both domains as they are. A required update takes precedence over
// maintenance, so one document opens at most one of the two popups.
void SceneStart::ApplyVersionItem(const SVersionItem& item) {
    if (!item.linkApi.empty()) {
        services_.web.SetDomain(item.linkApi);
        services_.host.SetAdsDomain(item.linkApi);
    }
    // Must come after step 6, which replaces the whole _gameConfig and would overwrite this switch
    // with the value from the document's game configuration.
    services_.store._gameConfig.isAds = item.isAds;
    if (IsNewerVersion(item.version, services_.gameConfig.androidVersion)) {
        // Stored before the popup opens, because OpenUpdatePopup builds its text from newVersion
        // and the button later opens urlUpdate.
        newVersion = item.version;
        urlUpdate = item.link;
        OpenUpdatePopup();
    } else if (!item.maintain.empty()) {
        maintainInfo = item.maintain;
        OpenMaintainPopup();
    }
}

void SceneStart::LoadAssetCatalogue(const NxSdk::NxAssetBundleConfig& config) {
    // The configuration goes in before the load is requested, so that the bundle is looked up with
    // this document's settings.
    services_.bundles.SetConfig(config);
    SetDownloading(true);
    services_.bundles.LoadObject(
        ASSET_BUNDLE, ASSET_OBJECT, progress_.get(),
        [this](const std::string&, NxSdk::NxAssetObjectPtr object) {
            SetDownloading(false);
            bool made = false;
            if (!object) {
                vx::LogWarning("start", "the asset catalogue bundle did not load");
            } else if (services_.host.HasAssetCatalogue()) {
                // A catalogue kept from an earlier run counts as success; it is not made a second
                // time.
                made = true;
            } else {
                // An exception is turned into an ordinary failure: made stays false and the player
                // gets the reload popup.
                try {
                    made = services_.host.CreateAssetCatalogue(object);
                } catch (const std::exception& e) {
                    vx::LogError("start", std::string("making the asset catalogue failed: ") + e.what());
                }
                if (!made) vx::LogWarning("start", "the loaded object gives no asset catalogue");
            }
            // OpenReloadAsset sets isStopped_, which is also what releases the catalogue wait in
            // IEStartGame.
            if (!made && !isStopped_) OpenReloadAsset();
        },
        /*isCache=*/false, run_.get());
}

void SceneStart::LoadChineseFont() {
    splash_->Progress().SetProgress(0);
    // The font arrives whenever it arrives, mostly after this scene is gone: the callback holds
    // only what outlives the scene.
    ShellServices* services = &services_;
    // The last argument is null rather than run_, which would drop the request when the scene is
    // destroyed or start-up runs again.
    services_.bundles.LoadObject(
        FONT_BUNDLE, FONT_OBJECT, progress_.get(),
        [services](const std::string&, NxSdk::NxAssetObjectPtr object) {
            // The cast yields null both for a failed load and for an object of another type, so
            // the two share the warning and popup below.
            if (auto font = std::dynamic_pointer_cast<NxSdk::AssetFont>(object)) {
                services->host.SetAssetFont(std::move(font));
                return;
            }
            vx::LogWarning("start", "the Chinese font bundle did not load");
            OpenReloadInMainScene(*services);
        },
        /*isCache=*/false, nullptr);
}

void SceneStart::OpenReloadInMainScene(ShellServices& services) {
    // RELOAD runs start-up again from its own scene.
    auto open = [&services] {
        NxSdk::LPopup::OpenPopup(
            RELOAD_TITLE, RELOAD_CONTENT, RELOAD_BUTTON, "",
            [&services](bool) { services.scenes.LoadSceneAsync(SCENE_NAME); }, false);
    };
    // With another scene active the popup can open at once; otherwise it waits for the next scene
    // load.
    if (services.scenes.ActiveSceneName() != SCENE_NAME) return open();
    // The switch to the main scene is under way: a popup opened now would go with this scene.
    auto once = std::make_shared<vx::Connection>();
    *once = services.scenes.onSceneLoaded.Connect([open, once](const std::string&) {
        // Makes the handler fire once; otherwise each later scene load would open the popup again.
        // The handler reaches its own connection through the shared pointer, which is filled when
        // Connect returns.
        once->Disconnect();
        open();
    });
}

void SceneStart::OpenReloadAsset() {
    // The popup's callback can be called after this scene has been destroyed, so it checks this
    // handle before it touches the scene. The update and maintenance popups do the same.
    vx::Lifetime::Weak self = Life().Watch();
    NxSdk::LPopup::OpenPopup(
        RELOAD_TITLE, RELOAD_CONTENT, RELOAD_BUTTON, "",
        [this, self](bool) {
            if (self.Alive()) StartGame();
        },
        false);
    // The popup was given the text key, while listeners of onStopped receive the translated text.
    StopAt(Stop::Kind::Reload, RELOAD_TITLE, Tr(RELOAD_CONTENT));
}

void SceneStart::OpenUpdatePopup() {
    std::string version =
        NxSdk::NxCommon::FillColorString("\"" + newVersion + "\"", NxSdk::NxCommon::HEX_GREEN);
    std::string content = NxSdk::NxLanguage::Format(Tr("50_PopupContents/SYS_NEW_VERSION"), {version});
    vx::Lifetime::Weak self = Life().Watch();
    NxSdk::LPopup::OpenPopup(
        "NEW_VERSION", content,
        [this, self](bool ok) {
            if (self.Alive()) OpenUpdateLink(ok);
        },
        false);
    StopAt(Stop::Kind::Update, "NEW_VERSION", content);
}

void SceneStart::OpenMaintainPopup() {
    vx::Lifetime::Weak self = Life().Watch();
    NxSdk::LPopup::OpenPopup(
        "MAINTENANCE", maintainInfo,
        [this, self](bool ok) {
            if (self.Alive()) OpenMaintainLink(ok);
        },
        false);
    StopAt(Stop::Kind::Maintain, "MAINTENANCE", maintainInfo);
}

// The argument is ignored: whatever the answer, the link is opened and the popup comes back, so
// the player cannot get past a required update.
void SceneStart::OpenUpdateLink(bool /*isOK*/) {
    if (services_.browser) services_.browser->OpenUrl(urlUpdate);
    OpenUpdatePopup();
}

void SceneStart::OpenMaintainLink(bool /*isOK*/) {
    // The address comes from the game configuration stored in step 6. As with the update, the
    // popup reopens after each press.
    if (services_.browser) services_.browser->OpenUrl(services_.store._gameConfig.linkFanpage);
    OpenMaintainPopup();
}

void SceneStart::StopAt(Stop::Kind kind, const std::string& titleKey, const std::string& text) {
    // Reopening the update or maintenance popup calls StopAt again with isStopped_ already true,
    // so listeners hear of the stop once per run.
    bool first = !isStopped_;
    isStopped_ = true;
    SetDownloading(false);
    if (first) onStopped.Emit(Stop{kind, Tr(titleKey), text});
}

void SceneStart::SetDownloading(bool downloading) {
    splash_->SetStatusText(downloading ? Tr("DOWNLOADING") : std::string());
}

}  // namespace vexaquz
