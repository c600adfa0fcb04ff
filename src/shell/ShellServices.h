#pragma once

#include <memory>
#include <string>

#include "assets/AssetFont.h"
#include "assets/NxAssetObject.h"

namespace vx {
class Browser;
class DataFolder;
class HttpClient;
class MainLoop;
class SceneManager;
}  // namespace vx

namespace NxSdk {
class NxAssetBundleController;
class NxGameConfig;
class NxUiContext;
namespace WebService {
class NxWebServiceController;
}
}  // namespace NxSdk

namespace vexaquz {

class DatabaseManager;

// What start-up needs from the rest of the game that lives above the shell's own pieces: the
// asset catalogue made from the "assetgame" bundle, its Chinese font set, the advertising
// manager's domain and analytics. The app implements it when it wires the singletons.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    // Makes the game's asset catalogue from the loaded "AssetManager" object; false when the object
    // cannot give one. Called again after a reload: a catalogue that exists already stays.
    virtual bool CreateAssetCatalogue(const NxSdk::NxAssetObjectPtr& object) = 0;
    virtual bool HasAssetCatalogue() const = 0;
    // The Chinese font set becomes the catalogue's.
    virtual void SetAssetFont(std::shared_ptr<NxSdk::AssetFont> font) = 0;
    // The version document's API link, put in front of the advertising paths.
    virtual void SetAdsDomain(const std::string& /*linkApi*/) {}
    // Analytics starts with the start-up sequence.
    virtual void StartAnalytics() {}
};

// The singletons the scenes of the shell work with. The app creates and owns every one of them in
// a known order before the first scene and keeps them across scene switches; scenes hold these
// references only.
struct ShellServices {
    vx::MainLoop& loop;
    NxSdk::NxUiContext& ui;
    vx::HttpClient& http;
    vx::DataFolder& data;
    NxSdk::WebService::NxWebServiceController& web;
    DatabaseManager& store;
    NxSdk::NxGameConfig& gameConfig;
    NxSdk::NxAssetBundleController& bundles;
    vx::SceneManager& scenes;
    StartupHost& host;
    vx::Browser* browser = nullptr;  // null: links are logged, not opened
};

}  // namespace vexaquz
